/*
 * Toggles a preview of the chord through the riffer and polls every 100 ms for its end. The chord
 * is held by pointer, so it must outlive the button, and each start plays its current content.
 */
#include "riffeditor/frame/PlayButton.h"

#include "resources/VGKResources.h"
#include "riff/VTRiffer.h"

PlayButton::PlayButton (VTRiffer& r, const GuitarChord& c)
    : VTStateButton (nullptr, vgk::res::ChordPlay_png, vgk::res::ChordPlay_pngSize, nullptr, -1, 0, {}),
      riffer (r),
      chord (&c)
{
    setClickingTogglesState (true);
    onClick = [this] { toggled(); };
    if (riffer.isChordPreviewPlaying())
    {
        setToggleState (true, juce::dontSendNotification);
        startTimer (100);
    }
}

void PlayButton::toggled()
{
    if (getToggleState())
    {
        riffer.previewChord (*chord);
        startTimer (100);
    }
    else if (riffer.isChordPreviewPlaying())
    {
        // Silence at once: the clock leaves the engine and every sounding voice is choked.
        riffer.stopChordPreview();
    }
}

void PlayButton::timerCallback()
{
    if (riffer.isChordPreviewPlaying())
        return;
    // Clicking off leaves the timer running; it stops here once the riffer reports no preview.
    setToggleState (false, juce::dontSendNotification);
    stopTimer();
}
