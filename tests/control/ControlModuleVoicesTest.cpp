// The control module playing the real voices: host MIDI through the guitar's control module,
// the product's configurator and the audio module, on the demo library.

#include "CtrlModuleTestSupport.h"

#include "../engine/DemoLibraryFixture.h"
#include "../engine/SampleLibraryTestSupport.h"
#include "engine/Sample.h"
#include "engine/VTAudioModule.h"
#include "engine/VTSamplePool.h"
#include "processor/VGKConfigurator.h"
#include "support/AllocationCounter.h"
#include "vocabulary/CentsToRatioTable.h"

using namespace vgk::test;

namespace
{
struct ControlModuleVoices : CtrlModuleFixture
{
    static VTSamplePool& loadDemo (VTSamplePool& pool)
    {
        buildCentsTable();
        const auto folder = demoLibraryFolder();
        for (const char* name : { vgk::demo::mainInstrumentName, vgk::demo::companionInstrumentName })
            EXPECT_EQ (pool.loadInstrument (VTSamplePool::databasePath (folder, name), name, 2048,
                                            vgk::libtest::memoryOptions (folder)), 0);
        return pool;
    }

    ControlModuleVoices()
    {
        engine.setName (vgk::demo::mainInstrumentName);
        engine.setConfigurator (&configurator);
    }

    ~ControlModuleVoices() override { engine.setConfigurator (nullptr); }

    void SetUp() override { set (222, 1.0f); }

    struct Sounding
    {
        int articulation, key, string;
        bool choked, releasing, strumVoice, followsBend;
    };

    /** The playing string-note voices (not the fret sounds and noises that ring over a new
        note) of a key, or of every key with key -1. */
    std::vector<Sounding> sounding (int key = -1) const
    {
        std::vector<Sounding> out;
        for (VTVoice* v : audio.getActiveVoices())
            if (v->playing && (key < 0 || v->note.key == key) && v->currentSample()->getArticulationId() >= 15)
                out.push_back ({ v->currentSample()->getArticulationId(), v->note.key, v->string, v->choked,
                                 v->isReleasing(), v->note.strumVoice, v->note.followsBend });
        return out;
    }

    VTSamplePool pool;
    VGKConfigurator configurator { engine, params };
    VTAudioModule audio { engine, loadDemo (pool) };
};
} // namespace

TEST_F (ControlModuleVoices, UnderThePedalANewNoteChokesWhatStillRingsOnItsString)
{
    set (210, 1.0f);   // hold pedal
    on (45);           // open fifth string
    on (60);           // second string, fret 1: note and resonance
    render (256);
    off (45);
    off (60);
    render (256);

    // Released, both ring on under the pedal.
    ASSERT_GE (sounding (60).size(), 2u);
    for (const auto& v : sounding())
    {
        EXPECT_TRUE (v.releasing);
        EXPECT_FALSE (v.choked);
    }

    on (62);           // second string, fret 3
    for (const auto& v : sounding())
        EXPECT_EQ (v.choked, v.key == 60) << v.key << " a" << v.articulation;

    render (samplesForMs (100));   // the 50 ms quick release
    for (const auto& v : sounding())
        EXPECT_TRUE (v.key == 45 || v.key == 62) << v.key << " a" << v.articulation;
    EXPECT_FALSE (sounding (45).empty());
    EXPECT_FALSE (sounding (62).empty());
}

TEST_F (ControlModuleVoices, TheStrumMuteChokesOnlyTheStrummedVoices)
{
    on (45);           // played by hand before the strum
    render (256);

    cc (118, 100);     // a strum begins: its notes carry the strum flag
    for (int key : { 52, 57, 64 })
        on (key);
    render (256);
    cc (118, 0);       // the strum ends

    int strummed = 0;
    for (const auto& v : sounding())
        strummed += v.strumVoice ? 1 : 0;
    ASSERT_GE (strummed, 3);

    cc (118, 10);      // mute
    for (const auto& v : sounding())
        EXPECT_EQ (v.choked, v.strumVoice) << v.key << " a" << v.articulation;

    render (samplesForMs (400));   // a strum's quick release is 250 ms
    ASSERT_FALSE (sounding().empty());
    for (const auto& v : sounding())
        EXPECT_FALSE (v.strumVoice) << v.key;
}

TEST_F (ControlModuleVoices, ALowerStringTakesTheBendFromTheHeldNote)
{
    on (60);           // second string, fret 1: bends
    render (64);
    for (const auto& v : sounding (60))
        EXPECT_TRUE (v.followsBend) << v.articulation;

    on (52);           // fourth string, fret 2: takes the bend
    for (const auto& v : sounding (60))
        EXPECT_FALSE (v.followsBend) << v.articulation;

    bool newNoteBends = false;
    for (const auto& v : sounding (52))
        newNoteBends = newNoteBends || v.followsBend;
    EXPECT_TRUE (newNoteBends);
}

TEST_F (ControlModuleVoices, PlayingAndMutingAllocatesNothing)
{
    set (210, 1.0f);
    for (int key : { 60, 61, 52 })
    {
        on (key);
        off (key);
    }
    cc (118, 100);
    on (64);
    cc (118, 0);
    cc (118, 10);
    render (4096);

    AllocationCounter counter;
    for (int round = 0; round < 4; ++round)
    {
        for (int key : { 60, 61, 62, 52, 55 })
        {
            on (key);
            render (64);
            off (key);
        }
        cc (118, 100);
        for (int key : { 52, 57, 64 })
            on (key);
        render (128);
        cc (118, 0);
        cc (118, 10);
        render (512);
    }
    EXPECT_EQ (counter.count(), 0u);
}
