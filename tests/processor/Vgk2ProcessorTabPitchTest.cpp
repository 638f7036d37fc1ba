// The tab player through the whole instrument: a track tuned deeper than the string tuners
// reach sounds, and echoes to MIDI, the pitches it is written at.
#include "ProcessorLibraryFixture.h"

#include "engine/VTAudioModule.h"
#include "engine/VTVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace vgk::test;

TEST (Vgk2ProcessorTab, DropCSoundsAndEchoesItsWrittenPitches)
{
    // TuxGuitar's drop-C song (62 57 53 48 43 36): C2, A2, D4, then F2 with C4. Four
    // quarters at 120 last two seconds.
    ProcessorWithLibrary p (48000.0, 512);
    ASSERT_EQ (p->getLoadStatusText(), "Success");
    auto& list = p->getParameterList();
    list.midiOut = true;
    const juce::File song (juce::String (VGK_TEST_SOURCE_DIR) + "/tab/fixtures/outside/tg-dropc.gp5");
    ASSERT_TRUE (p->getTabPlayer().loadTabFile (song.getFullPathName()));
    p->setParameterNotifying (40, 0.0f, true);
    p->setParameterNotifying (318, 1.0f, true);

    auto* voices = dynamic_cast<VTAudioModule*> (p->getEngine().getVoices());
    ASSERT_NE (voices, nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::vector<int> echoed;
    std::set<int> sounding;   // what the playing voices sound: sample key, transpose and shift
    for (int block = 0; block < 220; ++block)
    {
        buffer.clear();
        midi.clear();
        p->processBlock (buffer, midi);
        if (block > 2 && ! p->getTabPlayer().isPlaying())
            break;   // the song has run through (what rings out after it is no longer the tab's)
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            if (m.isNoteOn())
                echoed.push_back (m.getNoteNumber());
        }
        for (const auto* v : voices->getActiveVoices())
            if (v->playing && v->companion == 0)
                sounding.insert (v->note.key + v->note.transpose + v->note.soundingShift);
    }

    ASSERT_EQ (echoed.size(), 5u);
    std::sort (echoed.begin() + 3, echoed.end());   // the last beat's two notes together
    EXPECT_EQ (echoed, (std::vector<int> { 36, 45, 62, 41, 60 }));
    EXPECT_EQ (sounding, (std::set<int> { 36, 41, 45, 60, 62 }));
}
