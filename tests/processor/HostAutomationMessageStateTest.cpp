// Changes on the audio thread (host automation, pattern keys) of parameters whose effect is
// message-thread state: the chord bank's transposition (which a save reads), the sequencer's
// edited pattern (which the pattern grid paints) and the open-string notes (which the riff
// editor paints). The change
// itself goes in at the block; what the message thread reads follows through the message
// thread. Each case runs blocks on an audio thread of their own while the message thread
// saves or paints, as a host and an open editor would (the ThreadSanitizer build runs these).

#include "ProcessorLibraryFixture.h"
#include "processor/VTHostParameters.h"

#include "control/VQGLocalCtrlModule.h"
#include "control/VTSequencer.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "riff/VTRiffer.h"
#include "vocabulary/GuitarStrings.h"
#include "vocabulary/VocabularyTables.h"

#include "support/GuiTestSupport.h"
#include "tests/support/OwnedEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using namespace vgk::test;

/** Blocks on an audio thread of their own; before each, `automate (block)` sets host values
    there, as a plug-in wrapper delivers automation. Meanwhile `onMessageThread` runs over and
    over on this (the message) thread, which also takes the processor's poll. */
void automateWhile (Vgk2AudioProcessor& p, int blocks, const std::function<void (int)>& automate,
                    const std::function<void()>& onMessageThread)
{
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            automate (b);
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        done = true;
    });

    do
    {
        onMessageThread();
        pumpMessages();
    }
    while (! done.load());
    audio.join();
}

/** One block on an audio thread of its own, after `automate` there. */
void oneBlock (Vgk2AudioProcessor& p, const std::function<void()>& automate)
{
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        automate();
        p.processBlock (buffer, midi);
    });
    audio.join();
}

/** Sets a parameter through its host object, as the host does. */
void setFromHost (Vgk2AudioProcessor& p, int index, float value)
{
    auto* host = vgk::hostparams::frameworkParameterOf (*p.getParameterList().getParameter (index));
    ASSERT_NE (host, nullptr) << index;
    host->setValue (host->convertTo0to1 (value));
}

/** The roots of the 24 chords of the bank in a saved state. */
std::vector<int> savedRoots (Vgk2AudioProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    const auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    std::vector<int> roots;
    if (state == nullptr)
        return roots;
    if (const auto* bank = state->getChildByName ("Chords"))
        for (const auto* chord : bank->getChildIterator())
            roots.push_back (vocabIndexOf (noteNames, chord->getStringAttribute ("Root")));
    return roots;
}

/** The one shift (0..11) that takes every original root to the saved one, or -1 when the
    chords moved by different amounts (a bank half moved). */
int uniformShift (const std::vector<int>& original, const std::vector<int>& saved)
{
    if (saved.size() != original.size() || saved.empty())
        return -1;
    const int shift = (saved[0] - original[0] + 12) % 12;
    for (size_t i = 0; i < saved.size(); ++i)
        if ((saved[i] - original[i] + 12) % 12 != shift)
            return -1;
    return shift;
}
} // namespace

TEST (HostAutomationMessageState, ASavedStateNeverHoldsAHalfTransposedChordBank)
{
    ProcessorWithLibrary p (48000.0, 256);
    auto& list = p->getParameterList();
    const auto original = savedRoots (*p);
    ASSERT_EQ (original.size(), (size_t) VQGParameterList::numChordSlots);

    // A transposition from the audio thread reaches the slots only through the message
    // thread: right after the block they are as they were.
    oneBlock (*p, [&] { setFromHost (*p, 28, 5.0f); });
    EXPECT_EQ (list.getParameterValue (28), 5.0f);
    EXPECT_EQ (uniformShift (original, savedRoots (*p)), 0);
    ASSERT_TRUE (pumpUntil ([&] { return uniformShift (original, savedRoots (*p)) == 5; }));
    EXPECT_EQ (list.chordBank.keyIndex, 5);

    // Automated back and forth while the message thread saves: every save is one whole bank.
    int saves = 0, halfMoved = 0;
    automateWhile (*p, 300, [&] (int b) { setFromHost (*p, 28, (float) ((b * 7) % 12)); },
                   [&]
                   {
                       ++saves;
                       halfMoved += uniformShift (original, savedRoots (*p)) < 0 ? 1 : 0;
                   });
    EXPECT_GT (saves, 0);
    EXPECT_EQ (halfMoved, 0);

    // The last value wins.
    const int last = (299 * 7) % 12;
    EXPECT_TRUE (pumpUntil ([&] { return uniformShift (original, savedRoots (*p)) == last; }));
    EXPECT_EQ (list.chordBankToXml (list.chordBank)->getChildElement (0)->getStringAttribute ("Root"),
               juce::String (vocabLiteral (noteNames, (original[0] + last) % 12)));
}

TEST (HostAutomationMessageState, TheEditedPatternFollowsAnAutomatedSlotOnTheMessageThread)
{
    ProcessorWithLibrary p (48000.0, 256);
    auto& list = p->getParameterList();
    auto& sequencer = p->getSequencer();
    list.editorPageName = "strum";
    OwnedEditor<> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);
    pumpMessages (50);

    const auto slot = [&] (int k) { return &list.strumPatternSlots[(size_t) k]; };
    ASSERT_EQ (sequencer.getEditedPattern(), slot (0));

    // The slot has no host parameter: the audio thread selects it as a pattern key does. The
    // slot changes there; the pattern the grid shows and edits only on the message thread.
    oneBlock (*p, [&] { p->setParameterNotifying (313, 3.0f, true); });
    EXPECT_EQ (list.getParameterValue (313), 3.0f);
    EXPECT_EQ (sequencer.getEditedPattern(), slot (0));
    ASSERT_TRUE (pumpUntil ([&] { return sequencer.getEditedPattern() == slot (3); }));

    // Automated while the strum page paints its pattern grid.
    int paints = 0;
    automateWhile (*p, 300, [&] (int b) { p->setParameterNotifying (313, (float) (b % 8), true); },
                   [&]
                   {
                       snapshot (*editor);
                       ++paints;
                   });
    EXPECT_GT (paints, 0);
    EXPECT_TRUE (pumpUntil ([&] { return sequencer.getEditedPattern() == slot (299 % 8); }));
}

TEST (HostAutomationMessageState, OpenStringNotesReachTheRiffEditorOnTheMessageThread)
{
    ProcessorWithLibrary p (48000.0, 256);
    auto& list = p->getParameterList();
    auto& riffer = p->getRiffer();
    auto& module = p->getControlModule();
    list.editorPageName = "riff";
    OwnedEditor<> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);
    pumpMessages (50);
    ASSERT_EQ (riffer.getOpenStringPitch (0), 40);

    // The lowest string tuned down two semitones from the host: the control module plays
    // with it from that block on; the riff editor sees it through the message thread.
    oneBlock (*p, [&] { setFromHost (*p, 203, -2.0f); });
    EXPECT_EQ (module.getOpenStringNote (0), 38);
    EXPECT_EQ (riffer.getOpenStringPitch (0), 40);
    ASSERT_TRUE (pumpUntil ([&] { return riffer.getOpenStringPitch (0) == 38; }));

    // All six strings automated while the riff page paints its keyboard.
    int paints = 0;
    automateWhile (*p, 300, [&] (int b) { setFromHost (*p, 203 + b % 6, (float) -(b % 3)); },
                   [&]
                   {
                       snapshot (*editor);
                       ++paints;
                   });
    EXPECT_GT (paints, 0);

    // Each string's last value: the riff editor and the control module agree.
    EXPECT_TRUE (pumpUntil ([&]
    {
        for (int s = 0; s < 6; ++s)
            if (riffer.getOpenStringPitch (s) != module.getOpenStringNote (s))
                return false;
        return true;
    }));
    for (int s = 0; s < 6; ++s)
    {
        const int lastBlock = 294 + s;   // the last block that set string s
        EXPECT_EQ (riffer.getOpenStringPitch (s), standardTuning[(size_t) s] - lastBlock % 3) << s;
    }
}
