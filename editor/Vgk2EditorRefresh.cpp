// What each update flag of the plug-in controller does to the editor, and the small
// operations they use. The controller calls handleUpdateFlag on the message thread, in flag
// order, only while this editor is the processor's active one.

#include "editor/Vgk2AudioProcessorEditor.h"

#include "platform/ThreadRole.h"
#include "parameters/ParameterIds.h"
#include "processor/Vgk2AudioProcessor.h"

// Routes each controller flag to the pages, windows and instrument view that display the changed
// value. Pages and tool windows may not exist yet, so each is looked up and skipped when absent.
// The string and pick helpers read the control module's lit fret cells afresh instead of keeping a
// history of notes.
void Vgk2AudioProcessorEditor::handleUpdateFlag (int flag)
{
    VGK_EXPECT_MESSAGE_THREAD();
    switch (flag)
    {
        case updates::strokeDown: showStroke (true); break;
        case updates::strokeUp: showStroke (false); break;
        case updates::pickFollowsNote: followLastNoteWithPick(); break;
        case updates::hostTempo:
            // Three pages can display the tempo and several may have been built, so each is
            // updated independently, whether or not it is the visible one.
            if (auto* page = strumPage.get())
                page->followHostTempo();
            if (auto* page = riffPage.get())
                page->updateTempoControls();
            if (auto* fx = effectsPage.get())
                fx->getPanel()->updateTempoDisplay();
            break;
        case updates::patternGrid: if (auto* page = strumPage.get()) page->repaintGrid(); break;
        case updates::patternInfo: if (auto* page = strumPage.get()) page->updatePatternInfo(); break;
        case updates::riffChanged: if (auto* page = riffPage.get()) page->updateFromRiff(); break;
        case updates::riffRepaint: if (auto* page = riffPage.get()) page->repaint(); break;
        case updates::dialogsOnTop: setDialogsAlwaysOnTop (parameterList->dlgAlwaysOnTop); break;
        case updates::tooltips: setTooltipsEnabled (! parameterList->tooltipsDisabled); break;
        case updates::sampleZone:
            if (auto* window = sampleEditorWindow.get())
                window->getEditor().showSample (processor->getEngine().getLastSpecialZone());
            break;
        case updates::soundingStrings: refreshSoundingStrings(); break;
        case updates::keyboardSkin:
            if (auto* page = mainPage.get())
                if (auto* keys = page->getKeyboardViewport())
                    keys->reloadSkin();
            break;
        case updates::playControls: if (auto* page = mainPage.get()) page->updatePlayControls(); break;
        case updates::articulations:
            // The colour mode is updated before anything is redrawn, so the repaint uses the new
            // mode. It runs even when the main page has not been built.
            processor->getController().updateKeyboardColourMode();
            if (auto* page = mainPage.get())
                page->updateArticulationButtons();
            repaintInstrumentBody();
            break;
        case updates::keyColours:
            processor->getController().updateKeyboardColourMode();
            if (auto* page = mainPage.get())
                page->repaintKeyboard();
            break;
        case updates::instrumentBody: repaintInstrumentBody(); break;
        case updates::stringMarkers: updateStringMarkers(); break;
        case updates::partChanged:
            if (auto* window = settingsWindow.get())
                window->repaint();
            // The part has changed: the sample editor's rows belong to the old one.
            closeSampleEditorWindow();
            showLoadedLibrary();
            repaint();
            break;
        case updates::tabPlayPosition: if (auto* page = tabPage.get()) page->followPlayPosition(); break;
        case updates::tabLoaded: if (auto* page = tabPage.get()) page->refreshAfterLoad(); break;
        default: break;   // 6 refreshes nothing
    }
}

void Vgk2AudioProcessorEditor::repaintInstrumentBody()
{
    if (auto* view = instrumentView.get())
        view->repaint();
}

// Strings are numbered 0 to 5; any other number is ignored here, so callers need not check it.
void Vgk2AudioProcessorEditor::setStringActive (int string, bool on)
{
    if (string < 0 || string > 5)
        return;
    if (auto* view = instrumentView.get())
        view->setStringActive (string, on);
}

// Rebuilds the display from the current cells: every string is switched off, then those with a lit
// fret are switched on. A string whose notes have ended therefore goes dark without needing an
// event of its own.
void Vgk2AudioProcessorEditor::refreshSoundingStrings()
{
    const auto& module = processor->getControlModule();
    for (int s = 0; s < 6; ++s)
        setStringActive (s, false);
    for (int s = 0; s < 6; ++s)
    {
        bool sounding = false;
        // Stops at the first lit fret, since one is enough: with frets 5 and 9 lit on a string,
        // the scan ends at 5.
        for (int f = 0; f < 21 && ! sounding; ++f)
            sounding = module.getFretCell (s, f).lit;
        if (sounding)
            setStringActive (s, true);
    }
    // One repaint after all six strings are settled covers the whole update.
    if (auto* view = instrumentView.get())
        view->repaintFretboard();
}

// Null when there is no instrument view or the view has no pick; both pick methods then do
// nothing.
VTPick* Vgk2AudioProcessorEditor::getVisiblePick()
{
    auto* view = instrumentView.get();
    return view != nullptr ? view->getPick() : nullptr;
}

// Moves the pick for one stroke, to the top for a down stroke and to the bottom for an up stroke,
// over a time worked out from the strum time and its mode.
void Vgk2AudioProcessorEditor::showStroke (bool down)
{
    auto* pick = getVisiblePick();
    if (pick == nullptr)
        return;
    const int duration = VTPick::strokeDuration ((int) parameterList->getParameterValue (params::strumTime),
                                                 (int) parameterList->getParameterValue (params::strumTimeMode));
    if (down)
        pick->animateToTop (duration);
    else
        pick->animateToBottom (duration);
}

// Puts the pick on the string whose lit cell is youngest. With now at 10000, a cell lit at 9200 on
// string 1 has age 800 and one lit at 9700 on string 4 has age 300, so string 4 wins.
void Vgk2AudioProcessorEditor::followLastNoteWithPick()
{
    auto* pick = getVisiblePick();
    if (pick == nullptr)
        return;
    const auto& module = processor->getControlModule();
    const auto now = juce::Time::getMillisecondCounter();
    int latestString = -1;
    // The starting value is also a limit: a cell lit 60000 ms ago or longer never counts as the
    // latest note.
    std::uint32_t latestAge = 60000;
    for (int s = 0; s < 6; ++s)
    {
        for (int f = 0; f < 21; ++f)
        {
            const auto& cell = module.getFretCell (s, f);
            if (! cell.lit)
                continue;
            // Unsigned subtraction stays right when the millisecond counter passes its 32-bit end:
            // a note lit at 4294967200 and read at 50 has age 146.
            const std::uint32_t age = now - cell.litAtMs;   // wraps like the counter
            // Strictly less, so of two cells with equal age the first one scanned, on the lower
            // string, is kept.
            if (age < latestAge)
            {
                latestAge = age;
                latestString = s;
            }
        }
    }
    // With no recent lit cell the pick stays where it is.
    if (latestString >= 0)
        pick->setPosition (latestString);
}

// Reaches only what exists now. Windows and the effects page created later read tooltipsDisabled
// themselves when they are set up.
void Vgk2AudioProcessorEditor::setTooltipsEnabled (bool on)
{
    tooltipWindow.setTipsEnabled (on);
    if (auto* window = sampleEditorWindow.get())
        window->getTooltipWindow().setTipsEnabled (on);
    if (auto* window = settingsWindow.get())
        window->getTooltipWindow().setTipsEnabled (on);
    if (auto* fx = effectsPage.get())
        fx->getPanel()->setTooltipsEnabled (on);
}

void Vgk2AudioProcessorEditor::updateStringMarkers()
{
    if (auto* view = instrumentView.get())
        view->updateStringMarker();
}

// Covers windows already open; showToolWindow applies the same setting to one opened later.
void Vgk2AudioProcessorEditor::setDialogsAlwaysOnTop (bool on)
{
    if (auto* window = settingsWindow.get())
        window->setAlwaysOnTop (on);
    if (auto* window = sampleEditorWindow.get())
        window->setAlwaysOnTop (on);
}

void Vgk2AudioProcessorEditor::setCapoDisplay (int fret)
{
    if (auto* view = instrumentView.get())
        view->setFretboardCapo (fret);
}
