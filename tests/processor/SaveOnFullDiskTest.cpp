// Every writer of a user file, on a disk that fills up part-way through the save: the file
// it replaces stays byte for byte as it was, the failure is reported, no temporary file
// stays behind; and the same save with room to spare succeeds.

#include "DispatchTestSupport.h"
#include "engine/FakeInstrument.h"
#include "engine/SampleLibraryTestSupport.h"
#include "presets/PresetTables.h"
#include "presets/PresetTestSupport.h"
#include "support/FailingWrites.h"

#include "control/VTFileExporter.h"
#include "control/VTMidiMessageSequence.h"
#include "fx/VTFxModuleV1.h"
#include "host/SettingsFileGuard.h"
#include "host/VTOutputRecorder.h"
#include "platform/UserDocumentsFolder.h"
#include "platform/UserValueStore.h"
#include "presetui/PresetContent.h"
#include "parameters/LocalAppInfo.h"
#include "fx/VTFxParameterBinding.h"
#include "parameters/VTPropertyV3.h"
#include "platform/XmlContentFile.h"
#include "riff/VQGRiffer.h"
#include "tools/demosupport/DemoLibrary.h"
#include "tools/demosupport/DemoPerformance.h"
#include "tools/demosupport/SampleLibraryWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <memory>

using vgk::test::ScopedWriteBudget;

namespace
{
/** A writer ready to save over `target` (which holds an older, good file). */
struct PreparedSave
{
    // The test compares this file before and after the save, so it has to be the very path the
    // save writes to.
    juce::File target;
    // Returns true when the save reports success. The test calls it after prepare() has returned,
    // so it must hold copies or shared pointers and no references to prepare()'s locals.
    std::function<bool()> save;
    std::shared_ptr<void> keepAlive;   // the objects the save works on
};

// One writer under test. Calling prepare() again gives an independent set-up in another folder,
// which the test needs because it runs the save once per budget.
struct WriterRow
{
    // The part before " (" becomes the test's name, reduced to its letters, so that part has to
    // differ from that of the other rows.
    const char* name;
    std::function<PreparedSave (const juce::File& folder)> prepare;
};

/** Sets an environment variable while alive. */
struct ScopedVariable
{
    // Copies the old value into a string before setenv(), because the pointer from getenv() may no
    // longer be valid afterwards. The flag tells a variable that was set but empty from one that
    // was not set, so the destructor can restore either case.
    ScopedVariable (const char* n, const juce::String& value) : name (n)
    {
        if (const char* old = std::getenv (n))
            previous = old, hadPrevious = true;
        ::setenv (n, value.toRawUTF8(), 1);
    }
    ~ScopedVariable()
    {
        if (hadPrevious)
            ::setenv (name, previous.c_str(), 1);
        else
            ::unsetenv (name);
    }
    // Holds the caller's pointer and no copy, so the name must outlive this object: the destructor
    // uses it again.
    const char* name;
    std::string previous;
    bool hadPrevious = false;
};

// Creates the missing parent folders and writes the older file, then returns the path so that a
// row can build its target in one expression. It runs inside prepare(), before space is limited.
juce::File writeOld (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

class TestSequence final : public VTMidiMessageSequence
{
public:
    // Lies past the last event the MIDI row adds, at 15 * 120 = 1800 ticks.
    std::int32_t getLengthTicks() const override { return 1920; }
};

// Exposes writeExportFile() through exportFile() with a fixed content of 3000 bytes. The name and
// extension given here must add up to the "Export.mid" that the row prepares as its target. An
// empty result is what the row counts as failure.
struct Exporter final : VTFileExporter
{
    juce::String exportFile() override
    {
        juce::MemoryBlock data (3000);
        data.fillWith (0x5a);
        return writeExportFile ("Export", "mid", data);
    }
};

// The order of the members matters: the binding refers to the list and the module points to the
// binding, so each is built after what it uses and destroyed before it.
struct FxChain
{
    VQGParameterList list;
    VTFxParameterBinding binding { list };
    VTFxModuleV1 fx { &binding };
};

// A sample pool with a small instrument, written into the scratch folder and loaded from there.
// All of this happens during prepare(), so the tuning save finds its samples in place when space
// runs short.
struct TunedPool
{
    explicit TunedPool (const juce::File& folder)
    {
        vgk::libtest::SmallInstrument instrument;
        instrument.dbName = "VGKFg";
        instrument.keys = { 60, 61 };
        instrument.frames = 16;
        const auto path = instrument.write (folder.getFullPathName().toStdString());
        pool.loadInstrument (path, "VGKFg", 64, vgk::libtest::memoryOptions (folder.getFullPathName().toStdString()));
    }
    VTSamplePool pool;
};

/** The writers the content tools (installer, library generator, demo) use for files a user keeps. */
std::vector<WriterRow> contentToolWriters()
{
    return {
        { "demo settings (vgk::demo::writeDemoSettings)", [] (const juce::File& folder)
          {
              // The user's own settings file the install merges its values into (written last).
              const auto file = writeOld (folder.getChildFile ("Veltrane Sound/VGK/Configs/VGK_info.xml"),
                                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                          "  <VALUE name=\"Language\" val=\"French\"/>\n</PROPERTIES>\n");
              // Captures the folder by value, as prepare() received it by reference and the save
              // runs later. The capture is all this save needs, hence the null keepAlive.
              return PreparedSave { file, [folder]
                                    {
                                        return vgk::demo::writeDemoSettings (folder.getFullPathName().toStdString(),
                                                                             folder.getChildFile ("Library").getFullPathName().toStdString(),
                                                                             2048, true);
                                    },
                                    nullptr };
          } },
        { "demo library file (vgk::library::writeFileAtomically)", [] (const juce::File& folder)
          {
              const auto file = writeOld (folder.getChildFile ("VGKFg_DBConfig.cf"), "an older database");
              return PreparedSave { file, [file]
                                    {
                                        // Long enough for the budgets to cut the write at its
                                        // start, in the middle and one byte before its end.
                                        const std::string text (3000, 'd');
                                        return vgk::library::writeFileAtomically (file.getFullPathName().toStdString(), text.data(),
                                                                                  text.size());
                                    },
                                    nullptr };
          } },
        { "demo performance (vgk::demo::writeDemoPerformance)", [] (const juce::File& folder)
          {
              const auto file = writeOld (folder.getChildFile ("demo.mid"), "an older performance");
              return PreparedSave { file, [file] { return vgk::demo::writeDemoPerformance (file); }, nullptr };
          } },
    };
}

const std::vector<WriterRow>& writers()
{
    // Built on the first call and kept for the whole run. Tests hold positions in this vector, so
    // its size and order must not change once it exists.
    static const std::vector<WriterRow> rows = []
    {
        std::vector<WriterRow> all {
            { "settings (VTPropertyV3::setValue)", [] (const juce::File& folder)
              {
                  // Points the documents folder at the scratch folder for as long as the save
                  // needs it, and makes the LocalAppInfo singleton look its folders up again at
                  // both ends.
                  struct Documents
                  {
                      explicit Documents (const juce::File& f)
                          : variable (std::make_unique<ScopedVariable> (vgk::platform::documentsFolderVariable, f.getFullPathName()))
                      {
                          LocalAppInfo::getInstance().reloadFolders();
                      }
                      ~Documents()
                      {
                          // Resets the variable by hand: the member would otherwise be destroyed
                          // only after this body, and the reload would run with the scratch folder
                          // still set.
                          variable.reset();
                          LocalAppInfo::getInstance().reloadFolders();
                      }
                      std::unique_ptr<ScopedVariable> variable;
                  };
                  // Must come before getSettingsFile() below, so that the older file is written
                  // under the scratch folder and not in the user's own documents.
                  auto documents = std::make_shared<Documents> (folder);
                  const auto file = writeOld (VTPropertyV3::getSettingsFile ("info", "VGK"),
                                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
                                              "  <VALUE name=\"Language\" val=\"Chinese\"/>\r\n  <VALUE name=\"BufSize\" val=\"4096\"/>\r\n"
                                              "</PROPERTIES>\r\n");
                  // The redirection travels as keepAlive, so it lasts through the save and ends
                  // when the PreparedSave goes. French replaces the Chinese in the older file,
                  // which gives the successful save a visible change.
                  return PreparedSave { file, [] { return VTPropertyV3::setValue ("info", "VGK", "Language", "French"); }, documents };
              } },
            { "user values (userValues::overwriteExisting)", [] (const juce::File& folder)
              {
                  // Set before file() is asked for its path, for the same reason as the documents
                  // folder above. The older file already holds the key being overwritten, next to
                  // a second entry.
                  auto variable = std::make_shared<ScopedVariable> (vgk::platform::configFolderVariable, folder.getFullPathName());
                  const auto file = writeOld (vgk::platform::userValues::file(),
                                              "Software\\A\\SamplePath=/old/samples\nSoftware\\A\\Other=kept\n");
                  return PreparedSave { file, [] { return vgk::platform::userValues::overwriteExisting ("Software\\A\\SamplePath",
                                                                                                      "/a/new/sample/folder"); },
                                        variable };
              } },
            { "instrument preset (VTPresetManager::saveInstrumentPreset)", [] (const juce::File& folder)
              {
                  // The library is built on the host, so the host is declared first and destroyed
                  // last.
                  struct Rig
                  {
                      vgk::test::FakePresetHost host;
                      std::unique_ptr<VTPresetManager> library;
                  };
                  auto rig = std::make_shared<Rig>();
                  // Forty repeats of ten characters give a state name of 400 characters.
                  rig->host.stateName = juce::String::repeatedString ("New state ", 40);
                  rig->library = vgk::test::makeLibrary (rig->host, folder.getFullPathName(), PresetKind::instrument, "*.vgkstate");
                  const auto file = writeOld (folder.getChildFile ("Mine.vgkstate"), vgk::test::stateText ("Name=\"Old\" Rating=\"3\""));
                  return PreparedSave { file, [rig, file]
                                        { return rig->library->saveInstrumentPreset (file.getFullPathName(), "Ann", "", "Lead", "Pop"); },
                                        rig };
              } },
            { "effect preset (VTFxModuleV1::savePresetFile)", [] (const juce::File& folder)
              {
                  auto chain = std::make_shared<FxChain>();
                  const auto file = writeOld (folder.getChildFile ("Hall.fxrevstate"), "<?xml version=\"1.0\"?>\n<Reverb Rating=\"2\"/>\n");
                  return PreparedSave { file, [chain, file] { return chain->fx.savePresetFile (file.getFullPathName(), 1, "Me", "Warm"); },
                                        chain };
              } },
            { "riff (VTRiff::saveRiffFile)", [] (const juce::File& folder)
              {
                  auto riffer = std::make_shared<VQGRiffer> (RifferLinks {});
                  // Stops the generator thread before this thread starts to change the riff.
                  riffer->stopGeneratorThread();
                  auto& riff = riffer->getRiff();
                  riff.folder = folder.getFullPathName();
                  riff.name = "Take";
                  // Eight notes start 480 ticks apart and last 400: the last runs from 3360 to
                  // 3760. The third argument goes through 0 to 5 and starts again, so notes 6 and
                  // 7 get 0 and 1. The end tick is set before renderMidi() is called.
                  for (int i = 0; i < 8; ++i)
                  {
                      auto note = riffer->createToneNote (i * 480, 100, i % 6, i);
                      note->endTick = i * 480 + 400;
                      note->renderMidi();
                      riff.addNote (note);
                  }
                  // Asks the riff for its path, so the folder and name have to be set first. The
                  // target and the file that saveRiffFile() writes then come from the same place.
                  const auto file = writeOld (riff.getRiffFile(), "<?xml version=\"1.0\"?>\n<Riff Rating=\"4\"/>\n");
                  return PreparedSave { file, [riffer] { return riffer->getRiff().saveRiffFile(); }, riffer };
              } },
            { "chord bank (VQGParameterList::saveChordBank)", [] (const juce::File& folder)
              {
                  auto rig = std::make_shared<vgk::test::dispatch::DispatchRig>();
                  ChordBankInfo info;
                  info.folder = folder.getFullPathName();
                  info.name = "Bank";
                  const auto file = writeOld (folder.getChildFile ("Bank.chords"), "<?xml version=\"1.0\"?>\n<Chords/>\n");
                  // The info is captured by copy; its folder and name have to match the target's
                  // path, "Bank" with ".chords" added.
                  return PreparedSave { file, [rig, info] { return rig->list.saveChordBank (info); }, rig };
              } },
            { "strum pattern (VQGParameterList::saveStrumPattern)", [] (const juce::File& folder)
              {
                  auto rig = std::make_shared<vgk::test::dispatch::DispatchRig>();
                  // keepAlive holds only the rig in this row; the pattern stays alive because the
                  // save's own capture shares it.
                  auto slot = std::make_shared<VTSEQPattern>();
                  slot->folder = folder.getFullPathName();
                  slot->name = "Groove";
                  slot->tempo = 96;
                  slot->notes = { { 72, 100, 0, 3 }, { 76, 80, 4, 4 }, { 62, 64, 11, 11 } };
                  const auto file = writeOld (folder.getChildFile ("Groove.strumseq"), "<?xml version=\"1.0\"?>\n<Pattern/>\n");
                  return PreparedSave { file, [rig, slot] { return rig->list.saveStrumPattern (*slot); }, rig };
              } },
            { "preset rating (PresetContent::writePresetRating)", [] (const juce::File& folder)
              {
                  // The old rating must differ from the 5 written below, or the successful save
                  // would leave the text as it was and fail the check for a change. The long
                  // author adds 200 characters to the file.
                  const auto file = writeOld (folder.getChildFile ("Rated.vgkstate"),
                                              vgk::test::stateText ("Name=\"Rated\" Rating=\"1\" Author=\"" + juce::String::repeatedString ("x", 200) + "\""));
                  return PreparedSave { file, [file] { return PresetContent::writePresetRating (file.getFullPathName(), 5); }, nullptr };
              } },
            { "tuning (VTSamplePool::saveTuning)", [] (const juce::File& folder)
              {
                  auto tuned = std::make_shared<TunedPool> (folder);
                  const auto file = writeOld (folder.getChildFile ("Mine.VGKFg"), "<?xml version=\"1.0\"?>\n<Tune/>\n");
                  return PreparedSave { file, [tuned, file]
                                        {
                                            auto* sample = tuned->pool.findSample ("VGKFg", "Sustain", 60, 0, 0);
                                            // A missing sample cannot pass for a save that failed
                                            // as expected: the first run, with room to spare,
                                            // requires true.
                                            if (sample == nullptr)
                                                return false;
                                            sample->setGain (0.5f);
                                            return tuned->pool.saveTuning ({ sample }, file.getFullPathName().toStdString(), "Tester");
                                        },
                                        tuned };
              } },
            { "MIDI file (VTMidiMessageSequence::writeMidiFile)", [] (const juce::File& folder)
              {
                  auto sequence = std::make_shared<TestSequence>();
                  std::vector<TimedMessage> events;
                  // Sixteen note-ons, keys 40 to 55, at ticks 0, 120 and so on up to 1800.
                  for (int i = 0; i < 16; ++i)
                      events.emplace_back (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 90).withTimeStamp (i * 120.0), 0);
                  sequence->setTrack (std::move (events), 1);
                  sequence->applyPendingChanges();
                  const auto file = writeOld (folder.getChildFile ("riff.mid"), "an older MIDI file");
                  return PreparedSave { file, [sequence, file] { return sequence->writeMidiFile (file, true, false, nullptr); }, sequence };
              } },
            { "exported file (VTFileExporter::writeExportFile)", [] (const juce::File& folder)
              {
                  auto exporter = std::make_shared<Exporter>();
                  exporter->setExportFolder (folder);
                  const auto file = writeOld (folder.getChildFile ("Export.mid"), "an older export");
                  return PreparedSave { file, [exporter] { return exporter->exportFile().isNotEmpty(); }, exporter };
              } },
            { "copied file (preset import, translations: copyFileAtomically)", [] (const juce::File& folder)
              {
                  // The source has the same file name as the target, so it sits in a subfolder of
                  // its own. Its 2000 characters are written before space is limited, which leaves
                  // only the copy to fail.
                  const auto source = writeOld (folder.getChildFile ("source/Imported.vgkstate"), juce::String::repeatedString ("new ", 500));
                  const auto file = writeOld (folder.getChildFile ("Imported.vgkstate"), "the older file");
                  return PreparedSave { file, [source, file] { return vgk::xmlfile::copyFileAtomically (source, file); }, nullptr };
              } },
            { "host settings (tesselon::saveGuardedPropertiesFile)", [] (const juce::File& folder)
              {
                  const auto file = writeOld (folder.getChildFile ("Tesselon.xml"),
                                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"BPM\" val=\"90\"/></PROPERTIES>\n");
                  juce::PropertiesFile::Options options;
                  options.storageFormat = juce::PropertiesFile::storeAsXML;
                  // A negative delay keeps JUCE from saving by itself after setValue(); zero would
                  // write at once and a positive value would start a timer. The write under test
                  // is then the one made by saveGuardedPropertiesFile().
                  options.millisecondsBeforeSaving = -1;
                  auto settings = std::make_shared<juce::PropertiesFile> (file, options);
                  return PreparedSave { file, [settings]
                                        {
                                            settings->setValue ("BPM", 120.0);
                                            settings->setValue ("audioSetup", juce::String::repeatedString ("device ", 50));
                                            return tesselon::saveGuardedPropertiesFile (*settings);
                                        },
                                        settings };
              } },
            { "host recording (tesselon::VTOutputRecorder::saveTo)", [] (const juce::File& folder)
              {
                  auto recorder = std::make_shared<tesselon::VTOutputRecorder>();
                  recorder->prepare (48000.0);
                  recorder->start();
                  std::vector<float> left (2000, 0.25f), right (2000, -0.25f);
                  const float* channels[] = { left.data(), right.data() };
                  // The recording is made during prepare(), so the save callback has nothing to do
                  // but write it out.
                  recorder->push (channels, 2, 2000);
                  const auto file = writeOld (folder.getChildFile ("take.wav"), "an older recording");
                  return PreparedSave { file, [recorder, file] { return recorder->saveTo (file).wasOk(); }, recorder };
              } },
            { "riff audio export (VTRiffer::exportWavFile)", [] (const juce::File& folder)
              {
                  // The riffer's links point at the processor, so the processor is declared first
                  // and outlives the riffer.
                  struct Rig
                  {
                      vgk::test::FakeInstrument processor;
                      std::unique_ptr<VQGRiffer> riffer;
                  };
                  auto rig = std::make_shared<Rig>();
                  RifferLinks links;
                  links.processor = &rig->processor;
                  rig->riffer = std::make_unique<VQGRiffer> (std::move (links));
                  rig->riffer->stopGeneratorThread();
                  rig->riffer->setExportFolder (folder);
                  rig->riffer->setNumMeasures (1);
                  rig->riffer->setTempo (480.0, true);   // a short file: a tenth of the small disk
                  // The target below, "Take.wav" in the export folder, follows from this name.
                  rig->riffer->getRiff().name = "Take";
                  const auto file = writeOld (folder.getChildFile ("Take.wav"), "an older export");
                  return PreparedSave { file, [rig] { return rig->riffer->exportFile (1).isNotEmpty(); }, rig };
              } },
        };
        // The temporary vector lives until the loop ends, so its rows can be moved out. They take
        // the positions after the rows above.
        for (auto& row : contentToolWriters())
            all.push_back (std::move (row));
        return all;
    }();
    return rows;
}

/** Where the scratch folders go: the system's temporary folder; or, with
    VGK_FULL_DISK_FOLDER set (scripts/check-full-disk-saves.sh, on a small tmpfs), that folder,
    whose disk is then really filled in place of the write hook. */
juce::File realDiskFolder()
{
    // An empty variable counts as unset. The default juce::File returned then is what callers
    // compare with to tell the two modes apart.
    const char* path = std::getenv ("VGK_FULL_DISK_FOLDER");
    return path != nullptr && *path != 0 ? juce::File (juce::String (path)) : juce::File();
}

struct Scratch
{
    // mkdtemp() creates the folder and replaces the six X's in the buffer it is given, so the path
    // is taken from the buffer after the call. If it fails, the folder stays a default juce::File,
    // which the test catches by asking for a directory.
    Scratch()
    {
        const auto base = realDiskFolder() != juce::File() ? realDiskFolder()
                                                           : juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto pattern = (base.getFullPathName() + "/vgk-fulldisk-XXXXXX").toStdString();
        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (juce::String (pattern));
    }
    ~Scratch() { folder.deleteRecursively(); }

    juce::File folder;
};

/** Fills the disk of `folder` so that `leave` bytes stay free, while alive. */
class DiskFiller
{
public:
    // Writes zeros until the disk takes no more, then shortens the file by the bytes that are to
    // stay free. With 1000000 bytes written and 4096 to leave, it is cut to 995904. A disk with
    // less room than asked for gives a length of 0, never a negative one.
    DiskFiller (const juce::File& folder, juce::int64 leave) : path (folder.getChildFile ("filler").getFullPathName().toStdString())
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        std::vector<char> zeros (65536, 0);
        juce::int64 size = 0;
        // Chunks of 65536, 4096, 256, 16 and 1 bytes are each written until write() fails, so the
        // smaller ones fill what a larger one no longer fits into. The division then gives 0 and
        // ends the loop. A partial write counts with the bytes it did write.
        for (size_t chunk = zeros.size(); chunk > 0; chunk /= 16)
            for (ssize_t n; (n = ::write (fd, zeros.data(), chunk)) > 0;)
                size += n;
        ::ftruncate (fd, (off_t) std::max<juce::int64> (0, size - leave));
        ::fsync (fd);
        ::close (fd);
    }
    // Removing the file gives the space back, so the test ends the filler's scope before it checks
    // the results.
    ~DiskFiller() { ::unlink (path.c_str()); }

private:
    std::string path;
};

// The parameter is a position in writers(), which lets the test and the name generator find the
// same row.
class SaveOnFullDisk : public ::testing::TestWithParam<size_t>
{
protected:
    const WriterRow& row() const { return writers()[GetParam()]; }
};

// Saves once with enough room to learn how many bytes the writer needs, then repeats the save in a
// fresh folder for each budget below that number. A failed save must return false, leave the error
// text, keep the target's bytes and leave no temporary file.
TEST_P (SaveOnFullDisk, TheOldFileStaysWholeAndTheFailureIsReported)
{
    const bool realDisk = realDiskFolder() != juce::File();

    // With room to spare the save replaces the file: so a file left as it was below is the
    // writer's doing, not a save that changed nothing.
    juce::int64 needed = 0;
    {
        // Declared before the prepared save, so the save's objects are destroyed first, while
        // their folder still exists.
        Scratch scratch;
        ASSERT_TRUE (scratch.folder.isDirectory());
        auto prepared = row().prepare (scratch.folder);
        const auto old = prepared.target.loadFileAsString();
        // Made after prepare(), so that the figure read below is meant for the save and not for
        // the set-up's own files.
        ScopedWriteBudget unlimited;
        ASSERT_TRUE (prepared.save()) << row().name << ": " << vgk::xmlfile::lastWriteError();
        // The hook counts every byte written (a header written again too); a disk holds
        // the file's final size.
        needed = realDisk ? prepared.target.getSize() : ScopedWriteBudget::bytesWritten();
        EXPECT_NE (prepared.target.loadFileAsString(), old) << row().name;
        EXPECT_TRUE (vgk::test::temporaryFilesIn (prepared.target.getParentDirectory()).isEmpty()) << row().name;
    }
    // More than 2 bytes keep needed - 1 above the budget of 1. It is a hard stop, as the budgets
    // are worked out from this number.
    ASSERT_GT (needed, 2) << row().name;

    // A real disk gives its room in whole pages; the hook cuts a write at any byte.
    const std::vector<juce::int64> budgets = realDisk ? std::vector<juce::int64> { 0, 4096, 8192, 12288 }
                                                      : std::vector<juce::int64> { 0, 1, needed / 2, needed - 1 };
    for (const auto budget : budgets)
    {
        // With 5000 bytes needed on a real disk, 0 and 4096 are tried, while 8192 and 12288 are
        // skipped because the save would succeed. The hook's budgets are below the need by
        // themselves: 3000 bytes give 0, 1, 1500 and 2999.
        if (budget >= needed)
            continue;
        Scratch scratch;
        // Runs before the hook or the filler exists, so the older file and the row's other files
        // are written in full.
        auto prepared = row().prepare (scratch.folder);
        juce::MemoryBlock before;
        // Compares raw bytes and not text, so a change in line endings or encoding would show too.
        ASSERT_TRUE (prepared.target.loadFileAsData (before));

        // Without this, an error left by an earlier budget or row could satisfy the check for "No
        // space left" below.
        vgk::xmlfile::clearLastWriteError();
        {
            // Just one of the two is created, depending on the mode. The inner block ends the
            // shortage right after the save, before the files are read back.
            std::unique_ptr<ScopedWriteBudget> hook;
            std::unique_ptr<DiskFiller> filler;
            if (realDisk)
                filler = std::make_unique<DiskFiller> (realDiskFolder(), budget);
            else
                hook = std::make_unique<ScopedWriteBudget> (budget);
            EXPECT_FALSE (prepared.save()) << row().name << ", " << budget << " bytes free";
        }
        // This is the system's text for ENOSPC, so a save that failed for another reason, such as
        // a missing folder, does not pass.
        EXPECT_TRUE (vgk::xmlfile::lastWriteError().contains ("No space left")) << row().name << ": "
                                                                                << vgk::xmlfile::lastWriteError();
        juce::MemoryBlock after;
        ASSERT_TRUE (prepared.target.loadFileAsData (after));
        EXPECT_TRUE (after == before) << row().name << ", " << budget << " bytes free";
        // Joining the names into one string makes a failure print which files were left behind.
        EXPECT_EQ (vgk::test::temporaryFilesIn (prepared.target.getParentDirectory()).joinIntoString (","), "")
            << row().name << ", " << budget << " bytes free";
    }
}

// Range() leaves out its end, so the parameters run from 0 to size - 1. The cast gives both
// arguments the same type, which the template needs.
INSTANTIATE_TEST_SUITE_P (EveryWriter, SaveOnFullDisk, ::testing::Range ((size_t) 0, writers().size()),
                          [] (const ::testing::TestParamInfo<size_t>& info)
                          {
                              // GoogleTest wants unique names without spaces or punctuation. "MIDI
                              // file (VTMidiMessageSequence::writeMidiFile)" is cut at " (" and
                              // becomes "MIDIfile". Digits are dropped as well, so two rows that
                              // differ only in a digit would clash.
                              juce::String name (writers()[info.param].name);
                              return name.upToFirstOccurrenceOf (" (", false, false)
                                  .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                  .toStdString();
                          });
} // namespace
