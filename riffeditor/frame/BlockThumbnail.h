#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VTRiffer;

/** A miniature piano roll of one block of 1920 ticks of the riff (one 4/4 bar), drawn
    straight from the riff in `paint`: the tone notes of the pitch lanes and the notes of the
    chord strums that overlap the block, over the octave range the thumbnail scroll bar
    computes for the whole riff (shared by pointer with every thumbnail). It ignores the
    mouse and keyboard focus. Message thread only. */
class BlockThumbnail : public juce::Component
{
public:
    BlockThumbnail (VTRiffer& riffer, int blockIndex, const int* lowestOctave, const int* highestOctave);

    int getBlockIndex() const noexcept { return blockIndex; }

    struct Rows
    {
        int basePitch = 0;  ///< MIDI note of the bottom row
        int count = 0;      ///< rows over the height; 0 when nothing is drawn
    };
    /** The rows of an octave range: octaves 3 and 7 are cut to the riff's pitch span (MIDI
        38..84); one octave shows 12 rows. No rows while either octave is negative. */
    static Rows rowsFor (int lowestOctave, int highestOctave) noexcept;
    Rows getRows() const noexcept { return rowsFor (*lowestOctave, *highestOctave); }

    static constexpr juce::uint32 noteColour = 0xff00b0ec;

    void paint (juce::Graphics&) override;

private:
    void paintNote (juce::Graphics& g, int start, int end, int midi, Rows rows, int noteHeight, float rowHeight) const;

    VTRiffer& riffer;
    int blockIndex;
    const int* lowestOctave;
    const int* highestOctave;
};
