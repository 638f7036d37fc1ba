#pragma once

#include "tab/TabSong.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VTTabPlayer;
class VTPluginController;

/** One track of the tab player's song drawn as a long horizontal tablature strip: six string
    lines, frets, rhythm, bar lines, repeats, endings, markers and effect symbols, with the beat
    the player plays (or will play next) highlighted. Lives in the tab viewer's viewport; a
    click on a beat asks the player to jump there.

    Every x comes from the song's layout (`layoutX` of measures and beats, the track's
    `layoutWidth`); a paint draws only the measures inside the clip.

    Threads: message thread only. The song is read here while the audio thread plays it; it
    is swapped only on the message thread, and the played place comes from the player's
    atomics. A click reaches the audio thread only through the controller's event queue.
*/
class VTTab : public juce::Component
{
public:
    VTTab (VTTabPlayer& tabPlayer, juce::Viewport* viewport, VTPluginController* pluginController);
    ~VTTab() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** Takes the player's track and current beat, sizes itself to the track, centres the
        current beat in the viewport and repaints. */
    void syncToPlayer();

    /** Moves the highlight to the player's current beat and scrolls along while playing. */
    void followPlayPosition();

    /** The first beat (measure, beat) whose x lies within -7 .. +7 of `x`; false when none. */
    static bool findBeatAt (const TabTrack& track, int x, int& measureIndex, int& beatIndex) noexcept;

    const TabTrack* getShownTrack() const noexcept { return track; }
    const TabBeat* getCurrentBeat() const noexcept { return currentBeat; }

    /** The triplet-feel marks, art at twice their 51 x 17 on screen: eighths (0) and
        sixteenths (1). */
    const juce::Image& getTripletFeelImage (int index) const { return tripletFeelImages[(size_t) (index == 0 ? 0 : 1)]; }

    /** Colour of a fret number by the note's velocity. */
    static juce::Colour fretColour (int velocity) noexcept;

private:
    struct Fonts;

    const TabBeat* readCurrentBeat() const noexcept;
    bool isShowing (const TabTrack* t) const noexcept;
    int contentWidth() const noexcept;
    void scrollTo (int x);

    void drawMeasure (juce::Graphics& g, int index);
    void drawBeat (juce::Graphics& g, const TabBeat& b, const TabBeat* previous);
    void drawRest (juce::Graphics& g, const TabBeat& b, int x);
    void drawRhythm (juce::Graphics& g, const TabBeat& b, int x);
    void drawTremoloBar (juce::Graphics& g, const TabBeat& b, int x);
    void drawEffectLabel (juce::Graphics& g, const TabBeat& b, int x);
    void drawLinks (juce::Graphics& g, const TabBeat& b, const TabBeat& previous);
    void drawNote (juce::Graphics& g, const TabNote& note, int x);
    void drawBend (juce::Graphics& g, const TabNote& note, int x);
    void drawMeasureRuns (juce::Graphics& g, const TabMeasure& measure);
    void drawBeamsAndTuplets (juce::Graphics& g, const TabMeasure& measure);
    void drawTripletFeelMarks (juce::Graphics& g, int firstMeasure, int lastMeasure);

    juce::Colour modeBackground() const noexcept;

    VTTabPlayer& player;
    juce::Viewport* viewport;
    VTPluginController* controller;

    const TabTrack* track = nullptr;
    const TabBeat* currentBeat = nullptr;   ///< compared, read only while the track is shown
    int currentBeatX = -1;                  ///< where the highlight was drawn last

    std::array<juce::Image, 2> tripletFeelImages;
    std::unique_ptr<Fonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTTab)
};
