/*
 * Saves sample tunings to an XML file and loads them back, checking which samples are written, in
 * what order, and which instruments a load resets first. A load takes the instrument to reset from
 * the file name's extension, resets that one and the companion VGKCm, and then applies the
 * entries, which also reach the layered Com instrument. The tests share TunedPool, which loads
 * three small instruments whose samples start with tune 0 and gain 1.
 */
#include "SampleLibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace vgk::libtest;

namespace
{
    /** "VGKFg" with 2 keys x 3 cycles, "VGKFgCom1" the same, and the companion "VGKCm". */
    struct TunedPool
    {
        TunedPool()
        {
            for (const char* name : { "VGKFg", "VGKFgCom1", "VGKCm" })
            {
                SmallInstrument instrument;
                instrument.dbName = name;
                instrument.keys = { 60, 61 };
                instrument.frames = 16;
                const auto path = instrument.write (folder.path());
                EXPECT_EQ (pool.loadInstrument (path, name, 64, memoryOptions (folder.path())), 0);
            }
        }

        // The cycle counts from zero here, and the velocity layer is fixed at 0. The pool owns the
        // returned sample, so the pointer is good only while the instrument stays loaded.
        Sample* sample (const char* name, int key, int cycle) { return pool.findSample (name, "Sustain", key, 0, cycle); }

        TemporaryFolder folder;
        VTSamplePool pool;
    };
}

TEST (TuningFile, SavesOnlyChangedSamplesSortedById)
{
    TunedPool t;
    auto* a = t.sample ("VGKFg", 60, 0);
    auto* b = t.sample ("VGKFg", 60, 1);
    auto* c = t.sample ("VGKFg", 61, 2);
    // Samples a and c get the same id on purpose. They are passed in the order a, c, b and
    // expected as b, a, c, so equal ids keep the order of the list. Since each gets its own values
    // back after loading, the id alone cannot be what finds a sample.
    a->setSampleId (7); a->setTune (-12);
    b->setSampleId (3); b->setGain (0.5f);
    // One third has no exact decimal form, so the file must carry enough digits for the same float
    // to come back; the checks below compare with EXPECT_EQ and allow no rounding.
    c->setSampleId (7); c->setGain (1.0f / 3.0f);
    auto* unchanged = t.sample ("VGKFg", 61, 0);

    const auto path = t.folder.file ("Mine.VGKFg");
    ASSERT_TRUE (t.pool.saveTuning ({ a, unchanged, c, b }, path, "Tester"));

    const auto xml = juce::XmlDocument::parse (juce::File (juce::String (path)));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Infos"));
    EXPECT_EQ (xml->getChildByName ("AuthorInfo")->getStringAttribute ("Name"), "Tester");
    auto* info = xml->getChildByName ("SampleInfo");
    ASSERT_EQ (info->getNumChildElements(), 3);
    EXPECT_EQ (info->getChildElement (0)->getIntAttribute ("ID"), 3);
    EXPECT_EQ (info->getChildElement (1)->getIntAttribute ("Tune"), -12);
    EXPECT_EQ (info->getChildElement (2)->getIntAttribute ("Cycle"), 2);
    EXPECT_EQ (info->getChildElement (2)->getStringAttribute ("DBName"), "VGKFg");
    EXPECT_EQ (info->getChildElement (2)->getStringAttribute ("Articulation"), "Sustain");

    // Round trip: reset, load, and every value is back, gains to the last bit.
    t.pool.resetTuning ("VGKFg", "");
    EXPECT_EQ (a->getTune(), 0);
    ASSERT_TRUE (t.pool.loadTuning (path));
    EXPECT_EQ (a->getTune(), -12);
    EXPECT_EQ (b->getGain(), 0.5f);
    EXPECT_EQ (c->getGain(), 1.0f / 3.0f);
    EXPECT_EQ (c->getEffectiveGain(), 1.0f / 3.0f);
    EXPECT_EQ (unchanged->getGain(), 1.0f);

    // The layered "Com" instrument follows the main tuning.
    EXPECT_EQ (t.sample ("VGKFgCom1", 60, 0)->getTune(), -12);
    // Only VGKFg samples were changed and saved, so these values can have come only from the load
    // passing VGKFg entries on to the layered instrument.
    EXPECT_EQ (t.sample ("VGKFgCom1", 60, 1)->getGain(), 0.5f);
}

TEST (TuningFile, ResetsTheNamedAndCompanionInstrumentsBeforeApplying)
{
    TunedPool t;
    for (const char* name : { "VGKFg", "VGKCm", "VGKFgCom1" })
        t.sample (name, 60, 0)->setTune (5);

    const auto path = t.folder.file ("Tune_Default.VGKFg");
    // A document without any sample entries still counts as valid, so the zeros below are the work
    // of the reset alone. VGKFgCom1 is neither the named instrument nor the companion and keeps
    // its 5.
    writeText (path, "<Infos><AuthorInfo Name=\"x\"/></Infos>");
    ASSERT_TRUE (t.pool.loadTuning (path));
    EXPECT_EQ (t.sample ("VGKFg", 60, 0)->getTune(), 0);
    EXPECT_EQ (t.sample ("VGKCm", 60, 0)->getTune(), 0);
    EXPECT_EQ (t.sample ("VGKFgCom1", 60, 0)->getTune(), 5);

    // No extension (the only dot in a folder name): only the companion is reset.
    t.sample ("VGKFg", 60, 0)->setTune (5);
    t.sample ("VGKCm", 60, 0)->setTune (5);
    // The folder's dot is the trap: taking everything after the last dot of the whole path would
    // give "x/Tune" as the instrument name.
    juce::File (juce::String (t.folder.file ("dir.x"))).createDirectory();
    const auto plain = t.folder.file ("dir.x/Tune");
    writeText (plain, "<Infos/>");
    ASSERT_TRUE (t.pool.loadTuning (plain));
    EXPECT_EQ (t.sample ("VGKFg", 60, 0)->getTune(), 5);
    EXPECT_EQ (t.sample ("VGKCm", 60, 0)->getTune(), 0);

    // Another root, or no document: nothing changes.
    writeText (path, "<Other/>");
    EXPECT_FALSE (t.pool.loadTuning (path));
    EXPECT_FALSE (t.pool.loadTuning (t.folder.file ("missing.VGKFg")));
    // The path names VGKFg, so a reset made before the root element was checked would have left 0
    // here.
    EXPECT_EQ (t.sample ("VGKFg", 60, 0)->getTune(), 5);
}

TEST (TuningFile, EntryWithoutGainKeepsUnityAndCycleCountsFromZero)
{
    TunedPool t;
    const auto path = t.folder.file ("T.VGKFg");
    // The first entry has no Gain attribute, which must leave the gain at 1 and not turn it into
    // 0. The second names an articulation that does not exist; it is passed over and the load
    // still succeeds.
    writeText (path, "<Infos><SampleInfo>"
                     "<Sample ID=\"1\" DBName=\"VGKFg\" Articulation=\"Sustain\" RootNote=\"61\" VelLayer=\"0\" Cycle=\"0\" Tune=\"30\"/>"
                     "<Sample ID=\"2\" DBName=\"VGKFg\" Articulation=\"Nope\" RootNote=\"61\" VelLayer=\"0\" Cycle=\"0\" Tune=\"30\"/>"
                     "</SampleInfo></Infos>");
    ASSERT_TRUE (t.pool.loadTuning (path));

    auto* first = t.sample ("VGKFg", 61, 0);
    EXPECT_EQ (first->getTune(), 30);
    EXPECT_EQ (first->getGain(), 1.0f);
    EXPECT_EQ (first->getRecord().cycleIndex, 0);   // database "Cycle" 1
    // Cycle 0 in the file reached only the first alternate. Tuning files count cycles from zero,
    // while the instrument database counts from one.
    EXPECT_EQ (t.sample ("VGKFg", 61, 1)->getTune(), 0);
}
