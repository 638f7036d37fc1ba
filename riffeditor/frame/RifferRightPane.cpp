/*
 * Builds three pages and their image toggles and keeps one of each showing. A click arrives in
 * buttonClicked, which writes the choice through the lent index and calls showPage; the
 * constructor calls showPage too, so a rebuilt pane opens on the stored page. Which page is shown
 * is read back from the pages' visibility, not from the index. The follow timer of the MIDI tools
 * is tied to the pane's own visibility, not to the page chosen.
 */
#include "riffeditor/frame/RifferRightPane.h"

#include "resources/VGKResources.h"
#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"

namespace
{
const juce::Colour paneColour { 0xff282828 };
}

// With a null index the pointer refers to the pane's own member, so later code can dereference
// pageIndex without a check. Each hook is moved out of the by-value struct into the page that uses
// it.
RifferRightPane::RifferRightPane (int* index, VTRiffer& riffer, SortedSelectedElements& selection,
                                  RifferRightPaneHooks hooks, const int* insertPosition, RifferOptionValues optionValues)
    : pageIndex (index != nullptr ? index : &ownPageIndex)
{
    historyButton = makeButton (vgk::res::RiffSwitchHistory_png, vgk::res::RiffSwitchHistory_pngSize, "__riffHistBtn");
    history = std::make_unique<HistoryPanel> (riffer.getEditModel(), std::move (hooks.onHistoryChanged));
    addChildComponent (*history);

    midiButton = makeButton (vgk::res::RiffSwitchMIDI_png, vgk::res::RiffSwitchMIDI_pngSize, "__riffMidiBtn");
    midiTools = std::make_unique<MidiPanel> (riffer, selection, std::move (hooks.onToolApplied),
                                             std::move (hooks.onMeasuresChanged), std::move (hooks.quantizeWithSwing),
                                             std::move (hooks.onDiceApplied), std::move (hooks.chordBlockAtCursor),
                                             insertPosition);
    addChildComponent (*midiTools);

    optionsButton = makeButton (vgk::res::RiffSwitchSettings_png, vgk::res::RiffSwitchSettings_pngSize, "__riffOptBtn");
    options = std::make_unique<RifferOptionPanel> (riffer, optionValues);
    addChildComponent (*options);

    // Comes last because showPage touches all three buttons and pages. A stored index of 3 matches
    // none of them, so every toggle goes off and no page shows.
    showPage (*pageIndex);
    setOpaque (true);
    // The pane itself lets clicks through, while its buttons and pages still receive theirs.
    setInterceptsMouseClicks (false, true);
}

RifferRightPane::~RifferRightPane()
{
    // Runs while the buttons still exist; the members are destroyed only after this body.
    for (auto* button : { historyButton.get(), midiButton.get(), optionsButton.get() })
        button->removeListener (this);
}

std::unique_ptr<VTStateButton> RifferRightPane::makeButton (const void* imageData, int imageSize, const char* tooltipKey)
{
    // No caption: the image says it all, the tooltip names the page.
    auto button = std::make_unique<VTStateButton> (this, imageData, imageSize, nullptr, -1, 0, juce::String());
    // The name is the untranslated key, so it stays the same in every interface language.
    button->setName (tooltipKey);
    button->setTooltip (juce::translate (tooltipKey));
    addAndMakeVisible (*button);
    return button;
}

// Out-of-range pages are clamped, -1 to history and 7 to options, so the reference is valid once
// the constructor has made all three buttons. getPage returns null for such indexes instead.
VTStateButton& RifferRightPane::getButton (int page) const
{
    VTStateButton* buttons[] = { historyButton.get(), midiButton.get(), optionsButton.get() };
    return *buttons[juce::jlimit (0, numPages - 1, page)];
}

juce::Component* RifferRightPane::getPage (int page) const
{
    juce::Component* pages[] = { history.get(), midiTools.get(), options.get() };
    return page >= 0 && page < numPages ? pages[page] : nullptr;
}

int RifferRightPane::getShownPage() const
{
    for (int page = 0; page < numPages; ++page)
        if (getPage (page)->isVisible())
            return page;
    return -1;
}

void RifferRightPane::showPage (int page)
{
    for (int other = 0; other < numPages; ++other)
    {
        // Silent, so that setting the toggles does not come back through buttonClicked.
        getButton (other).setToggleState (other == page, juce::dontSendNotification);
        getPage (other)->setVisible (other == page);
    }
}

void RifferRightPane::visibilityChanged()
{
    if (isVisible())
        midiTools->startFollowTimer();
    else
        midiTools->stopFollowTimer();
}

void RifferRightPane::refreshOptions()
{
    options->refreshMetronomeControls();
}

//==============================================================================
void RifferRightPane::buttonClicked (juce::Button* button)
{
    // Stays -1 for a button that is not one of the three, which is then ignored.
    int clicked = -1;
    for (int page = 0; page < numPages; ++page)
        if (button == &getButton (page))
            clicked = page;
    if (clicked < 0)
        return;

    // Radio behaviour: the toggle of the page already shown stays on.
    if (! button->getToggleState())
    {
        button->setToggleState (true, juce::dontSendNotification);
        return;
    }
    *pageIndex = clicked;
    showPage (clicked);
}

void RifferRightPane::resized()
{
    for (int page = 0; page < numPages; ++page)
    {
        // The toggles start at x = 5, 36 and 67. The pages start at y = 41, leaving row 40 free
        // for the separator.
        getButton (page).setBounds (buttonGap + page * (buttonSize + buttonGap), 7, buttonSize, buttonSize);
        getPage (page)->setBounds (0, barHeight + 1, getWidth(), getHeight() - barHeight - 1);
    }
}

void RifferRightPane::paint (juce::Graphics& g)
{
    // The two fills skip row 40. The pane is opaque, so paintOverChildren has to cover that row
    // with its black line.
    g.setColour (paneColour);
    g.fillRect (0, 0, getWidth(), barHeight);
    g.fillRect (0, barHeight + 1, getWidth(), getHeight() - barHeight - 1);
}

void RifferRightPane::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, barHeight, getWidth(), 1);
}

void RifferRightPane::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The event is converted to the page's own coordinates before it is handed on. With the
    // options page shown nothing matches and the wheel event ends here.
    for (int page : { historyPage, midiToolsPage })
        if (auto* shown = getPage (page); shown != nullptr && shown->isVisible())
        {
            shown->mouseWheelMove (e.getEventRelativeTo (shown), wheel);
            return;
        }
}
