#pragma once

#include "vocabulary/GuitarChord.h"
#include "widgets/VTStateButton.h"

class VTRiffer;

/** The chord picker's audition toggle: on, it strums the edited chord through the riff
    player; clicked off, it silences the chord at once. It switches itself off (without
    notification) when the audition has died away, checked every 100 ms, and a new picker
    shows it on while an earlier audition still sounds. Message thread only. */
class PlayButton : public VTStateButton,
                   private juce::Timer
{
public:
    PlayButton (VTRiffer& riffer, const GuitarChord& chord);

    void timerCallback() override;

private:
    void toggled();

    VTRiffer& riffer;
    const GuitarChord* chord;
};
