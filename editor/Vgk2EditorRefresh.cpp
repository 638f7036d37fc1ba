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
        case 5:
        case 19: if (auto* page = strumPage.get()) page->repaint(); break;
        case 7:
        case 21: if (auto* page = riffPage.get()) page->repaint(); break;
        case 11: setDialogsAlwaysOnTop (parameterList->dlgAlwaysOnTop); break;
        case 12: setTooltipsEnabled (! parameterList->tooltipsDisabled); break;
        case 14: refreshSoundingStrings(); break;
        case 15:
            repaintInstrumentBody();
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
        default: break;   // 0, 1, 6, 8, 9, 10, 13, 18: pages that are stand-ins for now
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

void Vgk2AudioProcessorEditor::showStroke (bool) {}

void Vgk2AudioProcessorEditor::followLastNoteWithPick() {}

void Vgk2AudioProcessorEditor::setTooltipsEnabled (bool on)
{
    tooltipWindow.setTipsEnabled (on);
    if (auto* window = sampleEditorWindow.get())
        window->getTooltipWindow().setTipsEnabled (on);
    if (auto* window = settingsWindow.get())
        window->getTooltipWindow().setTipsEnabled (on);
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
