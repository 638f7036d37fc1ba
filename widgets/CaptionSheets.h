#pragma once

#include <vector>

/** Where the captions of the title images lie: the main page's and the strummer page's. The
    art tool sets these words into the English and Chinese images; a page in any other
    language draws the same words at the same places itself (widgets/PageCaption.h), so every
    language reads alike. Plain constant data, read on any thread. */
namespace vgk::captions
{

/** One caption: the translation key, the x its control is centred on, the top of its line
    and the room it has, in the page's units; its line height, its face's size and its
    justification (a juce::Justification flag set). */
struct SheetSpot
{
    const char* key;
    float centreX, y, width;
    float height = 14.0f, size = 11.5f;
    int justification = 36;   // juce::Justification::centred
};

/** The captions one image carries, and where its page draws that image. */
struct Sheet
{
    float originX, originY;
    std::vector<SheetSpot> spots;
};

/** The main page's title image at (307, 25): the row above the faders and knobs, the second
    row under the lower play buttons and the meter's caption under it. */
inline const Sheet& mainTitleSheet()
{
    static const Sheet sheet { 307.0f, 25.0f,
                               { { "CapMic1", 327.5f, 27.0f, 40.0f }, { "CapMic2", 367.5f, 27.0f, 40.0f },
                                 { "CapMaster", 407.5f, 27.0f, 40.0f }, { "CapPan", 471.0f, 27.0f, 60.0f },
                                 { "CapDoubling", 553.0f, 27.0f, 86.0f }, { "CapResTime", 639.0f, 27.0f, 60.0f },
                                 { "CapCapo", 705.0f, 27.0f, 54.0f }, { "CapCapoLogic", 751.0f, 27.0f, 38.0f },
                                 { "CapRelease", 805.5f, 27.0f, 40.0f }, { "CapEffects", 845.5f, 27.0f, 40.0f },
                                 { "CapResonance", 885.5f, 27.0f, 40.0f }, { "CapFretOn", 925.5f, 27.0f, 40.0f },
                                 { "CapFretOff", 965.5f, 27.0f, 40.0f }, { "CapFrets", 1009.0f, 27.0f, 44.0f },
                                 { "CapPlayMode", 1078.0f, 27.0f, 50.0f }, { "CapOpenFirst", 1128.0f, 27.0f, 50.0f },
                                 { "CapLegato", 1078.0f, 121.0f, 50.0f }, { "CapStroke", 1128.0f, 121.0f, 50.0f },
                                 { "CapOutput", 1205.0f, 142.0f, 44.0f } } };
    return sheet;
}

/** The strummer's left section at (53, 38): the captions above its two rows of knobs (the
    second knob of the upper row changes with the envelope switch: its page names it). */
inline const Sheet& strumTitleSheet()
{
    static const Sheet sheet { 53.0f, 38.0f,
                               { { "CapStrumTime", 82.0f, 44.0f, 70.0f }, { "CapStrumNoise", 274.0f, 44.0f, 70.0f },
                                 { "CapHumanTime", 82.0f, 153.0f, 80.0f }, { "CapHumanEach", 178.0f, 153.0f, 80.0f },
                                 { "CapHumanVelocity", 274.0f, 153.0f, 80.0f } } };
    return sheet;
}

/** The sequencer's knobs at (972, 147). */
inline const Sheet& sequencerTitleSheet()
{
    static const Sheet sheet { 972.0f, 147.0f,
                               { { "CapSwing", 1006.0f, 153.0f, 80.0f }, { "CapQuantize", 1102.0f, 153.0f, 80.0f },
                                 { "CapMetre", 1198.0f, 153.0f, 80.0f } } };
    return sheet;
}

/** The chord-detection panel's title at (10, 13) of the panel, left-aligned. */
inline const Sheet& detectTitleSheet()
{
    static const Sheet sheet { 10.0f, 13.0f, { { "CapChordDetect", 100.0f, 13.0f, 180.0f, 16.0f, 14.0f, 33 /* centredLeft */ } } };
    return sheet;
}

} // namespace vgk::captions
