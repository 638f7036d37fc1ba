/*
 * Builds the plug-in window, lays it out and routes events between the processor, the pages and
 * the user. The constructor creates the fixed children, opens the stored page and only then
 * registers for controller updates and instrument activity; the destructor cuts those links before
 * it destroys anything. `currentPage` and `previousPage` are plain pointers into the page slots.
 * Layout and painting depend on whether the Riffer page, which fills the window, is showing. The
 * scale and the display sizes feed the limits of the corner resizer.
 */
#include "editor/Vgk2AudioProcessorEditor.h"

#include "platform/FreedMemory.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "processor/Vgk2AudioProcessor.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace
{
constexpr int scalePercentages[] = { 50, 75, 100, 125, 150, 175, 200 };

float scaleOfIndex (int index)
{
    // An index outside the table is clamped: 9 reads the last entry and gives 2.0, -1 gives 0.5.
    return (float) scalePercentages[juce::jlimit (0, 6, index)] / 100.0f;
}

struct MenuEntry
{
    const char* label;
    const char* image;
};

// The order must match `MenuIndex`, because buttons, pages and page names are found by the same
// number.
constexpr MenuEntry menuEntries[7] = {
    { "Main", "MenuMain_png" },     { "Riffer", "MenuRiffer_png" },     { "Strummer", "MenuStrummer_png" },
    { "Tab", "MenuTab_png" },       { "FX", "MenuFX_png" },             { "Settings", "MenuSettings_png" },
    { "Editor", "MenuEdit_png" }
};
} // namespace

// On a 1920 by 1080 area with the right panel hidden, the maxima are 1670 and 972. At 1400 wide,
// 0.87 gives 1218, below the minimum, and the last step raises it to 1280. With no display
// reported the sizes count as 1280 and 748, and the previous maxima carry over unless they are
// below the minima.
EditorSizeLimits EditorSizeLimits::compute (int largestWidth, int largestHeight, bool rightPanelShown, EditorSizeLimits previous)
{
    const int w = juce::jmax (1280, largestWidth), h = juce::jmax (748, largestHeight);
    EditorSizeLimits limits = previous;
    limits.minWidth = rightPanelShown ? 1440 : 1280;
    if (limits.minWidth < w)
        limits.maxWidth = (int) (w * 0.87);
    limits.minHeight = 748;
    if (h > 748)
        limits.maxHeight = (int) (h * 0.9);
    // A maximum below the minimum would leave the resizer no size to take.
    limits.maxWidth = juce::jmax (limits.minWidth, limits.maxWidth);
    limits.maxHeight = juce::jmax (limits.minHeight, limits.maxHeight);
    return limits;
}

const char* Vgk2AudioProcessorEditor::pageName (int menuIndex)
{
    // These texts are compared with the stored page name, so a changed one no longer matches what
    // was saved and `openInitialPage` falls back to the main page. Settings and Editor open
    // windows, not pages, and give "main".
    static const char* const names[] = { "main", "riff", "strum", "tab", "fx" };
    return menuIndex >= 0 && menuIndex < 5 ? names[menuIndex] : "main";
}

//==============================================================================
Vgk2AudioProcessorEditor::Vgk2AudioProcessorEditor (Vgk2AudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      MultiParametersAutomationControl (p.getParameterList(), std::set<int> { params::capo, params::strumToggle }),
      processor (&p),
      parameterList (&p.getParameterList())
{
    using namespace vgk::res;
    animator = &juce::Desktop::getInstance().getAnimator();
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    processor->addChangeListener (this);
    // The riff browser, the save dialog and the bar's progress reach the riff player here.
    riffPresetLink = std::make_unique<RiffPresetLink> (processor->getRiffer());
    // A link that is already set is kept, which is why the destructor compares before it clears
    // the pointer.
    if (parameterList->riffPresetFace == nullptr)
        parameterList->riffPresetFace = riffPresetLink.get();

    backgroundImage = loadEmbeddedImage (GlobalBGVG01_png, GlobalBGVG01_pngSize);
    bodyImage = loadEmbeddedImage (VGKBody01_png, VGKBody01_pngSize);

    // Added first so that it lies behind the other children: its bounds start at the window's
    // corner and run under the menu row and the preset bar.
    addAndMakeVisible (instrumentView.emplace (*parameterList, processor, &processor->getController(), true));
    addAndMakeVisible (titleImage.emplace (loadEmbeddedImage (TitleVGK_png, TitleVGK_pngSize)));
    buildMenuRow();
    buildLibrarySelector();

    // Anything but the exact text "false" leaves OpenGL on. It is read before the page opens
    // because `openInitialPage` tests it.
    openGLEnabled = Vgk2AudioProcessor::readSetting ("info", "GLEnabled") != "false";
    openInitialPage();

    addAndMakeVisible (presetBar.emplace (*parameterList, &processor->getEngine(), processor));
    updateSizeLimits();
    cornerResizer = std::make_unique<CornerResizer> (this, &resizeLimits);
    addChildComponent (cornerResizer.get());

    auto* busy = spinner.emplace (0);
    busy->setAlwaysOnTop (true);
    addChildComponent (busy);

    animator->addChangeListener (this);
    tooltipWindow.setMillisecondsBeforeTipAppears (1000);
    tooltipWindow.setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    tooltipWindow.setOpaque (false);
    setTooltipsEnabled (! parameterList->tooltipsDisabled);

    // The size is set once the children exist, since `resized` places those it finds. The Riffer
    // page reopens at its stored size; the others get a height of 640, which is 330 plus the main
    // page's 310.
    if (currentPage != nullptr && currentPage == riffPage.get())
    {
        setSize (parameterList->riffPanelWidth, parameterList->riffPanelHeight);
        cornerResizer->setVisible (true);
    }
    else
    {
        setSize (1280, 640);
    }

    scale = scaleOfIndex (parameterList->scalingFactor);
    juce::Desktop::getInstance().setGlobalScaleFactor (scale);

    // The lambda holds a bare `this`, so the destructor must replace it with null before the
    // editor goes.
    processor->getController().setEditorRefresh ([this] (int flag) { handleUpdateFlag (flag); });

    // The riff progress and the output meter stop while nothing moves; activity wakes them.
    if (auto* bar = presetBar.get())
        if (auto* load = bar->getLoadButton())
            load->setStopsWhenStill (true);
    processor->addActivityListener (this);
}

// The meter and the rack are woken only while their page is current; the bar's progress is woken
// whatever the page.
void Vgk2AudioProcessorEditor::instrumentActive()
{
    if (auto* bar = presetBar.get())
        if (auto* load = bar->getLoadButton())
            load->wake();
    if (auto* page = mainPage.get(); page != nullptr && currentPage == page)
        if (auto* meter = page->getMeter())
            meter->wake();
    if (auto* page = effectsPage.get(); page != nullptr && currentPage == page)
        if (auto* rack = page->getPanel())
            rack->wakeDisplays();
}

Vgk2AudioProcessorEditor::~Vgk2AudioProcessorEditor()
{
    // First: no update may reach a half-destroyed editor.
    processor->removeActivityListener (this);
    processor->getController().setEditorRefresh (nullptr);
    stopTimer();
    animator->removeChangeListener (this);
    processor->removeChangeListener (this);
    cornerResizer.reset();
    setLookAndFeel (nullptr);

    spinner.reset();
    instrumentView.reset();
    // Running animations are cancelled before the windows are destroyed, so the shared animator
    // has no move left for them; `false` leaves them where they are.
    for (juce::Component* window : { (juce::Component*) sampleEditorWindow.get(), (juce::Component*) settingsWindow.get() })
        if (window != nullptr)
            animator->cancelAnimation (window, false);
    sampleEditorWindow.reset();
    settingsWindow.reset();
    endSettingsFade();
    // Cleared before the slots below destroy the pages these pointers refer to.
    currentPage = previousPage = nullptr;
    riffPage.reset();
    if (parameterList->riffPresetFace == riffPresetLink.get())
        parameterList->riffPresetFace = nullptr;
    effectsPage.reset();
    tabPage.reset();
    mainPage.reset();
    presetBar.reset();
    strumPage.reset();
    titleImage.reset();
    librarySelector.reset();
    menuButtons.destroyAll();

    // Once the host has finished taking the window down (and the OpenGL threads theirs), what
    // the editor freed goes back to the system: a host that opens and closes it all day does
    // not keep growing.
    juce::MessageManager::callAsync ([] { vgk::platform::returnFreedMemoryToSystem(); });
}

void Vgk2AudioProcessorEditor::buildMenuRow()
{
    for (int i = 0; i < 7; ++i)
    {
        int size = 0;
        const char* data = vgk::res::getNamedResource (menuEntries[i].image, size);
        // The icon says it all: no caption (the label is the tooltip and the component id).
        auto* button = menuButtons.emplaceBack (this, data, size, nullptr, -1, 0, juce::String());
        // The id stays untranslated while the tooltip follows the language, so a lookup by id does
        // not depend on it.
        button->setComponentID (menuEntries[i].label);
        // The five page buttons share a radio group, so lighting one puts out the others; the two
        // tool window buttons stay outside it and leave the page's button lit.
        if (i < 5)
            button->setRadioGroupId (1);
        button->setTooltip (juce::translate (menuEntries[i].label));
        addAndMakeVisible (button);
    }
}

void Vgk2AudioProcessorEditor::buildLibrarySelector()
{
    using namespace vgk::res;
    // The order must be that of the parts in `LocalAppInfo`, since `showLoadedLibrary` selects an
    // entry by part index.
    std::vector<VTPopupImageIndexButton::Entry> entries {
        { juce::translate ("LibFinger"), loadEmbeddedImage (MenuLibraryFinger01_png, MenuLibraryFinger01_pngSize) },
        { juce::translate ("LibStrum"), loadEmbeddedImage (MenuLibraryStrum01_png, MenuLibraryStrum01_pngSize) },
        { juce::translate ("LibPick"), loadEmbeddedImage (MenuLibraryPick01_png, MenuLibraryPick01_pngSize) }
    };
    auto* selector = librarySelector.emplace (this, entries);
    addAndMakeVisible (selector);
    selector->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    selector->setTooltip (juce::translate ("DB"));
    showLoadedLibrary();
}

void Vgk2AudioProcessorEditor::showLoadedLibrary()
{
    const auto& info = LocalAppInfo::getInstance();
    const auto loaded = processor->getEngine().getName();
    for (int i = 0; i < info.getPartCount(); ++i)
    {
        if (loaded == juce::String (info.getPartId (i)))
        {
            librarySelector->setIndex (i);
            return;
        }
    }
}

void Vgk2AudioProcessorEditor::openInitialPage()
{
    int index = -1;
    for (int i = 0; i < 5; ++i)
        if (parameterList->editorPageName == pageName (i))
            index = i;

    // A stored name of no page would leave the editor without one: open the main page.
    if (index < 0)
    {
        index = mainButton;
        parameterList->editorPageName = pageName (index);
    }

    currentPage = buildPage (index);
    // Lit without notification, so that `buttonClicked` does not run a page switch on top of this
    // one.
    menuButtons.element (index)->setToggleState (true, juce::dontSendNotification);
    // The Riffer page covers the window, so the instrument view is hidden; the other pages start
    // at y 330.
    if (index == rifferButton)
        instrumentView->setVisible (false);
    else
        currentPage->setTopLeftPosition (0, 330);
    if (index == fxButton && openGLEnabled)
        startTimer (300);
    currentPage->setVisible (true);
    previousPage = nullptr;
}

//==============================================================================
void Vgk2AudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    for (int i = 0; i < 7; ++i)
        if (auto* button = menuButtons.element (i))
            button->setBounds (10 + 47 * i, 11, 27, 27);
    if (auto* selector = librarySelector.get())
        selector->setBounds (339, 11, 44, 27);
    if (auto* bar = presetBar.get())
        bar->setBounds ((w - 312) / 2, 11, 312, 26);
    if (auto* title = titleImage.get())
        title->setTopLeftPosition (500, 53);
    // Under another parent these bounds would be read in that parent's coordinates, so the view is
    // then left alone.
    if (auto* view = instrumentView.get(); view != nullptr && view->getParentComponent() == this)
        view->setBounds (0, 0, 1280, 532);
    if (auto* page = mainPage.get())
        page->setBounds (0, 330, 1280, 310);
    for (juce::Component* page : { (juce::Component*) strumPage.get(), (juce::Component*) tabPage.get(), (juce::Component*) effectsPage.get() })
        if (page != nullptr)
            page->setTopLeftPosition (0, 330);
    // The size is recorded only while the Riffer page is visible; otherwise the fixed size of the
    // other pages would overwrite the one the constructor restores.
    if (auto* riff = riffPage.get(); riff != nullptr && riff->isVisible())
    {
        riff->setBounds (0, 0, w, h);
        parameterList->riffPanelWidth = w;
        parameterList->riffPanelHeight = h;
    }
    if (auto* busy = spinner.get())
        busy->setBounds ((w - 50) / 2, 167, 50, 50);
    if (cornerResizer != nullptr)
        cornerResizer->setBounds (w - 26, h - 26, 26, 26);
}

void Vgk2AudioProcessorEditor::paint (juce::Graphics& g)
{
    if (riffPage.get() != nullptr && currentPage == riffPage.get())
        return;
    drawImageAtHalfScale (g, 0, 0, backgroundImage);
}

// Text ending at 125 keeps the banner 60 high. At 140 the bottom would be 150, so it is raised to
// 170 and the height is 85; at 200 the bottom is 210 and the height 125.
juce::Rectangle<int> Vgk2AudioProcessorEditor::loadBannerBounds (int textBottom)
{
    // A banner that grows past the short one covers the row of the hand window's marks above
    // the neck (down to y 165) whole, never cut through its circle and number.
    constexpr int top = 85, shortBottom = top + 60, marksBottom = 170;
    int bottom = juce::jmax (shortBottom, textBottom + 10);
    if (bottom > shortBottom)
        bottom = juce::jmax (bottom, marksBottom);
    return { 290, top, 650, bottom - top };
}

void Vgk2AudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (auto* riff = riffPage.get(); riff != nullptr && riff->isVisible())
        return;
    if (processor->isThreadRunning())
        return;
    const auto problem = processor->getLoadProblem();
    if (processor->getLoadStatusText() == "Success" && ! problem.exists())
        return;

    const auto font = getTextFont().withHeight (16.0f);
    // The sentence once, then what went wrong in the musician's words, both translated.
    const auto message = problem.bannerText();

    // The banner is 60 high for the short message; a longer one with its detail (a path,
    // say) grows it downwards so no line is left on the bare page.
    juce::GlyphArrangement lines;
    lines.addJustifiedText (fontForText (message, font), message, 290.0f, 105.0f, 440.0f,
                            juce::Justification (33), 2.0f);
    // The text is laid out before anything is painted because its height decides the banner's.
    // Rounding up keeps a last partial pixel row inside.
    const int textBottom = (int) std::ceil (lines.getBoundingBox (0, -1, true).getBottom());
    const auto banner = loadBannerBounds (textBottom);
    {
        // The red tints the page's ground, not the guitar's marks under it (the hand window's
        // circle and number would show between the words).
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (banner);
        drawImageAtHalfScale (g, 0, 0, backgroundImage);
    }
    g.setColour (juce::Colour (0x99980000));
    g.fillRect (banner);
    g.setColour (juce::Colours::white);
    lines.draw (g);
}

bool Vgk2AudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code != 'S' && code != 's')
        return false;
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() || mods.isCtrlDown())
        saveAll (mods.isShiftDown());
    // S without Ctrl or Command saves nothing but still counts as handled, so the key goes no
    // further.
    return true;
}

void Vgk2AudioProcessorEditor::saveAll (bool asNew)
{
    if (auto* bar = presetBar.get())
    {
        if (asNew)
            bar->savePresetAs();
        else
            bar->savePreset();
    }
    // The page exists only after its first use, so a riff is saved only once the Riffer page has
    // been built, though it need not be the current page.
    if (auto* page = riffPage.get())
    {
        if (asNew)
            page->showRiffSaveWindow();
        else
            page->saveRiff();
    }
}

void Vgk2AudioProcessorEditor::setScaleFactor (float hostScale)
{
    // The user's scale and the host's multiply: 150 percent with a host factor of 2 gives 3.0.
    scale = scaleOfIndex (parameterList->scalingFactor) * hostScale;
    juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    if (auto* view = instrumentView.get())
        view->getNoteLabel()->setScale (scale);
    // Display areas are in logical pixels, which the global scale changes, so the limits are
    // worked out after it is set.
    updateSizeLimits();
}

void Vgk2AudioProcessorEditor::updateSizeLimits()
{
    int largestWidth = 0, largestHeight = 0;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        // Width and height are maximised separately and can come from different displays: 2560 by
        // 1440 beside 1080 by 1920 gives 2560 by 1920.
        largestWidth = juce::jmax (largestWidth, display.userArea.getWidth());
        largestHeight = juce::jmax (largestHeight, display.userArea.getHeight());
    }
    // Read back from the constrainer so that `compute` can keep an old maximum. The fields here
    // are both widths, then both heights, while `setSizeLimits` takes both minima first.
    EditorSizeLimits previous { resizeLimits.getMinimumWidth(), resizeLimits.getMaximumWidth(),
                                resizeLimits.getMinimumHeight(), resizeLimits.getMaximumHeight() };
    const auto limits = EditorSizeLimits::compute (largestWidth, largestHeight, parameterList->riffRightPanelVisible, previous);
    resizeLimits.setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
}

//==============================================================================
void Vgk2AudioProcessorEditor::visibilityChanged()
{
    if (isVisible() && processor->isThreadRunning())
        showSpinner();
}

void Vgk2AudioProcessorEditor::showSpinner()
{
    if (auto* busy = spinner.get())
        busy->setVisible (true);
    // Disabling the editor disables its children too, so the strum grid's `isEnabled` tests refuse
    // edits while the spinner shows.
    setEnabled (false);
}

void Vgk2AudioProcessorEditor::hideSpinner()
{
    if (auto* busy = spinner.get())
        busy->setVisible (false);
    setEnabled (true);
}

void Vgk2AudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == processor)
    {
        if (isVisible())
        {
            hideSpinner();
            repaint();
        }
        return;
    }
    if (source == animator)
    {
        // The desktop's animator is shared and reports starts as well as ends, for any component,
        // so each of the editor's own animations is tested for having stopped.
        if (previousPage != nullptr && ! animator->isAnimating (previousPage))
        {
            previousPage->setVisible (false);
            previousPage = nullptr;
        }
        if (settingsFade != nullptr && ! animator->isAnimating (settingsFade.get()))
            endSettingsFade();
        return;
    }
    if (settingsWindow.get() != nullptr && source == settingsWindow.get())
    {
        // Return right after this: closing destroys the window that sent the message, so `source`
        // must not be used again.
        closeSettingsWindow (false);
        return;
    }
    if (sampleEditorWindow.get() != nullptr && source == sampleEditorWindow.get())
        closeSampleEditorWindow();
}

void Vgk2AudioProcessorEditor::parameterChanged (int index)
{
    if (index == params::strumToggle)
    {
        const bool strumOn = parameterList->getParameterValue (params::strumToggle) > 0.5f;
        if (auto* page = mainPage.get())
            page->updateArticulationButtons();
        if (auto* view = instrumentView.get())
            view->setPickVisible (strumOn);
    }
    else if (index == params::capo)
    {
        // The cast drops any fraction, so the display gets a whole fret.
        setCapoDisplay ((int) parameterList->getParameterValue (params::capo));
    }
}
