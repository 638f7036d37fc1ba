/*
 * Holds the four effect editors in one panel, shows one at a time and draws it in software or
 * through OpenGL. A tab click swaps the visible editor on the message thread and then stores the
 * new page index in the effects module, where the render thread reads it for its next frame. The
 * wrapper around the rack watches its chain of parents and has the editors check again whether
 * their displays may run, because JUCE tells a component only about changes to its own visibility.
 * Teardown depends on order: rendering stops before the pages are destroyed.
 */
#include "fxui/VTFXPanelV1.h"

#include "fx/VTFxModuleV1.h"
#include "fxui/FxPageCaptions.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/PageCaption.h"
#include "widgets/VTLookAndFeelV1.h"

#include <algorithm>

using namespace juce::gl;

namespace
{
// The tooltip is kept as an untranslated key; the constructor translates it when it builds the
// tab.
struct TabEntry
{
    const char* tooltip;
    const char* image;
    int size;
};

// Entries stand in the order of the Page enum, because the index of a tab is also the index of its
// page. Changing one order without the other would make tabs open the wrong editor.
const std::array<TabEntry, VTFXPanelV1::numPages>& tabEntries()
{
    namespace res = vgk::res;
    static const std::array<TabEntry, VTFXPanelV1::numPages> entries { {
        { "Compressor", res::FXMenuComp_png, res::FXMenuComp_pngSize },
        { "EQ", res::FXMenuEQ_png, res::FXMenuEQ_pngSize },
        { "Echo", res::FXMenuDelay_png, res::FXMenuDelay_pngSize },
        { "Reverb", res::FXMenuReverb_png, res::FXMenuReverb_pngSize },
    } };
    return entries;
}

// Top edges in page order. The tabs are 35 high, so the first covers 52 to 87 and the second
// starts at 107.
constexpr int tabY[VTFXPanelV1::numPages] = { 52, 107, 162, 218 };
} // namespace

// Builds the editors hidden, then the tabs, and only at the end shows the page the module
// remembers, so nothing is on show before all its parts exist.
VTFXPanelV1::VTFXPanelV1 (VTPluginExtAPI* ext, VQGParameterList* list, const juce::Image& background)
    : OpenGLComponent (juce::Image()), processor (ext), parameters (list),
      module (list != nullptr ? list->fxModule : nullptr)
{
    jassert (processor != nullptr && parameters != nullptr && module != nullptr);
    // Listening to nested children as well is what brings mouse moves over the editors to the
    // tooltip code below.
    addMouseListener (this, true);
    setLookAndFeel (&VTLookAndFeelV1::getInstance());

    // Backgrounds are drawn at twice the layout size: 2560 x 620 gives a view of 1280 x 310.
    const juce::Rectangle<int> view (0, 0, background.getWidth() / 2, background.getHeight() / 2);

    namespace res = vgk::res;
    // The art is kept after construction because setOverlayImage composes every page again from
    // it.
    moduleArt[compressorPage] = loadEmbeddedImage (res::FXBGCompressor_png, res::FXBGCompressor_pngSize);
    moduleArt[echoPage] = loadEmbeddedImage (res::FXBGEcho_png, res::FXBGEcho_pngSize);
    moduleArt[equaliserPage] = loadEmbeddedImage (res::FXBGEQ_png, res::FXBGEQ_pngSize);
    moduleArt[reverbPage] = loadEmbeddedImage (res::FXBGReverb_png, res::FXBGReverb_pngSize);

    compressor.emplace (*processor, *parameters, composePage (background, moduleArt[compressorPage]), &getContext(), view);
    echo.emplace (*processor, *parameters, composePage (background, moduleArt[echoPage]), &getContext(), view);
    equaliser.emplace (*processor, *parameters, composePage (background, moduleArt[equaliserPage]), &getContext(), view);
    // The reverb editor gets neither context nor view size, since it paints itself in software.
    reverb.emplace (*processor, *parameters, composePage (background, moduleArt[reverbPage]));

    // Added without being made visible; showPage shows just one and relies on the others being
    // hidden.
    for (juce::Component* page : { (juce::Component*) compressor.get(), (juce::Component*) echo.get(),
                                   (juce::Component*) equaliser.get(), (juce::Component*) reverb.get() })
        addChildComponent (page);

    for (int i = 0; i < numPages; ++i)
    {
        const auto& entry = tabEntries()[(size_t) i];
        auto* tab = tabs.emplaceBack (this, entry.image, entry.size);
        tab->setTooltip (juce::translate (entry.tooltip));
    }

    // These three must match the editors glEditor returns; the reverb page is in neither.
    addGLChild (compressor.get());
    addGLChild (equaliser.get());
    addGLChild (echo.get());

    for (int i = 0; i < numPages; ++i)
        addAndMakeVisible (tabs.element (i));

    // Lets the equaliser page's timer read spectra; while this is false, its tick serves only the
    // meter.
    module->getEqualiser().spectrumEnabled = true;
    showPage (module->shownEditor.load (std::memory_order_relaxed));
}

VTFXPanelV1::~VTFXPanelV1()
{
    // Never leave a context rendering into pages that are going away.
    if (getContext().isAttached())
        getContext().detach();
    removeMouseListener (this);
    // The tooltip window was created with the rack as its parent, so it goes while the rack is
    // still whole.
    tooltipWindow.reset();
    tabs.destroyAll();
    // Cleared before the editors go, as it points at one of them without owning it.
    currentView = nullptr;
    reverb.reset();
    equaliser.reset();
    echo.reset();
    compressor.reset();
    setLookAndFeel (nullptr);
}

// Returns an image of its own for each page. A juce::Image is a shared handle, so without
// createCopy the art of one effect would be drawn into the background used by all. An invalid
// background gives a transparent 2560 x 620 page; art is drawn unscaled from the top left corner,
// and invalid art leaves the ground as it is.
juce::Image VTFXPanelV1::composePage (const juce::Image& background, const juce::Image& art) const
{
    auto page = background.isValid() ? background.createCopy() : juce::Image (juce::Image::ARGB, 2560, 620, true);
    if (art.isValid())
    {
        juce::Graphics g (page);
        g.drawImageTransformed (art, juce::AffineTransform());
    }
    return page;
}

void VTFXPanelV1::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the editor on show, in its coordinates (it fills the rack): the art under
    // it carries no words, so every language and both render paths show the same captions.
    const int page = module->shownEditor.load (std::memory_order_relaxed);
    auto* editor = getModuleEditor (page);
    // The stored index still names a page after hideAllModuleEditors, so visibility has to be
    // checked as well.
    if (editor == nullptr || ! editor->isVisible())
        return;
    vgk::captions::drawSheet (g, *editor, vgk::fxcaptions::rackCaptions(), true);
    vgk::captions::drawSheet (g, *editor, vgk::fxcaptions::pageCaptions (page), true);
    if (page == equaliserPage)
        vgk::captions::drawSheet (g, *editor, equaliser->bandRowCaptions(), true);
}

// Used at construction only: it hides no other editor and clears no other tab. Later changes go
// through buttonClicked, which does both.
void VTFXPanelV1::showPage (int index)
{
    currentView = showModuleEditor (index);
    if (auto* tab = tabs.element (index))
        tab->setToggleState (true, juce::dontSendNotification);
}

juce::Component* VTFXPanelV1::getModuleEditor (int index) const
{
    switch (index)
    {
        case compressorPage: return compressor.get();
        case equaliserPage:  return equaliser.get();
        case echoPage:       return echo.get();
        case reverbPage:     return reverb.get();
        default:             return nullptr;
    }
}

// Null for the reverb page tells renderOpenGL to draw nothing for it.
GLSubComponent* VTFXPanelV1::glEditor (int index) const noexcept
{
    switch (index)
    {
        case compressorPage: return compressor.get();
        case equaliserPage:  return equaliser.get();
        case echoPage:       return echo.get();
        default:             return nullptr;
    }
}

// Changes visibility only; the stored page index, the tabs and currentView are left to the caller.
// For the equaliser, becoming visible also starts its displays if its parameters allow.
juce::Component* VTFXPanelV1::showModuleEditor (int index)
{
    auto* editor = getModuleEditor (index);
    if (editor != nullptr)
        editor->setVisible (true);
    return editor;
}

void VTFXPanelV1::hideModuleEditor (int index)
{
    if (auto* editor = getModuleEditor (index))
        editor->setVisible (false);
}

void VTFXPanelV1::hideAllModuleEditors()
{
    for (int i = 0; i < numPages; ++i)
        hideModuleEditor (i);
}

// Needed whenever something above the editors is shown or hidden, since their own
// visibilityChanged doesn't run then. Each editor applies its own rule, so the call is made for
// hidden pages too.
void VTFXPanelV1::updateEditorsActivity()
{
    if (auto* eq = equaliser.get())
        eq->updateActivity();
    if (auto* page = reverb.get())
        page->updateActivity();
    if (auto* comp = compressor.get())
        comp->updateDisplays();
    if (auto* delay = echo.get())
        delay->applyDisplayRule();
}

// Goes to all four editors and leaves it to each to ignore the call; the equaliser page, for one,
// does so while inactive.
void VTFXPanelV1::wakeDisplays()
{
    if (auto* eq = equaliser.get())
        eq->wake();
    if (auto* page = reverb.get())
        page->wake();
    if (auto* comp = compressor.get())
        comp->wake();
    if (auto* delay = echo.get())
        delay->wake();
}

void VTFXPanelV1::updateTempoDisplay()
{
    if (auto* delay = echo.get())
        delay->updateTempoDisplay();
}

//==============================================================================
void VTFXPanelV1::resized()
{
    OpenGLComponent::resized();
    // An atomic copy for the render thread, which must not ask a component for its size.
    widthForRender = getWidth();
    for (juce::Component* page : { (juce::Component*) equaliser.get(), (juce::Component*) compressor.get(),
                                   (juce::Component*) echo.get(), (juce::Component*) reverb.get() })
        page->setBounds (getLocalBounds());
    for (int i = 0; i < numPages; ++i)
        tabs.element (i)->setBounds (13, tabY[i], 35, 35);
}

// Swaps pages in a fixed order: new tab on, old tab off, old editor hidden, new editor shown,
// index stored. Going from compressor to echo, the render thread goes on drawing page 0 until the
// last step stores 2.
void VTFXPanelV1::buttonClicked (juce::Button* button)
{
    int index = -1;
    for (int i = 0; i < numPages; ++i)
        if (button == tabs.element (i))
            index = i;
    if (index < 0)
        return;

    // Set before the early return below, so that a click on the tab already chosen leaves it lit.
    tabs.element (index)->setToggleState (true, juce::dontSendNotification);
    const int current = module->shownEditor.load (std::memory_order_relaxed);
    if (index == current)
        return;

    if (auto* previous = tabs.element (current))
        previous->setToggleState (false, juce::dontSendNotification);
    module->requestedEditor.store (index, std::memory_order_relaxed);
    hideModuleEditor (current);
    currentView = showModuleEditor (index);
    // Stored last, so the render thread turns to the new page only once its editor has been made
    // visible.
    module->shownEditor.store (module->requestedEditor.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

//==============================================================================
void VTFXPanelV1::setTooltipsEnabled (bool enabled)
{
    // Remembered as well as passed on, because the window may not exist yet and mouseEnter creates
    // none while tips are off.
    tooltipsEnabled = enabled;
    if (tooltipWindow != nullptr)
        tooltipWindow->setTipsEnabled (enabled);
}

// Creates the window when the mouse first comes in. Enter events from nested children arrive here
// too, hence the check for a window that already exists.
void VTFXPanelV1::mouseEnter (const juce::MouseEvent&)
{
    if (tooltipWindow != nullptr || ! tooltipsEnabled)
        return;
    tooltipWindow = std::make_unique<FXTooltipWindow> (this);
    tooltipWindow->setOpaque (false);
}

void VTFXPanelV1::mouseMove (const juce::MouseEvent& e)
{
    // The event may come from a child, so its position is converted to the rack's coordinates
    // before the bounds are tested.
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (! getLocalBounds().contains (p))
        tooltipWindow.reset();
}

void VTFXPanelV1::mouseExit (const juce::MouseEvent& e)
{
    // Leaving a child for another part of the rack keeps the window. Leaving the rack's own
    // surface drops it even when the mouse moves onto a child; the child's enter event then
    // creates a new one.
    if (e.eventComponent != this && getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;
    tooltipWindow.reset();
}

//==============================================================================
void VTFXPanelV1::renderOpenGL()
{
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    const int width = widthForRender.load();
    // Physical pixels per layout unit: a viewport 2560 wide over a rack 1280 wide gives 2. Before
    // the first layout the width is 0 and the scale stays 1.
    const float scale = width > 0 ? (float) w / (float) width : 1.0f;
    glViewport (0, 0, w, h);
    juce::OpenGLHelpers::clear (juce::Colours::transparentBlack);

    // Read once per frame, so the background, the drawing over it and the recorded page agree even
    // if a tab is clicked meanwhile.
    const int page = module->shownEditor.load (std::memory_order_relaxed);
    if (auto* editor = glEditor (page))
    {
        // The background comes first, because renderGL draws over it.
        editor->drawTexture (w, h, false);
        editor->renderGL (scale);
        lastRenderedPage = page;
    }
    else
    {
        lastRenderedPage = -1;
    }
    // Counts every pass, including those that drew no page.
    ++renderedFrames;
}

//==============================================================================
void VTFXPanelV1::setOverlayImage (const juce::Image& image)
{
    // The overlay is a ground without art, like the main background, so each page gets its own
    // composed copy. The reverb editor takes its copy as a second image.
    compressor->setOverlayImage (composePage (image, moduleArt[compressorPage]));
    echo->setOverlayImage (composePage (image, moduleArt[echoPage]));
    equaliser->setOverlayImage (composePage (image, moduleArt[equaliserPage]));
    reverb->setSecondImage (composePage (image, moduleArt[reverbPage]));
}

void VTFXPanelV1::setUseOverlay (int flag)
{
    compressor->setUseOverlay (flag);
    echo->setUseOverlay (flag);
    equaliser->setUseOverlay (flag);
    reverb->showSecondImage (flag != 0);
}

//==============================================================================
FXPanelWrapped::FXPanelWrapped (VTPluginExtAPI* processor, VQGParameterList* parameterList, const juce::Image& image)
    : background (image)
{
    setOpaque (true);
    // The rack must exist before setSize, which calls resized at once, and resized uses the panel
    // unchecked.
    addAndMakeVisible (panel.emplace (processor, parameterList, image));
    setSize (image.getWidth() / 2, image.getHeight() / 2);
}

FXPanelWrapped::~FXPanelWrapped()
{
    // Comes first, so that no change in a parent can call back into a panel that is being taken
    // down.
    stopWatchingParents();
    if (auto* rack = panel.get(); rack != nullptr && rack->getContext().isAttached())
    {
        // Rendering is stopped and given time to close before the reset below, since the render
        // thread draws from the pages the rack owns.
        rack->stopGL();
        rack->waitUntilClosed (200);
    }
    panel.reset();
}

void FXPanelWrapped::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat());
}

void FXPanelWrapped::resized()
{
    panel->setBounds (getLocalBounds());
}

void FXPanelWrapped::visibilityChanged()
{
    panel->updateEditorsActivity();
}

void FXPanelWrapped::parentHierarchyChanged()
{
    // Added to the editor, the editor to a window, a window shown or hidden: the chain of
    // parents may be another one, and whether the page shows may have changed.
    watchParents();
    panel->updateEditorsActivity();
}

void FXPanelWrapped::componentVisibilityChanged (juce::Component&)
{
    panel->updateEditorsActivity();
}

// Drops the dying parent from the list, so stopWatchingParents won't later call a component that
// no longer exists.
void FXPanelWrapped::componentBeingDeleted (juce::Component& parent)
{
    parent.removeComponentListener (this);
    watchedParents.erase (std::remove (watchedParents.begin(), watchedParents.end(), &parent), watchedParents.end());
}

// Starts from an empty list each time, as a move in the hierarchy can replace any part of the
// chain; it then registers with every ancestor up to the topmost.
void FXPanelWrapped::watchParents()
{
    stopWatchingParents();
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        parent->addComponentListener (this);
        watchedParents.push_back (parent);
    }
}

void FXPanelWrapped::stopWatchingParents()
{
    for (auto* parent : watchedParents)
        parent->removeComponentListener (this);
    watchedParents.clear();
}

// The update is called explicitly because making an already visible editor visible changes nothing
// and so triggers no visibilityChanged.
juce::Component* FXPanelWrapped::showCurrentModuleEditor()
{
    auto* rack = panel.get();
    auto* editor = rack->showModuleEditor (rack->getModule().shownEditor.load (std::memory_order_relaxed));
    rack->updateEditorsActivity();
    return editor;
}

void FXPanelWrapped::hideAllModuleEditors()
{
    panel->hideAllModuleEditors();
}

void FXPanelWrapped::setRendering (bool on)
{
    if (on)
        panel->startGL();
    else
        panel->stopGL();
}
