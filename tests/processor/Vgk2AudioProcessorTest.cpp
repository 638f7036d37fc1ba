// The processor in-process: construction order through its subsystem faces, the loader
// thread, the cents table, state chunks and documents, block processing and the extension
// interface.

#include "editor/Vgk2AudioProcessorEditor.h"
#include "ProcessorLibraryFixture.h"

#include "engine/VTSamplePool.h"
#include "processor/VGKPoolStreaming.h"
#include "tests/processor/PassThroughEffects.h"
#include "tests/support/HangLimit.h"
#include "processor/VGKStateChunk.h"
#include "support/AllocationCounter.h"
#include "tests/support/OwnedEditor.h"
#include "vocabulary/CentsToRatioTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace vgk::test;

//==============================================================================
// Recording fakes of the subsystems the processor reaches through its faces.

using Log = std::vector<std::string>;

// The label tells the three preset libraries apart in one shared log. Loads report failure, which
// sends the processor's constructor into its fallback for a missing default preset. Reading or
// setting the current name is not logged, so it cannot disturb the expected sequence.
struct LoggingPresets final : VGKPresetLibrary
{
    LoggingPresets (Log& l, std::string n) : log (l), label (std::move (n)) {}
    bool loadPresetFile (const juce::String&) override { log.push_back (label + ":load"); return false; }
    void selectPresetByPath (const juce::String&, bool) override { log.push_back (label + ":select"); }
    juce::String getFileExtension() const override { return "x"; }
    juce::String getCurrentPresetName() const override { return name; }
    void setCurrentPresetName (const juce::String& n) override { name = n; }
    // Held by reference, so a test must declare its log before the processor that owns this fake;
    // the log then outlives it.
    Log& log;
    std::string label;
    juce::String name;
};

// Both loads report failure, so no content is needed on disk. The slot number goes into the log,
// which makes the order of the pattern loads checkable; "commit" is the trace that the first
// prepareToPlay leaves.
struct LoggingStrummer final : VGKStrummerContent
{
    explicit LoggingStrummer (Log& l) : log (l) {}
    bool loadChordBank (const juce::String&) override { log.push_back ("chords"); return false; }
    bool loadPatternSlot (int slot, const juce::String&) override { log.push_back ("pattern " + std::to_string (slot)); return false; }
    void commitPattern() override { log.push_back ("commit"); }
    Log& log;
};

// Answering that there is no song makes the constructor go on to try a tab file, so "tab?" is
// followed by "tab:load" in the log. Jumps go into a list of their own because the transport test
// checks them by themselves.
struct LoggingTab final : VGKTabTransport
{
    explicit LoggingTab (Log& l) : log (l) {}
    bool hasSong() const override { log.push_back ("tab?"); return false; }
    bool loadTabFile (const juce::String&) override { log.push_back ("tab:load"); return false; }
    void jumpTo (int bar, int beat) noexcept override { jumps.push_back ({ bar, beat }); }
    bool seekToPosition (double) noexcept override { return false; }
    Log& log;
    std::vector<std::pair<int, int>> jumps;
};

// Handed to the processor as a plain pointer through Links::streaming, so it must outlive the
// processor. Tests declare it first.
struct LoggingStreaming final : VGKStreamingService
{
    explicit LoggingStreaming (Log& l) : log (l) {}
    void queueRegister (VTSamplerEngine*) override
    {
        // Records the instance count at the moment of registration, which shows whether the
        // processor registers its engine before or after counting itself.
        log.push_back ("register with " + std::to_string (Vgk2AudioProcessor::getInstanceCount()) + " instances");
        ++registered;
    }
    void queueUnregister (VTSamplerEngine*) override { --registered; }
    int getRegisteredEngineCount() const override { return registered; }
    void setPaused (bool) override {}
    bool isPaused() const override { return false; }
    Log& log;
    int registered = 0;
};

// Transport whose public fields a test changes between blocks; the defaults are stopped, 120 bpm,
// 4/4, position 0.
struct FakePlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty result is how a host says that it has no position for this block.
        if (! hasPosition)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setPpqPosition (ppq);
        info.setTimeInSamples (time);
        info.setIsPlaying (playing);
        return info;
    }

    bool hasPosition = true, playing = false;
    double bpm = 120.0, ppq = 0.0;
    int numerator = 4, denominator = 4;
    juce::int64 time = 0;
};

// Renders one stereo block from silence and throws the audio away. The MIDI buffer belongs to the
// caller and may be changed by the block. A fresh audio buffer is allocated on each call, so tests
// that count allocations keep their own buffer instead.
void process (Vgk2AudioProcessor& p, juce::MidiBuffer& midi, int frames = 512)
{
    juce::AudioBuffer<float> buffer (2, frames);
    buffer.clear();
    p.processBlock (buffer, midi);
}

//==============================================================================
TEST (Vgk2AudioProcessor, BuildsItsSubsystemsInOrder)
{
    ScopedDocumentsFolder documents;
    Log log;
    LoggingStreaming streaming (log);

    // Every face that would otherwise touch real content gets a fake; the processor takes
    // ownership of the unique pointers, while the streaming service stays owned by the test.
    Vgk2AudioProcessor::Links links;
    links.globalPresets = std::make_unique<LoggingPresets> (log, "global");
    links.chordPresets = std::make_unique<LoggingPresets> (log, "chord");
    links.patternPresets = std::make_unique<LoggingPresets> (log, "pattern");
    links.strummer = std::make_unique<LoggingStrummer> (log);
    links.tabPlayer = std::make_unique<LoggingTab> (log);
    links.streaming = &streaming;

    // Later counts are compared with this one rather than with zero, so the test does not depend
    // on how many instances exist already.
    const int before = Vgk2AudioProcessor::getInstanceCount();
    Vgk2AudioProcessor processor (std::move (links));
    // The log is a plain vector without a lock, so the loader thread has to be finished before it
    // is read.
    processor.waitForLoader();

    // Presets come first, then chords and the eight pattern slots 0 to 7, each followed by its
    // preset selection, then the tab, and registration last. The registration entry still shows
    // the old count: the instance adds itself only afterwards, which is why the count reads one
    // more below.
    const Log expected { "global:load", "chords", "chord:select",
                         "pattern 0", "pattern 1", "pattern 2", "pattern 3",
                         "pattern 4", "pattern 5", "pattern 6", "pattern 7", "pattern:select",
                         "tab?", "tab:load", "register with " + std::to_string (before) + " instances" };
    EXPECT_EQ (log, expected);
    EXPECT_EQ (Vgk2AudioProcessor::getInstanceCount(), before + 1);

    // Host parameters are registered before the presets load; the failed default preset
    // fell back to the first part's instrument; the pattern index ends at slot 0.
    EXPECT_GE (processor.getParameters().size(), 100);
    EXPECT_EQ (processor.getEngine().getName(), "VGKFg");
    EXPECT_EQ ((int) processor.getParameterList().getParameterValue (313), 0);

    // No renderer until the host prepares (this is no stand-alone wrapper); the first
    // prepare commits the sequencer's pattern, later ones do not.
    EXPECT_EQ (processor.getRenderer(), nullptr);
    // Emptied so that only what the two prepares add is compared: a second "commit" would make the
    // logs differ.
    log.clear();
    processor.prepareToPlay (48000.0, 256);
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (log, Log { "commit" });
    ASSERT_NE (processor.getRenderer(), nullptr);
    // The rate of the last prepare wins over the earlier 48000.
    EXPECT_EQ (processor.getControlModule().getSampleRate(), 44100);
    EXPECT_EQ (processor.hostSampleRate, 44100.0);
}

TEST (Vgk2AudioProcessor, StandAloneWrapperIsPreparedByTheConstructor)
{
    ScopedDocumentsFolder documents;
    // JUCE reads this setting in the AudioProcessor constructor. It is put back straight after
    // construction, or later processors in this test program would also take themselves for
    // stand-alone ones.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    Vgk2AudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_NE (processor.getRenderer(), nullptr);
    // Nobody has called prepareToPlay here, so both the renderer and its rate come from the
    // constructor.
    EXPECT_EQ (processor.getRenderer()->getHostRate(), 44100);
}

TEST (Vgk2AudioProcessor, LoaderThreadsAreNumberedByInstance)
{
    ScopedDocumentsFolder documents;
    const int before = Vgk2AudioProcessor::getInstanceCount();
    auto first = std::make_unique<Vgk2AudioProcessor>();
    auto second = std::make_unique<Vgk2AudioProcessor>();
    // The number is the instance count before construction plus one: with no earlier instances the
    // names end in 1 and 2.
    EXPECT_EQ (first->getThreadName(), "VGK Loading Thread " + juce::String (before + 1));
    EXPECT_EQ (second->getThreadName(), "VGK Loading Thread " + juce::String (before + 2));
    EXPECT_EQ (Vgk2AudioProcessor::getInstanceCount(), before + 2);
    // No Links are given here, so the engines register with the shared streaming service rather
    // than with a fake.
    EXPECT_TRUE (VGKPoolStreaming::getInstance().isRegistered (&first->getEngine()));
    EXPECT_TRUE (VGKPoolStreaming::getInstance().isRegistered (&second->getEngine()));

    // The address is taken while the engine lives and serves afterwards only as a key to look up;
    // it must not be dereferenced once the processor is gone.
    auto* engine = &second->getEngine();
    second.reset();
    EXPECT_FALSE (VGKPoolStreaming::getInstance().isRegistered (engine));
    EXPECT_EQ (Vgk2AudioProcessor::getInstanceCount(), before + 1);
}

TEST (Vgk2AudioProcessor, CentsTableIsBuiltByTheFirstInstance)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    // An index is the interval in cents plus 2400, and the entry is 2^(cents/1200). Index 0 means
    // -2400 cents, 2^-2 = 0.25; index 4800 means +2400 cents, 2^2 = 4. Powers of two are exact in
    // a float, so these three are compared for equality; 700 cents (about 1.498) is not and gets a
    // tolerance.
    EXPECT_EQ (centsToRatioTable[2400], 1.0f);
    EXPECT_EQ (centsToRatioTable[0], 0.25f);
    EXPECT_EQ (centsToRatioTable[4800], 4.0f);
    EXPECT_FLOAT_EQ (centsToRatioTable[2400 + 700], std::pow (2.0f, 700.0f / 1200.0f));
}

TEST (Vgk2AudioProcessor, StreamBufferSettingIsDefaultedAndClamped)
{
    struct Case { const char* stored; int expected; };
    // Two different rules apply. A value that is missing, not a number, zero or negative gives the
    // default 4096, while a positive one is brought into 256 to 65536: 100 becomes 256, 100000000
    // becomes 65536, and 8192 passes unchanged.
    for (const Case c : { Case { nullptr, 4096 }, Case { "0", 4096 }, Case { "-5", 4096 }, Case { "abc", 4096 },
                          Case { "100", 256 }, Case { "8192", 8192 }, Case { "100000000", 65536 } })
    {
        ScopedDocumentsFolder documents;
        juce::StringPairArray keys;
        // Written in every case, so the first one tests a settings file that lacks the key, not a
        // file without any keys.
        keys.set ("Language", "English");
        if (c.stored != nullptr)
            keys.set ("BufSize", c.stored);
        // Has to be on disk before the processor is constructed, since the check follows
        // construction directly with no later chance to apply it.
        documents.writeSettings ("info", keys);

        Vgk2AudioProcessor processor;
        EXPECT_EQ (processor.getStreamBufferSize(), c.expected) << (c.stored != nullptr ? c.stored : "(missing)");
    }
}

//==============================================================================
// State chunks.

juce::MemoryBlock chunkOf (juce::uint32 magic, juce::int32 length, const std::string& text, bool terminator = true)
{
    // Lays out a chunk by hand: four bytes of magic, four of length, the text and, if asked for, a
    // closing zero. The length is a separate argument and is never checked against the text, so a
    // test can make the two disagree.
    juce::MemoryBlock block;
    // Both integers are copied in the machine's own byte order; the format is little-endian, so
    // this matches it on little-endian machines.
    block.append (&magic, 4);
    block.append (&length, 4);
    block.append (text.data(), text.size());
    // The one byte appended is the zero that ends the empty literal.
    if (terminator)
        block.append ("", 1);
    return block;
}

// Each case breaks one thing and names the error expected, so a chunk refused for the wrong reason
// fails as well.
TEST (StateChunk, RefusesDamagedAndForeignChunks)
{
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VQG_STATE Ver=\"4.1.0\"/>";
    const auto length = (juce::int32) document.size();
    using E = vgk::state::ChunkError;

    struct Case { const char* what; juce::MemoryBlock chunk; E error; };
    // A length greater than the data is not an error in itself: the nesting case claims 100000 for
    // 20000 bytes and must get as far as the XML reader, whereas 0x7fffffff is refused as a
    // length. The first case is only the eight header bytes, and it counts as too short although
    // its length field says 1.
    const Case cases[] = {
        { "8 bytes", chunkOf (vgk::state::chunkMagic, 1, "", false), E::tooShort },
        { "wrong magic", chunkOf (0x21324357, length, document), E::wrongMagic },
        { "length 0", chunkOf (vgk::state::chunkMagic, 0, document), E::badLength },
        { "negative length", chunkOf (vgk::state::chunkMagic, -4, document), E::badLength },
        { "absurd length", chunkOf (vgk::state::chunkMagic, 0x7fffffff, document), E::badLength },
        { "not XML", chunkOf (vgk::state::chunkMagic, 9, "not a doc"), E::notXml },
        { "bad UTF-8", chunkOf (vgk::state::chunkMagic, 4, "\xff\xfe<a>"), E::notText },
        { "another document", chunkOf (vgk::state::chunkMagic, 9, "<PRESET/>"), E::wrongRoot },
        { "runaway nesting", chunkOf (vgk::state::chunkMagic, 100000, std::string (20000, '<') ), E::notXml },
    };

    for (const auto& c : cases)
    {
        // Reset for every case, so that a call which refuses a chunk without reporting why is
        // caught by the comparison below.
        auto error = E::none;
        EXPECT_EQ (vgk::state::readChunk (c.chunk.getData(), (int) c.chunk.getSize(), &error), nullptr) << c.what;
        EXPECT_EQ (error, c.error) << c.what;
    }
    // A null pointer is refused even with a size that claims data. The error argument is left out
    // here, so it must stay optional.
    EXPECT_EQ (vgk::state::readChunk (nullptr, 100), nullptr);
}

TEST (StateChunk, AcceptsWhatItWritesAndKeepsTheBytesPresent)
{
    juce::XmlElement root ("VQG_STATE");
    // A name outside ASCII makes the number of bytes differ from the number of characters: four
    // characters take five bytes in UTF-8.
    root.setAttribute ("Name", juce::CharPointer_UTF8 ("Gr\xc3\xbcn"));
    root.createNewChildElement ("DBName")->setAttribute ("Value", "VGKFg");

    juce::MemoryBlock chunk;
    vgk::state::writeChunk (root, chunk);
    const auto* bytes = static_cast<const unsigned char*> (chunk.getData());
    EXPECT_EQ (std::string ((const char*) bytes, 4), "VC2!");
    // The length field covers the text only, in bytes: the chunk size less eight bytes of header
    // and one of terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    auto back = vgk::state::readChunk (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (back, nullptr);
    // With false, the order of the attributes has to match too.
    EXPECT_TRUE (back->isEquivalentTo (&root, false));

    // A length field beyond the data: the bytes present still make the document.
    const std::string text = "<VQG_STATE Ver=\"4.1.0\"/>";
    // The field claims 5000 bytes where 24 follow, and there is no closing zero either. The reader
    // therefore has to limit itself to the size it was passed and not search for a terminator.
    const auto longer = chunkOf (vgk::state::chunkMagic, 5000, text, false);
    back = vgk::state::readChunk (longer.getData(), (int) longer.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getStringAttribute ("Ver"), "4.1.0");
}

TEST (Vgk2AudioProcessor, RejectedChunkLeavesTheStateAlone)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    // The parameter stands at 0.25 while the chunk built below carries 0.75, so even a partly
    // applied chunk would show.
    processor.setParameterFromSource (2, 0.25f, nullptr);

    juce::XmlElement other ("VQG_STATE");
    // Names the library that is already in use, so that accepting the chunk later does not change
    // the instrument.
    other.createNewChildElement ("DBName")->setAttribute ("Value", processor.getEngine().getName());
    auto* parameter = other.createNewChildElement ("Parameter");
    // State documents address a parameter by its id, not by its index in the table.
    parameter->setAttribute ("Name", processor.getParameterList().getParameter (2)->id);
    parameter->setAttribute ("Value", "0.75");
    juce::MemoryBlock good;
    vgk::state::writeChunk (other, good);

    for (int damage : { 0, 1, 2 })
    {
        // Damage is done to a fresh copy on every pass, so each refusal comes from a single fault.
        juce::MemoryBlock bad (good);
        auto* b = static_cast<char*> (bad.getData());
        if (damage == 0) b[0] = 'X';                                // magic
        if (damage == 1) { b[4] = 0; b[5] = 0; b[6] = 0; b[7] = 0; } // length 0
        // Replacing one letter keeps the length and the XML valid, so only the check of the root's
        // name can refuse this chunk.
        if (damage == 2)                                            // another root
            b[std::string (b, bad.getSize()).find ("VQG_STATE")] = 'W';
        processor.setStateInformation (bad.getData(), (int) bad.getSize());
        EXPECT_FLOAT_EQ (processor.getParameterList().getParameterValue (2), 0.25f) << damage;
    }
    // Passes the intact header without any of its text.
    processor.setStateInformation (good.getData(), 8);
    EXPECT_FLOAT_EQ (processor.getParameterList().getParameterValue (2), 0.25f);
    // A refused chunk must not leave processing suspended, or the instrument would stay silent.
    EXPECT_FALSE (processor.isProcessingSuspended());

    // The undamaged chunk is accepted, which proves that the refusals above came from the damage
    // and not from the way the chunk was built.
    processor.setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_FLOAT_EQ (processor.getParameterList().getParameterValue (2), 0.75f);
    processor.waitForLoader();   // the same small library reloads
    EXPECT_FALSE (processor.isProcessingSuspended());
}

TEST (Vgk2AudioProcessor, StateRoundTripBetweenInstances)
{
    ProcessorWithLibrary first;
    auto& list = first->getParameterList();
    first->setParameterFromSource (2, 0.5f, nullptr);
    first->setParameterFromSource (14, 3.0f, nullptr);    // capo
    // Controller n sits at source 4 + n, after four other sources.
    list.setControllerAssignment (4 + 7, 2);              // controller 7 -> master volume
    list.tuningFilePath = {};

    juce::MemoryBlock chunk;
    first->getStateInformation (chunk);

    Vgk2AudioProcessor second;
    // Lets the load begun by the constructor finish first, so that the wait after the restore
    // covers the load which the state asks for.
    second.waitForLoader();
    second.setStateInformation (chunk.getData(), (int) chunk.getSize());
    second.waitForLoader();

    auto& restored = second.getParameterList();
    // Covers the whole table, indices 0 to 331. Empty slots and parameters not marked as stored
    // are passed over, as is index 28, so a change to how those are saved will not be noticed
    // here.
    for (int index = 0; index < 332; ++index)
    {
        if (auto* p = list.getParameter (index); p != nullptr && p->stored && index != 28)
        {
            EXPECT_FLOAT_EQ (restored.getParameterValue (index), list.getParameterValue (index)) << p->id;
        }
    }

    for (int source = 0; source < VTParameterList::numControllerSources; ++source)
        EXPECT_EQ (restored.getControllerAssignment (source), list.getControllerAssignment (source)) << source;
    // The loop shows only that the two lists agree; this pins the value that was set.
    EXPECT_EQ (restored.getControllerAssignment (4 + 7), 2);
    EXPECT_EQ (second.getEngine().getName(), "VGKFg");
    EXPECT_EQ (second.getLoadStatusText(), "Success");
    EXPECT_FALSE (second.isProcessingSuspended());
}

// The chunks are well formed, so it is the library name itself that has to be turned down. Names
// with a slash, a backslash or ".." must leave the current instrument loaded, on every platform,
// even where a backslash is no separator.
TEST (Vgk2AudioProcessor, DocumentChoosesALibraryOnlyByPlainName)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    const auto before = processor.getEngine().getName();

    for (const char* name : { "../VGKFg", "/etc/passwd", "..", "a/b", "sub\\VGKFg" })
    {
        juce::XmlElement document ("VQG_STATE");
        document.createNewChildElement ("DBName")->setAttribute ("Value", name);
        juce::MemoryBlock chunk;
        vgk::state::writeChunk (document, chunk);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // If a name had been accepted, its load would be over by now and would show in the
        // engine's name.
        processor.waitForLoader();
        EXPECT_EQ (processor.getEngine().getName(), before) << name;
        EXPECT_FALSE (processor.isProcessingSuspended()) << name;
    }
}

TEST (Vgk2AudioProcessor, StateFilesRoundTripAndRefuseOtherFiles)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    processor.setParameterFromSource (2, 0.3f, nullptr);

    const auto file = documents.root.getChildFile ("state.xml");
    processor.saveStateToFile (file.getFullPathName());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));

    // Moved away from the saved 0.3, so that finding 0.3 again can only come from the file.
    processor.setParameterFromSource (2, 0.9f, nullptr);
    EXPECT_TRUE (processor.loadStateFromFile (file.getFullPathName()));
    processor.waitForLoader();
    EXPECT_FLOAT_EQ (processor.getParameterList().getParameterValue (2), 0.3f);

    const auto junk = documents.root.getChildFile ("junk.xml");
    junk.replaceWithText ("this is not XML");
    // Set once more before the failing loads: a load that returns false must not have changed
    // anything.
    processor.setParameterFromSource (2, 0.9f, nullptr);
    EXPECT_FALSE (processor.loadStateFromFile (junk.getFullPathName()));
    EXPECT_FALSE (processor.loadStateFromFile (documents.root.getChildFile ("missing.xml").getFullPathName()));
    EXPECT_FLOAT_EQ (processor.getParameterList().getParameterValue (2), 0.9f);
}

//==============================================================================
// Block processing.

TEST (Vgk2AudioProcessor, HostMidiBecomesControlMessages)
{
    // The conversion is a static function that needs just an engine to write into, so no processor
    // is built.
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 99), 17);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 20);
    midi.addEvent (juce::MidiMessage::createSysExMessage ("\x01\x02\x03", 3), 30);
    midi.addEvent (juce::MidiMessage::midiClock(), 31);
    // The second call adds to what the first left, it does not replace it. Of the four events the
    // SysEx and the clock are dropped, so two calls give 2 + 2 = 4 messages, and index 2 is the
    // first one from inside.
    Vgk2AudioProcessor::fillControlMessages (engine, midi, ControlMessage::fromHost);
    Vgk2AudioProcessor::fillControlMessages (engine, midi, ControlMessage::fromInside);

    const auto& messages = engine.getControlMessages();
    ASSERT_EQ (messages.size(), 4u);
    const auto& on = messages[0];
    EXPECT_EQ (on.byteCount, 3);
    // The channel is split off the status byte: a note-on for channel 3 is 0x92 on the wire and
    // becomes status 0x90 with channel 2, counted from zero.
    EXPECT_EQ (on.status, 0x90);
    EXPECT_EQ (on.channel, 2);
    EXPECT_EQ (on.data1, 64);
    EXPECT_EQ (on.data2, 99);
    EXPECT_EQ (on.sampleOffset, 17);
    EXPECT_EQ (on.valid, 1);
    EXPECT_EQ (on.reservedIndexA, -1);
    EXPECT_EQ (on.reservedIndexB, -1);
    EXPECT_EQ (on.source, 0);

    const auto& program = messages[1];
    EXPECT_EQ (program.byteCount, 2);
    EXPECT_EQ (program.status, 0xC0);
    EXPECT_EQ (program.data1, 5);
    // Two-byte messages get a zero in the unused second data byte rather than a leftover.
    EXPECT_EQ (program.data2, 0);
    EXPECT_EQ (program.sampleOffset, 20);
    EXPECT_EQ (messages[2].source, 1);

    // A flood of events fills the message vector and no more.
    juce::MidiBuffer flood;
    for (int i = 0; i < 3000; ++i)
        flood.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), i % 512);
    // Empties the vector outside the counted section, so the flood starts with its full capacity
    // free.
    engine.clearControlMessages();
    // Counting starts after the flood has been built, because filling the MidiBuffer may allocate.
    // The conversion runs on the audio thread, so it must stop at the capacity and not let the
    // vector grow.
    AllocationCounter counter;
    Vgk2AudioProcessor::fillControlMessages (engine, flood, ControlMessage::fromHost);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ ((int) engine.getControlMessages().size(), VTSamplerEngine::messageCapacity);
}

TEST (Vgk2AudioProcessor, HostNoteReachesTheVoices)
{
    ProcessorWithLibrary p (44100.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 99), 17);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    p->processBlock (buffer, midi);
    EXPECT_GE (p->getAudioModule().getActiveVoiceCount(), 1);   // the note and its companions (resonance, fret sound)
    // The offset within the block is honoured: samples 0 to 16 stay silent, and the remaining 495
    // (512 - 17) hold the note.
    EXPECT_LT (buffer.getMagnitude (0, 0, 17), 1.0e-7f);
    EXPECT_GT (buffer.getMagnitude (0, 17, 495), 1.0e-4f);
}

TEST (Vgk2AudioProcessor, TransportStopSwitchesThePlayersOff)
{
    ScopedDocumentsFolder documents;
    Log log;
    Vgk2AudioProcessor::Links links;
    auto tab = std::make_unique<LoggingTab> (log);
    // Kept before ownership moves to the processor; valid as long as the processor lives.
    auto* tabPlayer = tab.get();
    links.tabPlayer = std::move (tab);
    Vgk2AudioProcessor processor (std::move (links));
    processor.waitForLoader();
    processor.prepareToPlay (44100.0, 512);

    FakePlayHead head;
    processor.setPlayHead (&head);
    auto& list = processor.getParameterList();
    list.tabHasSong = true;   // the tab toggle needs a song to stay on

    struct Case { bool seq, tab, riff, tabFollowsHost; };
    // A block with the transport running comes first in each case, then the toggles are set, then
    // a block with it stopped. The change from playing to stopped is what switches the players
    // off, so both blocks are needed.
    for (const Case c : { Case { true, false, false, false }, Case { false, true, false, false }, Case { false, true, true, false },
                          Case { true, true, true, true }, Case { false, false, false, false } })
    {
        head.playing = true;
        head.ppq = 4.0;
        juce::MidiBuffer midi;
        process (processor, midi);

        list.parameterChanged (315, c.seq ? 1.0f : 0.0f);
        list.parameterChanged (318, c.tab ? 1.0f : 0.0f);
        list.parameterChanged (316, c.riff ? 1.0f : 0.0f);
        list.parameterChanged (319, c.tabFollowsHost ? 1.0f : 0.0f);
        // Drops any jump made while the toggles were being set, so that only the stop itself is
        // judged.
        tabPlayer->jumps.clear();
        // Only one player plays at a time: a later toggle may have switched an earlier off.
        const bool tabOn = list.getParameterValue (318) > 0.5f;

        head.playing = false;
        process (processor, midi);

        EXPECT_LT (list.getParameterValue (315), 0.5f);
        EXPECT_LT (list.getParameterValue (316), 0.5f);
        EXPECT_LT (list.getParameterValue (318), 0.5f);
        const bool jumped = ! tabPlayer->jumps.empty();
        // On a stop the tab jumps only if it was really playing and does not follow the host; a
        // tab that follows takes its position from the host.
        EXPECT_EQ (jumped, tabOn && ! c.tabFollowsHost);
        EXPECT_EQ (processor.getEngine().getNumGenerators(), 0);
    }
}

TEST (Vgk2AudioProcessor, TempoAndMetreArePushedOnlyWhenTheyChange)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor::Links links;
    auto effects = std::make_unique<VGKPassThroughEffects>();
    // The processor will own the effects; this pointer is for reading back what was pushed into
    // them.
    auto* fx = effects.get();
    links.effects = std::move (effects);
    Vgk2AudioProcessor processor (std::move (links));
    processor.waitForLoader();
    processor.prepareToPlay (44100.0, 512);
    FakePlayHead head;
    processor.setPlayHead (&head);
    head.bpm = 90.0;
    head.numerator = 3;
    head.denominator = 8;
    juce::MidiBuffer midi;
    process (processor, midi);
    // One block is enough for the host's 90 bpm and 3/8 to reach both the parameter list and the
    // delay.
    EXPECT_EQ (processor.getParameterList().hostTempo, 90.0);
    EXPECT_EQ (processor.getParameterList().timeSigNumerator, 3);
    EXPECT_EQ (fx->getDelayTempo(), 90.0);
    EXPECT_EQ (fx->getDelayDenominator(), 8);

    // Without a position nothing is pushed; nonsense from the host is not taken either.
    head.hasPosition = false;
    // Changed together with the missing position: the tempo must stay at 90, not turn into 150.
    head.bpm = 150.0;
    process (processor, midi);
    EXPECT_EQ (processor.getParameterList().hostTempo, 90.0);
    head.hasPosition = true;
    head.bpm = -3.0;
    head.denominator = 0;
    process (processor, midi);
    // An impossible tempo or metre is replaced by 120 and 4; the earlier 90 and 8 are not kept.
    EXPECT_EQ (processor.getParameterList().hostTempo, 120.0);
    EXPECT_EQ (processor.getParameterList().timeSigDenominator, 4);
}

TEST (Vgk2AudioProcessor, SuspendedProcessorRendersNothing)
{
    // In real time a block that finds processing suspended is silence at once: it neither
    // waits nor allocates, and its MIDI is not passed on as output.
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    processor.prepareToPlay (44100.0, 64);
    // Suspensions are counted, so a reload and an offline render can overlap without one ending
    // the other's; processing resumes only when each has been released.
    processor.setRenderBusy (true);
    processor.setRenderBusy (true);   // two suspenders
    processor.setRenderBusy (false);  // one ends: still suspended

    juce::AudioBuffer<float> buffer (2, 64);
    // A leftover sample, to prove that the block writes silence and does not merely return.
    buffer.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    // Room is reserved before the counter starts, so that the buffer itself does not add to the
    // count.
    midi.ensureSize (256);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto started = std::chrono::steady_clock::now();
    {
        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u);
    }
    // Nothing here ends the suspension: a block that waited for it would never return.
    EXPECT_LT (vgk::test::secondsSince (started), vgk::test::hangSeconds) << "never waits in real time";
    EXPECT_EQ (buffer.getSample (0, 10), 0.0f);
    EXPECT_EQ (midi.getNumEvents(), 0);
    EXPECT_TRUE (processor.isProcessingSuspended());

    processor.setRenderBusy (false);
    EXPECT_FALSE (processor.isProcessingSuspended());
}

TEST (Vgk2AudioProcessor, ProcessingNotesAllocatesNothing)
{
    ProcessorWithLibrary p (48000.0, 256);
    FakePlayHead head;
    head.playing = true;
    p->setPlayHead (&head);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    const int keys[] = { 40, 45, 52, 57, 64, 69, 76 };

    // Every eighth block starts a note, and the same key is released five blocks later. For b = 16
    // that is keys[2] = 52 at velocity 56 and offset 16, released in block 21. A controller change
    // every 50 blocks covers that path too.
    const auto block = [&] (int b)
    {
        midi.clear();
        if (b % 8 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, keys[(b / 8) % 7], (juce::uint8) (40 + b % 80)), b % 200);
        if (b % 8 == 5)
            midi.addEvent (juce::MidiMessage::noteOff (1, keys[(b / 8) % 7]), 3);
        if (b % 50 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, b % 128), 9);
        // At 120 bpm two quarters pass each second, so a block of 256 samples at 48 kHz moves the
        // position by about 0.0107 quarters.
        head.ppq += 256.0 / 48000.0 * 2.0;
        head.time += 256;
        buffer.clear();
        p->processBlock (buffer, midi);
    };

    // These 64 blocks play eight notes, so all seven keys have sounded once before counting begins
    // and one-time set-up is not held against the block.
    for (int b = 0; b < 64; ++b)   // warm up
        block (b);

    float peak = 0.0f;
    AllocationCounter counter;
    for (int b = 64; b < 1064; ++b)
    {
        block (b);
        peak = std::max (peak, buffer.getMagnitude (0, 256));
    }
    EXPECT_EQ (counter.count(), 0u);
    // Without sound the count of zero would prove nothing.
    EXPECT_GT (peak, 1.0e-3f);
}

TEST (Vgk2AudioProcessor, BypassedBlocksAdvanceTheControlClockOnly)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    processor.prepareToPlay (44100.0, 128);
    // The starting value is read rather than assumed, since only the advance of one block matters.
    const auto before = processor.getControlModule().getSampleClock();

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlockBypassed (buffer, midi);
    // Time moves on by the block's 128 samples, but the note in the buffer starts no voice.
    EXPECT_EQ (processor.getControlModule().getSampleClock(), before + 128);
    EXPECT_EQ (processor.getAudioModule().getActiveVoiceCount(), 0);
}

//==============================================================================
// Extension interface.

TEST (Vgk2AudioProcessor, ParameterIndicesOutsideTheTableDoNothing)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    const float master = processor.getParameterList().getParameterValue (2);
    // One below the table, the first index past its end, and one far beyond.
    for (int index : { -1, 332, 100000 })
    {
        processor.setParameterNotifying (index, 0.1f, true);
        processor.setParameterFromSource (index, 0.1f, nullptr);
    }
    EXPECT_EQ (processor.getParameterList().getParameterValue (2), master);
    // The same call with a valid index takes effect, so the earlier ones were ignored because of
    // their index.
    processor.setParameterNotifying (2, 0.1f, true);
    EXPECT_FLOAT_EQ (processor.getParameterList().getParameterValue (2), 0.1f);
}

TEST (Vgk2AudioProcessor, OfflineRenderPlaysTheMidiBuffer)
{
    ProcessorWithLibrary p (44100.0, 512);
    // Eight times the block size given to the fixture, so the render is not limited to one
    // prepared block.
    juce::AudioBuffer<float> audio (2, 4096);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 100);
    p->renderMidiBuffer (audio, midi);
    EXPECT_GT (audio.getMagnitude (0, 100, 4000), 1.0e-3f);
    // Ends ten samples before the note, where nothing may sound yet.
    EXPECT_LT (audio.getMagnitude (0, 0, 90), 1.0e-6f);
    EXPECT_FALSE (p->isProcessingSuspended());
    // The flag is off again once the render has returned; it comes on and stays on when the host
    // itself declares that it is not running in real time.
    EXPECT_FALSE (p->getSecondaryFlag());
    p->setNonRealtime (true);
    EXPECT_TRUE (p->getSecondaryFlag());
}

TEST (Vgk2AudioProcessor, SampleFolderChangeReleasesTheInstrumentOnce)
{
    ProcessorWithLibrary p;
    auto& pool = VTSamplePool::getInstance();
    // Each pool entry of the library is held exactly once by this processor. The counts below are
    // compared with this, so a double release or a double load would show.
    ASSERT_EQ (pool.referenceCount ("VGKFg"), 1);
    ASSERT_EQ (pool.referenceCount ("VGKCm"), 1);

    // The folder already stored is refused.
    EXPECT_FALSE (p->setInstrumentDirectory (juce::String (demoLibraryFolder())));
    EXPECT_TRUE (p->getLastWarning().contains (juce::translate ("SetPathError3")));

    // A copy of the library in another folder: released once, loaded once.
    const auto copy = p.documents.root.getChildFile ("library copy");
    ASSERT_TRUE (juce::File (juce::String (demoLibraryFolder())).copyDirectoryTo (copy));
    EXPECT_TRUE (p->setInstrumentDirectory (copy.getFullPathName()));
    p->waitForLoader();
    // The loader being done is not enough: the previous instrument is released by a queued job,
    // and the counts settle only after that has run.
    ASSERT_TRUE (p->getBackgroundJobs().waitUntilIdle (10000));
    EXPECT_EQ (p->getLoadStatusText(), "Success");
    EXPECT_EQ (pool.referenceCount ("VGKFg"), 1);
    EXPECT_EQ (pool.referenceCount ("VGKCm"), 1);

    // A second instance forbids the change.
    Vgk2AudioProcessor other;
    other.waitForLoader();
    // This folder differs from the one now stored, so the refusal can only come from the second
    // instance.
    EXPECT_FALSE (p->setInstrumentDirectory (juce::String (demoLibraryFolder())));
    EXPECT_TRUE (p->getLastWarning().contains (juce::translate ("SetPathError1")));
    EXPECT_TRUE (p->getLastWarning().contains ("VGK"));
}

TEST (Vgk2AudioProcessor, DestructionDuringALoadIsSafe)
{
    ScopedDocumentsFolder documents;
    // Points the settings at the demo library, so that each constructor starts a real load.
    vgk::demo::writeDemoSettings (documents.root.getFullPathName().toStdString(), demoLibraryFolder(), 4096, true);
    auto& pool = VTSamplePool::getInstance();
    for (int i = 0; i < 3; ++i)
    {
        auto processor = std::make_unique<Vgk2AudioProcessor>();
        processor->prepareToPlay (48000.0, 128);
        {
            // As a wrapper calls it: under the callback lock, skipped while suspended.
            const juce::ScopedLock sl (processor->getCallbackLock());
            juce::MidiBuffer midi;
            if (! processor->isSuspended())
                process (*processor, midi, 128);
        }
        processor.reset();   // the loader may still be reading the library
        // Read with no wait in between: by the time the destructor returns, the loader must be
        // finished and all its references given back.
        EXPECT_EQ (pool.referenceCount ("VGKFg"), 0);
        EXPECT_EQ (pool.referenceCount ("VGKCm"), 0);
    }

    // A reload queues the release of the previous instrument on the pool; destroyed at
    // once, the instance still lets go of everything it held.
    for (int i = 0; i < 3; ++i)
    {
        auto processor = std::make_unique<Vgk2AudioProcessor>();
        processor->waitForLoader();
        ASSERT_EQ (pool.referenceCount ("VGKFg"), 1);
        // Asks for the instrument already held, which starts a reload; the processor is then
        // destroyed without waiting for it.
        processor->loadTuning ("VGKFg", true);
        processor.reset();
        EXPECT_EQ (pool.referenceCount ("VGKFg"), 0);
        EXPECT_EQ (pool.referenceCount ("VGKCm"), 0);
    }
}

TEST (Vgk2AudioProcessor, SameInstrumentReloadsOnlyWhileLittleSampleDataIsHeld)
{
    // The demo library holds about 30 MB: the same name reloads.
    ProcessorWithLibrary p;
    // Guards the premise of the first half; sample memory is counted for the whole process, so
    // instruments left over from elsewhere would spoil it.
    ASSERT_LT (VTSamplePool::sampleMemoryMB(), 50.0f);
    const int runs = p->getLoadRunCount();
    p->loadTuning ("VGKFg", true);
    p->waitForLoader();
    ASSERT_TRUE (p->getBackgroundJobs().waitUntilIdle (10000));
    EXPECT_EQ (p->getLoadRunCount(), runs + 1);
    EXPECT_EQ (VTSamplePool::getInstance().referenceCount ("VGKFg"), 1);

    // More than 50 MB held in the process (here a second instrument in the pool): the same
    // name only applies the tuning.
    auto& pool = VTSamplePool::getInstance();
    VTSampleLoadOptions options;
    options.instrumentFolder = demoLibraryFolder();
    // The pool outlives this test, and a failing ASSERT returns from the middle of it. The
    // destructor gives back the extra instruments on every way out, so later tests find their
    // reference counts undisturbed.
    struct Release
    {
        std::vector<std::string> names;
        ~Release() { for (auto& n : names) VTSamplePool::getInstance().releaseInstrument (n); }
    } release;
    // Loads the same library under new names, since the pool counts by name. At about 30 MB each,
    // one extra copy should pass the limit; eight is just a bound so that the loop ends.
    for (int i = 0; i < 8 && VTSamplePool::sampleMemoryMB() <= 50.0f; ++i)
    {
        release.names.push_back ("OtherGuitar" + std::to_string (i));
        // Zero means success.
        ASSERT_EQ (pool.loadInstrument (VTSamplePool::databasePath (demoLibraryFolder(), "VGKFg"), release.names.back(), 4096, options), 0);
    }
    ASSERT_GT (VTSamplePool::sampleMemoryMB(), 50.0f);

    const int bigRuns = p->getLoadRunCount();
    p->loadTuning ("VGKFg", true);
    p->waitForLoader();
    // No new run of the loader, and the request must not leave processing suspended either.
    EXPECT_EQ (p->getLoadRunCount(), bigRuns);
    EXPECT_FALSE (p->isProcessingSuspended());

    // Another name always reloads (and, with no such library, reports the failure).
    p->loadTuning ("VGKSt", true);
    p->waitForLoader();
    EXPECT_EQ (p->getLoadRunCount(), bigRuns + 1);
    EXPECT_NE (p->getLoadStatusText(), "Success");
    EXPECT_FALSE (p->isProcessingSuspended());
}

TEST (Vgk2AudioProcessor, TabFollowingTheHostRelocatesAfterABackwardJump)
{
    ScopedDocumentsFolder documents;
    // Claims a song and accepts every seek, so the processor has no reason to switch the tab off;
    // the positions asked for are kept in bars.
    struct SeekingTab final : VGKTabTransport
    {
        bool hasSong() const override { return true; }
        bool loadTabFile (const juce::String&) override { return true; }
        void jumpTo (int, int) noexcept override {}
        bool seekToPosition (double bars) noexcept override { seeks.push_back (bars); return true; }
        std::vector<double> seeks;
    };
    Vgk2AudioProcessor::Links links;
    auto tab = std::make_unique<SeekingTab>();
    auto* tabPlayer = tab.get();
    links.tabPlayer = std::move (tab);
    Vgk2AudioProcessor processor (std::move (links));
    processor.waitForLoader();
    processor.prepareToPlay (44100.0, 512);

    FakePlayHead head;
    processor.setPlayHead (&head);
    auto& list = processor.getParameterList();
    // Following the host is switched on before the tab itself, so that the tab starts in that
    // mode.
    list.parameterChanged (319, 1.0f);
    list.parameterChanged (318, 1.0f);

    juce::MidiBuffer midi;
    head.playing = true;
    head.ppq = 16.0;
    process (processor, midi);
    // A step forward of a whole quarter is far more than one block of 512 samples covers, yet it
    // must not cause a seek; only going back does.
    head.ppq = 17.0;
    process (processor, midi);
    EXPECT_TRUE (tabPlayer->seeks.empty());

    head.ppq = 4.0;   // the host jumps back to bar 2
    process (processor, midi);
    ASSERT_EQ (tabPlayer->seeks.size(), 1u);
    // Position 4 divided by four quarters per bar gives 1.0: bars are counted from zero here, so
    // this is the second bar.
    EXPECT_DOUBLE_EQ (tabPlayer->seeks[0], 1.0);
    // Relocating keeps the tab playing, unlike a stop of the transport.
    EXPECT_GT (list.getParameterValue (318), 0.5f);
}

TEST (Vgk2AudioProcessor, EditorIsTheInstrumentsOwn)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    EXPECT_TRUE (processor.hasEditor());
    vgk::test::OwnedEditor<> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<Vgk2AudioProcessorEditor*> (editor.get()), nullptr);
    // The processor must know the editor as its active one, since refreshing the bound controls
    // below depends on it.
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
    processor.setParameterNotifying (2, 0.4f, true);   // refreshes the bound controls too
    EXPECT_FLOAT_EQ (processor.getParameterList().getParameterValue (2), 0.4f);
    // JUCE requires an editor to be deleted before its processor.
    editor.reset();
}

TEST (Vgk2AudioProcessor, ReloadsAndRestoresWhileTheHostKeepsPlaying)
{
    ProcessorWithLibrary p (48000.0, 128);
    juce::MemoryBlock state;
    p->getStateInformation (state);

    // The audio thread as a plug-in wrapper drives it: the callback lock around every block,
    // nothing while processing is suspended.
    std::atomic<bool> stop { false };
    // Counts only blocks that were really rendered, not those skipped during suspension.
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int b = 0; ! stop.load(); ++b)
        {
            midi.clear();
            if (b % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + b % 40, (juce::uint8) 100), 0);
            // Taken anew for each block and released at the end of the pass, which gives the other
            // threads a chance to get in between blocks.
            const juce::ScopedLock sl (p->getCallbackLock());
            if (! p->isSuspended())
            {
                buffer.clear();
                p->processBlock (buffer, midi);
                ++blocks;
            }
        }
    });

    // State restore, reload and offline render follow each other without waiting, so they overlap
    // with the loader and with the audio thread.
    for (int i = 0; i < 2; ++i)
    {
        p->setStateInformation (state.getData(), (int) state.getSize());
        p->loadTuning ("VGKFg", true);
        juce::AudioBuffer<float> offline (2, 1024);
        juce::MidiBuffer notes;
        notes.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 90), 0);
        p->renderMidiBuffer (offline, notes);
    }
    p->waitForLoader();
    // Reached only if processing resumes after the reloads; a suspension that was never released
    // would keep the count from rising.
    while (blocks.load() < 50)
        std::this_thread::yield();
    stop = true;
    // The audio thread uses the processor, so it has to end before the processor is destroyed
    // below.
    audio.join();

    EXPECT_EQ (p->getLoadStatusText(), "Success");
    EXPECT_FALSE (p->isProcessingSuspended());
    ASSERT_TRUE (p->getBackgroundJobs().waitUntilIdle (10000));
    p.processor.reset();
    EXPECT_EQ (VTSamplePool::getInstance().referenceCount ("VGKFg"), 0);
}
} // namespace
