// Hostile and damaged chord banks, strum patterns and settings files: each is refused with a
// reason, in bounded time, and changes nothing of what the instrument held.
#include "DispatchTestSupport.h"
#include "ScopedDocumentsFolder.h"
#include "support/HostileXml.h"

#include "parameters/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"
#include "parameters/VTPropertyV3.h"
#include "platform/XmlContentFile.h"

#include <gtest/gtest.h>

#include <climits>

using vgk::test::dispatch::DispatchRig;

namespace
{
// Member initialisers run before the constructor body, so `folder` already has its unique temp
// name when createDirectory() makes it. The tests declare it first, which means it is deleted
// last, after the rig.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("vgk_hostile");
};

// Flattens the slots into one string, so a single comparison covers them all. The separators keep
// neighbouring numbers apart: frets 1 and 12 give "1,12,", not the same text as 11 and 2.
juce::String chordSlotsText (const VQGParameterList& list)
{
    juce::String text;
    for (const auto& c : list.chordSlots)
    {
        text << c.root << "/" << c.type << "/" << c.voicingMode << ":";
        for (int f : c.frets)
            text << f << ",";
        text << " ";
    }
    return text;
}

// The header is written even for a slot without notes, so an added, dropped or reordered note
// changes the text as surely as a new tempo does.
juce::String patternSlotText (const VTSEQPattern& slot)
{
    juce::String text;
    text << slot.tempo << "/" << slot.quantize << "/" << slot.timeSignature << ":";
    for (const auto& n : slot.notes)
        text << n.note << "," << n.velocity << "," << n.beginStep << "," << n.endStep << " ";
    return text;
}

// An ASSERT leaves only this helper: after a failed write the test is marked as failed, but the
// caller runs on. The explicit size also lets zero bytes inside the text reach the file.
void writeText (const juce::File& file, const std::string& text)
{
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
}
} // namespace

TEST (HostileContentFiles, ChordBanksAreRefusedAndTheSlotsKept)
{
    TempFolder tmp;
    vgk::test::SecretFile secret;
    DispatchRig rig;
    const auto file = tmp.folder.getChildFile ("Bank.chords");

    // One rig takes all the texts in turn, each overwriting the same file, so a later refusal also
    // runs on whatever the earlier ones left behind.
    for (const auto& hostile : vgk::test::hostileXmlTexts ("Chords", secret.file.getFullPathName().toStdString()))
    {
        // Taken afresh for each text, so damage done by one is reported under its own name and not
        // again for those after it.
        const auto before = chordSlotsText (rig.list);
        const auto author = rig.list.chordBank.author;
        writeText (file, hostile.text);

        EXPECT_FALSE (rig.list.loadChordBankFile (file)) << hostile.what;
        EXPECT_TRUE (rig.list.lastContentFileError.startsWith ("XML: ")) << hostile.what << ": " << rig.list.lastContentFileError;
        EXPECT_EQ (chordSlotsText (rig.list), before) << hostile.what;
        EXPECT_EQ (rig.list.chordBank.author, author) << hostile.what;
    }
}

TEST (HostileContentFiles, PatternFilesAreRefusedAndTheOtherSlotsKept)
{
    TempFolder tmp;
    vgk::test::SecretFile secret;
    DispatchRig rig;
    const auto file = tmp.folder.getChildFile ("Steps.strumseq");
    // Read once before the loop: no refusal in the whole series may move this value, whereas the
    // slots are compared text by text.
    const float selected = rig.value (313);

    for (const auto& hostile : vgk::test::hostileXmlTexts ("Pattern", secret.file.getFullPathName().toStdString()))
    {
        juce::StringArray before;
        for (const auto& slot : rig.list.strumPatternSlots)
            before.add (patternSlotText (slot));
        writeText (file, hostile.text);

        EXPECT_FALSE (rig.list.loadStrumPatternFile (3, file)) << hostile.what;
        EXPECT_TRUE (rig.list.lastContentFileError.startsWith ("XML: ")) << hostile.what;
        for (int i = 0; i < VQGParameterList::numPatternSlots; ++i)
        {
            // Slot 3 is the target of the load and is left out of the comparison; only its
            // neighbours are held to their old content.
            if (i != 3)
            {
                EXPECT_EQ (patternSlotText (rig.list.strumPatternSlots[(size_t) i]), before[i]) << hostile.what;
            }
        }
        EXPECT_EQ (rig.value (313), selected) << hostile.what;
    }
}

TEST (HostileContentFiles, PositionsAtTheIntRangeEndsAreClampedWithoutOverflow)
{
    TempFolder tmp;
    DispatchRig rig;

    // Valid files whose numbers sit at the ends of the int range (undefined behaviour when a
    // reader subtracts one from them; the address-sanitizer build checks for it).
    const auto bank = tmp.folder.getChildFile ("Edge.chords");
    // Chords 1 to 3 are read back through parameters 284 to 286. The lowest int must end at 0 and
    // the highest at 3; the third number does not fit an int at all and must still end at 0.
    writeText (bank, "<Chords><Chord ID=\"1\" Root=\"D\" Type=\"Maj\" Pos=\"-2147483648\"/>"
                     "<Chord ID=\"2\" Root=\"E\" Type=\"Maj\" Pos=\"2147483647\"/>"
                     "<Chord ID=\"3\" Root=\"F\" Type=\"Maj\" Pos=\"-99999999999999\"/></Chords>");
    ASSERT_TRUE (rig.list.loadChordBankFile (bank));
    EXPECT_EQ (rig.value (284), 0.0f);
    EXPECT_EQ (rig.value (285), 3.0f);
    EXPECT_EQ (rig.value (286), 0.0f);

    const auto pattern = tmp.folder.getChildFile ("Edge.strumseq");
    writeText (pattern, "<Pattern BPM=\"-2147483648\"><Note Note=\"60\" Velocity=\"100\" Begin=\"-2147483648\" End=\"2147483647\"/>"
                        "<Note Note=\"2147483647\" Velocity=\"-2147483648\" Begin=\"1\" End=\"-2147483648\"/></Pattern>");
    ASSERT_TRUE (rig.list.loadStrumPatternFile (0, pattern));
    const auto& slot = rig.list.strumPatternSlots[0];
    // Fatal, because the lines below index both notes.
    ASSERT_EQ (slot.notes.size(), 2u);
    // Steps are stored one lower than in the file. The lowest int comes out as -1 instead of
    // wrapping round to a large positive step, while the highest simply loses one.
    EXPECT_EQ (slot.notes[0].beginStep, -1);
    EXPECT_EQ (slot.notes[0].endStep, INT_MAX - 1);
    // Note and velocity are held to 0..127 at the ends tried here: 2147483647 becomes 127 and
    // -2147483648 becomes 0.
    EXPECT_EQ (slot.notes[1].note, 127);
    EXPECT_EQ (slot.notes[1].velocity, 0);
    EXPECT_EQ (slot.notes[1].endStep, -1);
    // The impossible BPM of -2147483648 leaves the slot at 120.
    EXPECT_EQ (slot.tempo, 120);
}

TEST (HostileContentFiles, SettingsFilesReadAsHavingNoKeysAndNothingElseIsRead)
{
    // Comes before the settings path is asked for, so that path is worked out with the scoped
    // folder already in place.
    vgk::test::ScopedDocumentsFolder documents;
    vgk::test::SecretFile secret;
    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");

    for (const auto& hostile : vgk::test::hostileXmlTexts ("PROPERTIES", secret.file.getFullPathName().toStdString()))
    {
        writeText (file, hostile.text);
        const auto value = VTPropertyV3::getValue ("info", "VGK", "Author").toString();
        EXPECT_EQ (value, "KeyNotFound") << hostile.what;
        // Still runs when the comparison above fails, and then tells a leak of the secret file's
        // content from any other wrong value.
        EXPECT_FALSE (value.contains (vgk::test::SecretFile::secret)) << hostile.what;
    }

    // What fooled the old nesting guard still reads when it is plain data.
    writeText (file, "<PROPERTIES><!-- </x> --><VALUE name=\"a\" val=\"x/>y\"/></PROPERTIES>");
    // Also the counter-check for the loop: a readable file at the same path does give its value,
    // so "KeyNotFound" above came from the content and not from a wrong path.
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "a").toString(), "x/>y");
}

TEST (HostileContentFiles, AnInstanceStartsOverHostileFactoryContent)
{
    // The factory bank and patterns are read while an instance is built (host scans
    // included): a hostile file there must neither hang nor crash it.
    vgk::test::ScopedDocumentsFolder documents;
    vgk::test::SecretFile secret;
    const auto& info = LocalAppInfo::getInstance();
    const juce::File chords (info.getChordBankFolder()), patterns (info.getStrumPatternFolder());
    ASSERT_TRUE (chords.createDirectory());
    ASSERT_TRUE (patterns.createDirectory());

    const auto bankTexts = vgk::test::hostileXmlTexts ("Chords", secret.file.getFullPathName().toStdString());
    const auto patternTexts = vgk::test::hostileXmlTexts ("Pattern", secret.file.getFullPathName().toStdString());
    for (size_t i = 0; i < bankTexts.size(); ++i)
    {
        // Names the bank text in any failure below, including one inside writeText, which has no
        // message of its own.
        SCOPED_TRACE (bankTexts[i].what);
        writeText (chords.getChildFile ("Default.chords"), bankTexts[i].text);
        // Shifts the pattern texts by one slot per round, so each slot meets different ones. With
        // five texts, round 0 would give slot 8 text 8 % 5 = 3, and round 1 text 4.
        for (int slot = 1; slot <= 8; ++slot)
            writeText (patterns.getChildFile ("Default" + juce::String (slot) + ".strumseq"),
                       patternTexts[(i + (size_t) slot) % patternTexts.size()].text);

        // Built only after the files are written, since construction reads them, and destroyed at
        // the end of each round so the next starts anew.
        Vgk2AudioProcessor processor;
        // The bank is looked at only once the loader has finished.
        processor.waitForLoader();
        EXPECT_FALSE (processor.getParameterList().chordBank.author.contains (vgk::test::SecretFile::secret));
    }
}
