/*
 * Keeps four header labels and a horizontally scrolling strip in step with the tab player. A drop
 * goes through the player's load, then the path callback, then a change message. It leaves the
 * labels alone, so they refresh only through updateHeader and updateTrackView, which the
 * constructor calls itself when a song is already loaded. The strip sits in a slot filled late in
 * the constructor and emptied first thing in teardown, because it is tied to the viewport.
 */
#include "tabui/VTTabViewer.h"

#include "tab/VTTabPlayer.h"
#include "widgets/VTLookAndFeelV1.h"

namespace
{
    constexpr int headerHeight = 21;
    const juce::Colour labelText (0xff000000);
}

VTTabViewer::VTTabViewer (juce::ChangeListener* changeListener, VTTabPlayer& tabPlayer, VTPluginController* pluginController,
                          std::function<void (const juce::String&)> rememberTabPath)
    : player (tabPlayer), rememberPath (std::move (rememberTabPath))
{
    if (changeListener != nullptr)
        addChangeListener (changeListener);

    titleLabel.setFont (juce::Font (20.0f));
    titleLabel.setJustificationType (juce::Justification::centred);
    for (auto* label : { &authorLabel, &tempoLabel })
    {
        label->setFont (juce::Font (12.0f));
        label->setJustificationType (juce::Justification::centredRight);
    }
    capoLabel.setJustificationType (juce::Justification::centredLeft);
    for (auto* label : { &titleLabel, &authorLabel, &tempoLabel, &capoLabel })
    {
        label->setColour (juce::Label::textColourId, labelText);
        addAndMakeVisible (*label);
    }

    // The first flag is the vertical bar, the second the horizontal one.
    viewport.setScrollBarsShown (false, true);
    auto& bar = viewport.getHorizontalScrollBar();
    bar.setName ("TabHScrollBar");
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    viewport.setLookAndFeel (&VTLookAndFeelV1::getInstance());
    addAndMakeVisible (viewport);

    // This runs resized() at once, so the viewport already has its 1188 by 162 bounds when the
    // strip is built on it below.
    setSize (1188, 183);

    // The strip makes itself the viewport's viewed component.
    tab.emplace (player, &viewport, pluginController);

    if (player.hasSong())
    {
        updateHeader();
        updateTrackView();
    }
}

VTTabViewer::~VTTabViewer()
{
    // The viewport lets go of the strip before the slot destroys it, so it never holds a component
    // that is gone.
    viewport.setViewedComponent (nullptr, false);
    tab.reset();
    viewport.setLookAndFeel (nullptr);
}

void VTTabViewer::resized()
{
    // At the initial width of 1188 the title spans 394 to 794, the author 953 to 1103 and the
    // tempo 1103 to 1183.
    const int w = getWidth(), h = getHeight();
    titleLabel.setBounds ((w - 400) / 2, 5, 400, 20);
    // The tempo keeps 5 px from the right edge, as the capo label keeps 3 from the left;
    // the author ends where the tempo begins.
    tempoLabel.setBounds (w - 85, 11, 80, 12);
    authorLabel.setBounds (w - 235, 11, 150, 12);
    capoLabel.setBounds (3, 0, 100, 20);
    viewport.setBounds (0, headerHeight, w, h - headerHeight);
}

bool VTTabViewer::isDroppableTabPath (const juce::String& path)
{
    for (const char* extension : { ".gpx", ".gp5", ".gp4", ".gp3" })
        if (path.contains (extension))
            return true;
    return false;
}

bool VTTabViewer::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the first file of a drag counts; further ones are ignored here and in filesDropped.
    return ! player.isPlaying() && ! files.isEmpty() && isDroppableTabPath (files[0]);
}

void VTTabViewer::filesDropped (const juce::StringArray& files, int, int)
{
    // The song is only swapped while playback is off; a load refused here changes nothing.
    if (player.isPlaying() || files.isEmpty() || ! isDroppableTabPath (files[0]))
        return;
    if (! player.loadTabFile (files[0]))
        return;
    if (rememberPath)
        rememberPath (files[0]);
    // Change messages are delivered later from the message loop, so listeners run after the path
    // has been remembered.
    sendChangeMessage();
}

void VTTabViewer::updateHeader()
{
    const auto* song = player.getSong();
    if (song == nullptr)
        return;

    titleLabel.setValueText (tabPlainText (song->title), juce::dontSendNotification);
    const auto author = tabPlainText (song->tabAuthor);
    // Without an author the label goes blank instead of showing a bare "Tab by ".
    authorLabel.setValueText (author.isEmpty() ? juce::String() : "Tab by " + author, juce::dontSendNotification);
    tempoLabel.setValueText ("Tempo = " + juce::String (song->tempo), juce::dontSendNotification);
}

void VTTabViewer::updateTrackView()
{
    const auto* track = player.getTrack();
    if (track == nullptr)
        return;

    capoLabel.setValueText (track->capo != 0 ? "Capo = " + juce::String (track->capo) : juce::String(),
                            juce::dontSendNotification);
    // The slot must be filled by now, which is why the constructor calls this only after creating
    // the strip.
    tab->syncToPlayer();
}
