/*
 * Checks the sample pool from reading an instrument database to looking up zones and samples,
 * including damaged input, reference counts, streaming heads, stopped loads and lookups during a
 * load on another thread. Most tests write a database and its compact file into a temporary
 * folder, load them, and inspect the status code and the records built. The hand-made databases
 * come from the helpers below, which let a test damage one attribute at a time; SmallInstrument
 * writes whole instruments of several keys, layers and cycles. Pools and folders are local to each
 * test, but the memory and mapping counters are shared by the process, so they are compared as
 * differences.
 */
#include "SampleLibraryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vgk::libtest;

namespace
{
    const char* fullSections = R"(<CompactConfigs CompactFileName1="Data.vtc"/><GroupConfigs/><CycleConfigs/><SampleConfigs/>)";

    // The text is joined without any escaping, so callers pass attributes and body as finished
    // XML. A different tag gives a document with the wrong root.
    std::string database (const std::string& rootAttributes, const std::string& body, const std::string& tag = "DBConfigs")
    {
        return "<?xml version=\"1.0\"?>\n<" + tag + " " + rootAttributes + ">" + body + "</" + tag + ">";
    }

    // The file name and the instrument name both come from name, which should agree with the
    // DBName in the text. The return value is the pool's status code, 0 for success.
    int loadText (VTSamplePool& pool, const TemporaryFolder& folder, const std::string& text, const std::string& name = "T")
    {
        const auto path = folder.file (name + "_DBConfig.cf");
        writeText (path, text);
        return pool.loadInstrument (path, name, 256, memoryOptions (folder.path()));
    }

    /** A compact file with one ramp stream at offset 0 and a database text around it. */
    std::string oneSampleDatabase (const std::string& sampleAttributes, const std::string& compactAttributes = "CompactFileName1=\"Data.vtc\"")
    {
        // The sections refer to each other: the sample finds its group by the name Sus, its zone
        // by cycle group 1 owned by group 98, and its data by file name and offset. Several tests
        // alter this text by replacing exact substrings, so a change of spacing or attribute order
        // here would make those replacements do nothing without any error.
        return database ("DBName=\"T\"",
                         "<CompactConfigs " + compactAttributes + "/>"
                         "<GroupConfigs><G GroupID=\"98\" Name=\"Sus\"/></GroupConfigs>"
                         "<CycleConfigs><C CycleGroupID=\"1\" OwnerGroupID=\"98\" RootNote=\"60\" VelLayer=\"0\"/></CycleConfigs>"
                         "<SampleConfigs><S SampleID=\"7\" GroupName=\"Sus\" RootNote=\"60\" VelLayer=\"0\" CycleGroupID=\"1\" "
                         "CompactFileName=\"Data.vtc\" Offset=\"0\" " + sampleAttributes + "/></SampleConfigs>");
    }

    // One mono stream of 2 bytes per sample. The default of 8000 frames is what makes the last
    // frame 7999 in the record checks.
    void writeRampFile (const TemporaryFolder& folder, std::int64_t frames = 8000)
    {
        vgk::library::CompactFileWriter file ("Data.vtc");
        const auto pcm = ramp (frames, 1);
        file.addStream (pcm.data(), frames, 1, 2);
        file.writeTo (folder.path());
    }

    // Returns the first alternate of the first zone of group 98, or null when the group, the zone
    // or the sample is absent. The record belongs to the pool, so it must not be used after the
    // instrument is released.
    const SampleZoneRecord* onlyRecord (VTSamplePool& pool)
    {
        auto* group = pool.findGroup ("T", 98);
        if (group == nullptr || group->getZones().empty() || group->getZones().front()->size() == 0)
            return nullptr;
        return &group->getZones().front()->getAlternate (0)->getRecord();
    }
}

TEST (SamplePool, StatusCodesOfDamagedDatabases)
{
    struct Case { const char* what; std::string text; int status; };
    // The first case lacks both the name and the sections and expects 6, not 2, so the name is
    // checked before the sections. An empty name counts as a missing one. The case with status 3
    // has a zone whose owner, group 3, is not declared, while sections that are present but empty
    // load as a valid instrument.
    const Case cases[] = {
        { "no DBName, no sections", database ("", ""), 6 },
        { "empty DBName", database ("DBName=\"\"", fullSections), 6 },
        { "no SampleConfigs", database ("DBName=\"T\"", "<CompactConfigs/><GroupConfigs/><CycleConfigs/>"), 2 },
        { "no CompactConfigs", database ("DBName=\"T\"", "<GroupConfigs/><CycleConfigs/><SampleConfigs/>"), 2 },
        { "wrong root", database ("DBName=\"T\"", fullSections, "DBConfig"), 1 },
        { "not XML", "this is not < xml", 7 },
        { "zone without owner", database ("DBName=\"T\"", "<CompactConfigs/><GroupConfigs/><CycleConfigs><C OwnerGroupID=\"3\"/></CycleConfigs><SampleConfigs/>"), 3 },
        { "empty instrument", database ("DBName=\"T\"", fullSections), 0 },
    };

    for (const auto& c : cases)
    {
        TemporaryFolder folder;
        VTSamplePool pool;
        EXPECT_EQ (loadText (pool, folder, c.text), c.status) << c.what;
        EXPECT_EQ (pool.isLoaded ("T"), c.status == 0) << c.what;
    }

    TemporaryFolder folder;
    VTSamplePool pool;
    EXPECT_EQ (pool.loadInstrument (folder.file ("missing_DBConfig.cf"), "T", 256, memoryOptions (folder.path())), 7);
    // A path to a folder and an empty path give the same status as a missing file.
    EXPECT_EQ (pool.loadInstrument (folder.path(), "T", 256, memoryOptions (folder.path())), 7);
    EXPECT_EQ (pool.loadInstrument ("", "T", 256, memoryOptions (folder.path())), 7);
}

TEST (SamplePool, SameNameLoadedTwiceNeedsTwoReleases)
{
    TemporaryFolder folder;
    SmallInstrument instrument;
    const auto path = instrument.write (folder.path());
    VTSamplePool pool;

    EXPECT_EQ (pool.loadInstrument (path, "TestInst", 256, memoryOptions (folder.path())), 0);
    EXPECT_EQ (pool.loadInstrument (path, "TestInst", 256, memoryOptions (folder.path())), 0);
    EXPECT_EQ (pool.referenceCount ("TestInst"), 2);

    pool.releaseInstrument ("TestInst");
    EXPECT_TRUE (pool.isLoaded ("TestInst"));
    // After the first of two releases the groups must still be found, because the other holder may
    // be playing them.
    EXPECT_NE (pool.findGroup ("TestInst", 98), nullptr);
    pool.releaseInstrument ("TestInst");
    EXPECT_FALSE (pool.isLoaded ("TestInst"));
    EXPECT_EQ (pool.findGroup ("TestInst", 98), nullptr);

    pool.releaseInstrument ("TestInst");   // names that are not loaded are ignored
    // Adding references to a name that is not loaded must not create an entry, or isLoaded would
    // report an instrument with no data.
    pool.addReference ("TestInst", 3);
    EXPECT_FALSE (pool.isLoaded ("TestInst"));
}

TEST (SamplePool, CompactFilesFollowTheNumberedAttributes)
{
    TemporaryFolder folder;
    writeRampFile (folder);
    // The description is read without being added to a pool. The lambda is called on the spot, so
    // the database file exists by the time its path is passed on.
    auto result = VTSamplePool::readDescription (
        [&] { const auto p = folder.file ("T_DBConfig.cf");
              writeText (p, oneSampleDatabase ("Cycle=\"1\"", "CompactFileName1=\"Data.vtc\" CompactFileName3=\"Other.vtc\""));
              return p; }(),
        256, memoryOptions (folder.path()));

    ASSERT_EQ (result.status, 0);
    // Two attributes are present, so two slots are made and filled from numbers 1 and 2. Number 2
    // is absent and leaves an empty name, and number 3 is never reached; closing the gap would
    // shift the files to other slots.
    ASSERT_EQ (result.description->compactFiles.size(), 2u);
    EXPECT_EQ (result.description->compactFiles[0]->getFileName(), "Data.vtc");
    EXPECT_EQ (result.description->compactFiles[1]->getFileName(), "");
    EXPECT_FALSE (result.description->compactFiles[0]->isOpen());   // files stay closed between voices
}

TEST (SamplePool, RecordFieldsFromTheDatabase)
{
    struct Case { std::string attributes; std::int64_t loopStart; int useLoop; int cycleIndex; };
    // With UseLoop 1 the crossfade of 441 frames is added to the start, so 1000 becomes 1441; with
    // UseLoop 2 the start stays at 1000. Cycle is stored less one, so 3 gives 2 and a missing one
    // gives -1. A dropped loop only clears useLoop: its start keeps the computed value, as 7000
    // does. The lowest 32-bit cycle also ends as -1, since taking one from it would overflow.
    const Case cases[] = {
        { "UseLoop=\"1\" LoopStartPos=\"1000\" LoopEndPos=\"5000\" Cycle=\"1\"", 1441, 1, 0 },
        { "UseLoop=\"2\" LoopStartPos=\"1000\" LoopEndPos=\"5000\" Cycle=\"3\"", 1000, 2, 2 },
        { "UseLoop=\"0\" LoopStartPos=\"1000\"", 1000, 0, -1 },
        { "UseLoop=\"2\" LoopStartPos=\"7000\" LoopEndPos=\"90000\" Cycle=\"1\"", 7000, 0, 0 },   // loop outside the data: dropped
        // Numbers at and past the 64-bit range are held far inside it, so adding the
        // crossfade cannot overflow; such a loop lies outside the data and is dropped.
        { "UseLoop=\"1\" LoopStartPos=\"9223372036854775807\" LoopEndPos=\"5000\" Cycle=\"1\"", (std::int64_t (1) << 52) + 441, 0, 0 },
        { "UseLoop=\"1\" LoopStartPos=\"-99999999999999999999999\" LoopEndPos=\"5000\" Cycle=\"1\"", -(std::int64_t (1) << 52) + 441, 0, 0 },
        { "UseLoop=\"2\" LoopStartPos=\"1000\" LoopEndPos=\"5000\" Cycle=\"-2147483648\"", 1000, 2, -1 },
    };

    for (const auto& c : cases)
    {
        TemporaryFolder folder;
        writeRampFile (folder);
        VTSamplePool pool;
        ASSERT_EQ (loadText (pool, folder, oneSampleDatabase (c.attributes)), 0) << c.attributes;
        const auto* record = onlyRecord (pool);
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (record->loopStart, c.loopStart) << c.attributes;
        EXPECT_EQ (record->useLoop, c.useLoop) << c.attributes;
        EXPECT_EQ (record->cycleIndex, c.cycleIndex) << c.attributes;
        EXPECT_EQ (record->sampleId, 7);
        EXPECT_EQ (record->groupId, 98);
        // The database text gives no length; 7999 follows from the 8000 frames in the compact
        // file.
        EXPECT_EQ (record->lastFrame, 7999);
        EXPECT_EQ (record->dbName, "T");
        EXPECT_TRUE (record->cycleGrouped);
    }
}

TEST (SamplePool, UnsafeOrMissingCompactFilesFailTheLoad)
{
    // Four of the names would lead out of the instrument folder or into another one, by parent
    // steps, a subfolder or a drive path. The last is a plain name with no file behind it. All end
    // with the same status.
    const char* names[] = { "../Data.vtc", "sub/Data.vtc", "..", "C:\\Data.vtc", "Missing.vtc" };
    for (const char* name : names)
    {
        TemporaryFolder folder;
        writeRampFile (folder);
        const std::string attributes = std::string ("CompactFileName1=\"") + name + "\"";
        auto text = oneSampleDatabase ("Cycle=\"1\"", attributes);
        // The sample entry is given the same name as the file list, so the load fails because of
        // the name itself and not because the two disagree.
        text = juce::String (text).replace ("CompactFileName=\"Data.vtc\"", juce::String ("CompactFileName=\"") + name + "\"").toStdString();

        VTSamplePool pool;
        EXPECT_EQ (loadText (pool, folder, text), 3) << name;
        EXPECT_FALSE (pool.isLoaded ("T"));
    }

    // An instrument name that would leave the folder never reaches a path.
    EXPECT_EQ (VTSamplePool::databasePath ("/lib", "../x"), "");
    EXPECT_EQ (VTSamplePool::databasePath ("/lib", "VGKFg"), "/lib/VGKFg_DBConfig.cf");
    TemporaryFolder folder;
    VTSamplePool pool;
    EXPECT_EQ (pool.loadInstrument (folder.file ("x"), "../T", 256, memoryOptions (folder.path())), 7);
}

TEST (SamplePool, AStreamThatDoesNotOpenFailsTheLoadInsteadOfLoadingPart)
{
    TemporaryFolder folder;
    writeRampFile (folder);
    auto text = oneSampleDatabase ("Cycle=\"1\"");
    // The file opens, but its only stream begins at offset 0, so nothing can be opened at 3. The
    // whole load fails; an instrument with a silent gap is not accepted.
    text = juce::String (text).replace ("Offset=\"0\"", "Offset=\"3\"").toStdString();

    VTSamplePool pool;
    EXPECT_EQ (loadText (pool, folder, text), 3);
    EXPECT_FALSE (pool.isLoaded ("T"));
}

TEST (SamplePool, EntryNamingNoZoneOfItsGroupIsSkipped)
{
    TemporaryFolder folder;
    writeRampFile (folder);
    auto text = oneSampleDatabase ("Cycle=\"1\"");
    // The pattern includes the attribute that follows, so only the sample entry changes and the
    // zone keeps its cycle group 1. The sample then asks for group 9, which its group does not
    // have.
    text = juce::String (text).replace ("CycleGroupID=\"1\" CompactFileName", "CycleGroupID=\"9\" CompactFileName").toStdString();

    VTSamplePool pool;
    EXPECT_EQ (loadText (pool, folder, text), 0);
    auto* group = pool.findGroup ("T", 98);
    ASSERT_NE (group, nullptr);
    // The zone still exists but holds no sample. The load succeeds, and the skipped entry shows up
    // only in the warnings.
    EXPECT_EQ (group->getZones().front()->size(), 0);
    EXPECT_FALSE (pool.lastLoadWarnings().empty());
}

TEST (SamplePool, LaterDuplicateGroupIdWinsAndConfiguratorSeesTheGroups)
{
    TemporaryFolder folder;
    writeRampFile (folder);
    auto text = oneSampleDatabase ("Cycle=\"1\"");
    text = juce::String (text).replace ("<G GroupID=\"98\" Name=\"Sus\"/>", "<G GroupID=\"98\" Name=\"Sus\"/><G GroupID=\"98\" Name=\"Later\"/>").toStdString();

    std::string acceptedName;
    size_t acceptedGroups = 0;
    auto options = memoryOptions (folder.path());
    // The callback sees both groups although they share an id, while a lookup by id below finds
    // only the later one. It returns true to let the load go on.
    options.acceptInstrument = [&] (const std::string& name, const std::vector<SampleGroup*>& groups)
    {
        acceptedName = name;
        acceptedGroups = groups.size();
        return true;
    };

    writeText (folder.file ("T_DBConfig.cf"), text);
    VTSamplePool pool;
    ASSERT_EQ (pool.loadInstrument (folder.file ("T_DBConfig.cf"), "T", 256, options), 0);
    EXPECT_EQ (acceptedName, "T");
    EXPECT_EQ (acceptedGroups, 2u);
    EXPECT_EQ (pool.findGroup ("T", 98)->name, "Later");
}

TEST (SamplePool, SearchesBySampleAndByInstrument)
{
    TemporaryFolder folder;
    SmallInstrument instrument;
    // The keys are given in descending order, so the checks on the first and last result prove
    // that the search sorts by root note. Two keys, two layers and two cycles make the 8 samples
    // expected.
    instrument.keys = { 62, 60 };
    instrument.layers = 2;
    instrument.cycles = 2;
    instrument.frames = 32;
    VTSamplePool pool;
    ASSERT_EQ (pool.loadInstrument (instrument.write (folder.path()), "TestInst", 256, memoryOptions (folder.path())), 0);

    auto* sample = pool.findSample ("TestInst", "Sustain", 62, 1, 1);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->getRecord().rootNote, 62);
    EXPECT_EQ (sample->getRecord().velocityLayer, 1);
    EXPECT_EQ (sample->getRecord().cycleIndex, 1);
    // Cycle 5 does not exist and gives null; the index is not wrapped round or moved to the
    // nearest cycle.
    EXPECT_EQ (pool.findSample ("TestInst", "Sustain", 62, 1, 5), nullptr);
    EXPECT_EQ (pool.findSample ("TestInst", "Other", 62, 1, 1), nullptr);

    const auto all = pool.findSampleGroups ({ "TestInst" });
    ASSERT_EQ (all.size(), 8u);
    EXPECT_EQ (all.front()->getRecord().rootNote, 60);
    EXPECT_EQ (all.back()->getRecord().rootNote, 62);
    EXPECT_EQ (all[1]->getRecord().cycleIndex, 1);
    EXPECT_TRUE (pool.findSampleGroups ({ "Nothing" }).empty());
    EXPECT_EQ (pool.allGroups().size(), 1u);
}

TEST (SamplePool, AudioLookupsStaySafeWhileAnotherInstanceLoadsAndReleases)
{
    TemporaryFolder folder;
    SmallInstrument playing;
    playing.frames = 16;
    const auto playingPath = playing.write (folder.path());

    TemporaryFolder otherFolder;
    SmallInstrument other;
    other.dbName = "Other";
    other.frames = 16;
    const auto otherPath = other.write (otherFolder.path());

    VTSamplePool pool;
    ASSERT_EQ (pool.loadInstrument (playingPath, "TestInst", 64, memoryOptions (folder.path())), 0);

    std::atomic<bool> stop { false };
    std::atomic<int> misses { 0 };
    // Stands in for an audio thread that looks up zones without pause. TestInst stays loaded
    // throughout, so a null zone is a miss. The result for Other is ignored, because that
    // instrument may or may not be present at that moment; the call only has to survive the
    // change.
    std::thread audio ([&]
    {
        int counter = 0;
        const std::vector<int> thresholds { 100, 60 };
        while (! stop.load())
        {
            if (pool.findZone ("TestInst", 98, 60, 100, thresholds, 0, counter, false, nullptr) == nullptr)
                ++misses;
            pool.findGroup ("Other", 98);
            pool.resetRoundRobin();
        }
    });

    for (int i = 0; i < 30; ++i)
    {
        ASSERT_EQ (pool.loadInstrument (otherPath, "Other", 64, memoryOptions (otherFolder.path())), 0);
        pool.releaseInstrument ("Other");
    }

    // The thread uses the pool and the counters by reference, so it is stopped and joined before
    // they are read or destroyed.
    stop = true;
    audio.join();
    EXPECT_EQ (misses.load(), 0);
}

TEST (SamplePool, StreamingLoadKeepsHeadsAndSharesThePool)
{
    TemporaryFolder folder;
    SmallInstrument instrument;
    instrument.frames = 5000;
    instrument.channels = 2;
    instrument.bytesPerSample = 3;
    const auto path = instrument.write (folder.path());

    VTSamplePool pool;
    ASSERT_EQ (pool.loadInstrument (path, "TestInst", 1024, streamingOptions (folder.path())), 0);
    // A second instance with another buffer length shares the samples built by the first.
    ASSERT_EQ (pool.loadInstrument (path, "TestInst", 4096, memoryOptions (folder.path())), 0);

    // The second load asked for memory mode and 4096 frames, yet the sample still streams with
    // 1024. The first load decides how samples are built, and later loads under the same name take
    // them as they are.
    auto* sample = pool.findSample ("TestInst", "Sustain", 60, 0, 2);
    ASSERT_NE (sample, nullptr);
    EXPECT_TRUE (sample->isStreaming());
    EXPECT_EQ (sample->getStreamBufferFrames(), 1024);
    EXPECT_EQ (sample->getHeadFrames(), 1024);
    EXPECT_EQ (sample->getChannels(), 2);

    // The streamed instrument keeps its file open (one hold), so a voice's hold only counts.
    EXPECT_TRUE (sample->getFile()->isOpen());
    // The hold belongs to the loaded instrument, not to each load, so two loads still count as
    // one.
    EXPECT_EQ (sample->getFile()->getOpenCount(), 1);
    EXPECT_TRUE (sample->acquireFile());
    EXPECT_EQ (sample->getFile()->getOpenCount(), 2);
    sample->releaseFile();
    EXPECT_EQ (sample->getFile()->getOpenCount(), 1);
    EXPECT_TRUE (sample->getFile()->isOpen());

    // A closed file is never opened by a voice's hold.
    sample->getFile()->close();
    // Acquiring only adds to the count of a file that is already open. When the file is closed it
    // must report failure and not open it, so a voice never waits for the file system here.
    EXPECT_FALSE (sample->acquireFile());
    EXPECT_FALSE (sample->getFile()->isOpen());
}

TEST (SamplePool, ALoadToldToStopEndsBeforeTheNextSampleAndHoldsNothing)
{
    TemporaryFolder folder;
    SmallInstrument instrument;
    instrument.keys = { 60, 62, 64 };
    const auto path = instrument.write (folder.path());

    for (const int allowed : { 0, 4 })
    {
        VTSamplePool pool;
        const float before = Sample::sampleMemoryMB();
        int asked = 0;
        auto options = streamingOptions (folder.path());
        // The question is asked once before each sample and answered with yes once it has been
        // asked more than allowed times. With 0 the load ends before the first sample; with 4 it
        // reads four and stops at the fifth question, which makes asked 5.
        options.shouldStop = [&] { return ++asked > allowed; };

        EXPECT_EQ (pool.loadInstrument (path, "TestInst", 1024, options), VTSamplePool::statusBadZonesOrSamples) << allowed;
        EXPECT_EQ (asked, allowed + 1) << "one question per sample, none after the answer";
        EXPECT_FALSE (pool.isLoaded ("TestInst"));
        // The four samples read before the stop must be freed with the failed load, so the shared
        // memory figure returns to where it began.
        EXPECT_FLOAT_EQ (Sample::sampleMemoryMB(), before) << "the samples read before the stop are freed";
    }

    // Never told to stop: the whole instrument (3 keys x 3 cycles) loads.
    VTSamplePool pool;
    int asked = 0;
    auto options = streamingOptions (folder.path());
    options.shouldStop = [&] { ++asked; return false; };
    EXPECT_EQ (pool.loadInstrument (path, "TestInst", 1024, options), VTSamplePool::statusLoaded);
    EXPECT_EQ (asked, 9);
}

TEST (SamplePool, AStreamedLoadPutsTheHeadsInAFewMappingsAndReadsEachSampleOnce)
{
    struct Case
    {
        const char* what;
        int channels, bytesPerSample;
        std::int64_t cueStart;   // 0: none
    };

    const Case cases[] = {
        { "mono 16-bit", 1, 2, 0 },
        { "stereo 24-bit (the first read's guess is short once)", 2, 3, 0 },
        { "mono 16-bit with a cue block", 1, 2, 5000 },
    };

    for (const auto& c : cases)
    {
        TemporaryFolder folder;
        SmallInstrument instrument;
        instrument.keys.clear();
        for (int key = 40; key < 80; ++key)
            instrument.keys.push_back (key);
        // 12000 frames are more than a head and a cue block of 4096 frames each, so neither
        // reaches the end of the sample.
        instrument.frames = 12000;
        instrument.channels = c.channels;
        instrument.bytesPerSample = c.bytesPerSample;
        instrument.cueStart = c.cueStart;
        const auto path = instrument.write (folder.path());

        VTSamplePool pool;
        // The counter covers the whole process, so only the difference across this load says
        // anything about it.
        const auto mappingsBefore = vgk::platform::ZeroedPages::mappingsMade();
        ASSERT_EQ (pool.loadInstrument (path, "TestInst", 4096, streamingOptions (folder.path())), 0) << c.what;
        const auto mappings = vgk::platform::ZeroedPages::mappingsMade() - mappingsBefore;

        const int samples = (int) instrument.keys.size() * instrument.cycles;   // 120
        const auto* description = pool.findInstrument ("TestInst");
        ASSERT_NE (description, nullptr);
        ASSERT_EQ (description->compactFiles.size(), 1u);
        const auto reads = description->compactFiles[0]->getReadCount();

        // Each head (and cue block) once was a mapping of its own and two reads.
        const auto blockBytes = 4096 * c.channels * 4 * (c.cueStart != 0 ? 2 : 1);
        // Blocks are 4-byte floats packed into mappings of 2 MiB. Mono needs 120 x 16384 = 1966080
        // bytes, which fits in one mapping; stereo, or mono with a cue block, needs twice that and
        // may use two.
        EXPECT_LE (mappings, (std::size_t) (samples * blockBytes) / (2 * 1024 * 1024) + 1) << c.what;
        // One read per sample brings in the header and the head together. The extra one allows for
        // the single time the guessed length is too short.
        EXPECT_LE (reads, (std::uint64_t) samples + 1) << c.what;

        // What the samples hold is the file's data.
        for (int key : { 40, 63, 79 })
        {
            auto* sample = pool.findSample ("TestInst", "Sustain", key, 0, 2);
            ASSERT_NE (sample, nullptr) << c.what;
            ASSERT_EQ (sample->getHeadFrames(), c.cueStart != 0 ? 8192 : 4096) << c.what;
            ASSERT_EQ (sample->getCueBlockCount(), c.cueStart != 0 ? 1 : 0) << c.what;
            for (std::int64_t frame : { 0, 1, 2047, 4095 })
            {
                float left = 0, right = 0;
                sample->readFrameAt (frame, 0, left, right);
                // Frames 0 and 4095 are the two ends of the head, where an offset error between
                // packed neighbours would show first.
                EXPECT_EQ (left, rampValue (frame, 0)) << c.what << " " << frame;
                // For mono the channel index is 0, so the right output must repeat the left one.
                EXPECT_EQ (right, rampValue (frame, c.channels - 1)) << c.what << " " << frame;
                if (c.cueStart != 0)
                {
                    sample->readFrameAt (frame, 1, left, right);
                    // The cue at frame 5000 lies in the second stretch of 4096 frames, so block 1
                    // begins at 4096, not at the cue itself. Reading frame 0 of that block
                    // therefore gives file frame 4096.
                    EXPECT_EQ (left, rampValue (4096 + frame, 0)) << c.what << " " << frame;
                }
            }
            // The tail begins with the frame right after the first 4096, with or without a cue
            // block.
            EXPECT_EQ (sample->getHeadTail()[0], rampValue (4096, 0)) << c.what;
        }
    }
}
