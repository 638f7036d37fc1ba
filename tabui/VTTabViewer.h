#pragma once

#include "fxui/VTLabel.h"
#include "tabui/VTTabNotationView.h"
#include "widgets/ComponentSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The tablature display of the Tab page: a header with the song's title, tab author, tempo
    and the played track's capo, over a horizontally scrolling viewport that holds the
    notation strip (`VTTab`). Guitar Pro files dropped on it are loaded through the tab player;
    a successful load is remembered as the instrument's tab path and broadcast to the page.

    The viewer keeps no song of its own: it always shows the player's current song and track.

    Threads: message thread only. The strip's click is the only step that reaches the audio
    thread, through the controller's event queue.
*/
class VTTabViewer : public juce::Component,
                    public juce::FileDragAndDropTarget,
                    public juce::ChangeBroadcaster
{
public:
    /** `rememberTabPath` receives the path of a file loaded by dropping (the state keeps it
        as the tab path); it may be empty. */
    VTTabViewer (juce::ChangeListener* changeListener, VTTabPlayer& tabPlayer, VTPluginController* pluginController,
                 std::function<void (const juce::String&)> rememberTabPath = {});
    ~VTTabViewer() override;

    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Title, tab author and tempo from the player's song. */
    void updateHeader();
    /** The capo of the played track, and the strip re-read from the player. */
    void updateTrackView();

    /** True for a path the viewer takes by dropping (".gpx", ".gp5", ".gp4", ".gp3", as
        written: a capitalised extension or a ".gp" archive is refused). */
    static bool isDroppableTabPath (const juce::String& path);

    VTTab* getTab() noexcept { return tab.get(); }
    juce::Viewport& getViewport() noexcept { return viewport; }
    VTLabel& getTitleLabel() noexcept { return titleLabel; }
    VTLabel& getAuthorLabel() noexcept { return authorLabel; }
    VTLabel& getTempoLabel() noexcept { return tempoLabel; }
    VTLabel& getCapoLabel() noexcept { return capoLabel; }

private:
    VTLabel titleLabel { {}, {} }, authorLabel { {}, {} }, tempoLabel { {}, {} }, capoLabel { {}, {} };
    juce::Viewport viewport;
    ComponentSlot<VTTab> tab;
    VTTabPlayer& player;
    std::function<void (const juce::String&)> rememberPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTTabViewer)
};
