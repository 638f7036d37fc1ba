// What each update flag of the plug-in controller does to the editor, and the small
// operations they use. The controller calls handleUpdateFlag on the message thread, in flag
// order, only while this editor is the processor's active one.

#include "editor/Vgk2AudioProcessorEditor.h"

#include "processor/Vgk2AudioProcessor.h"

void Vgk2AudioProcessorEditor::handleUpdateFlag (int flag)
{
    switch (flag)
    {
        case 2:  showStroke (true); break;
        case 3:  showStroke (false); break;
        case 4:  followLastNoteWithPick(); break;
        case 0:
            if (auto* page = strumPage.get())
                page->followHostTempo();
            if (auto* page = riffPage.get())
                page->updateTempoControls();
            if (auto* fx = effectsPage.get())
                fx->getPanel()->updateTempoDisplay();
            break;
        case 5:  if (auto* page = strumPage.get()) page->repaintGrid(); break;
        case 19: if (auto* page = strumPage.get()) page->updatePatternInfo(); break;
        case 7:  if (auto* page = riffPage.get()) page->updateFromRiff(); break;
        case 21: if (auto* page = riffPage.get()) page->repaint(); break;
        case 11: setDialogsAlwaysOnTop (parameterList->dlgAlwaysOnTop); break;
        case 12: setTooltipsEnabled (! parameterList->tooltipsDisabled); break;
        case 13:
            if (auto* window = sampleEditorWindow.get())
                window->getEditor().showSample (processor->getEngine().getLastSpecialZone());
            break;
        case 14: refreshSoundingStrings(); break;
        case 1:
            if (auto* page = mainPage.get())
                if (auto* keys = page->getKeyboardViewport())
                    keys->reloadSkin();
            break;
        case 8:  if (auto* page = mainPage.get()) page->updatePlayControls(); break;
        case 15:
            processor->getController().updateKeyboardColourMode();
            if (auto* page = mainPage.get())
                page->updateArticulationButtons();
            repaintInstrumentBody();
            break;
        case 18:
            processor->getController().updateKeyboardColourMode();
            if (auto* page = mainPage.get())
                page->repaintKeyboard();
            break;
        case 16: repaintInstrumentBody(); break;
        case 17: updateStringMarkers(); break;
        case 20:
            if (auto* window = settingsWindow.get())
                window->repaint();
            // The part has changed: the sample editor's rows belong to the old one.
            closeSampleEditorWindow();
            showLoadedLibrary();
            repaint();
            break;
        case 9:  if (auto* page = tabPage.get()) page->followPlayPosition(); break;
        case 10: if (auto* page = tabPage.get()) page->refreshAfterLoad(); break;
        default: break;   // 6: nothing
    }
}

void Vgk2AudioProcessorEditor::repaintInstrumentBody()
{
    if (auto* view = instrumentView.get())
        view->repaint();
}

void Vgk2AudioProcessorEditor::setStringActive (int string, bool on)
{
    if (string < 0 || string > 5)
        return;
    if (auto* view = instrumentView.get())
        view->setStringActive (string, on);
}

void Vgk2AudioProcessorEditor::refreshSoundingStrings()
{
    const auto& module = processor->getControlModule();
    for (int s = 0; s < 6; ++s)
        setStringActive (s, false);
    for (int s = 0; s < 6; ++s)
    {
        bool sounding = false;
        for (int f = 0; f < 21 && ! sounding; ++f)
            sounding = module.getFretCell (s, f).lit;
        if (sounding)
            setStringActive (s, true);
    }
    if (auto* view = instrumentView.get())
        view->repaintFretboard();
}

VTPick* Vgk2AudioProcessorEditor::getVisiblePick()
{
    auto* view = instrumentView.get();
    return view != nullptr ? view->getPick() : nullptr;
}

void Vgk2AudioProcessorEditor::showStroke (bool down)
{
    auto* pick = getVisiblePick();
    if (pick == nullptr)
        return;
    const int duration = VTPick::strokeDuration ((int) parameterList->getParameterValue (19),
                                                 (int) parameterList->getParameterValue (18));
    if (down)
        pick->animateToTop (duration);
    else
        pick->animateToBottom (duration);
}

void Vgk2AudioProcessorEditor::followLastNoteWithPick()
{
    auto* pick = getVisiblePick();
    if (pick == nullptr)
        return;
    const auto& module = processor->getControlModule();
    const auto now = juce::Time::getMillisecondCounter();
    int latestString = -1;
    std::uint32_t latestAge = 60000;
    for (int s = 0; s < 6; ++s)
    {
        for (int f = 0; f < 21; ++f)
        {
            const auto& cell = module.getFretCell (s, f);
            if (! cell.lit)
                continue;
            const std::uint32_t age = now - cell.litAtMs;   // wraps like the counter
            if (age < latestAge)
            {
                latestAge = age;
                latestString = s;
            }
        }
    }
    if (latestString >= 0)
        pick->setPosition (latestString);
}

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
