#pragma once

#include <vector>

/** Where the captions of the title images lie: the main page's and the strummer page's. The
    art tool sets these words into the English and Chinese images; a page in any other
    language draws the same words at the same places itself (widgets/PageCaption.h), so every
    language reads alike. Plain constant data, read on any thread. */
namespace vgk::captions
{

/** Chinese captions are set at this size at least. At the Latin captions' 11.5 the Chinese
    face's glyphs come out 8 pixels tall at 1x, too small for their strokes to resolve; at 18
    they are 12 pixels tall, the size at which they read. */
constexpr float chineseSize = 18.0f;

/** The distance between the two lines of a caption that takes two, in its face's heights. */
constexpr float linePitch = 0.8f;

/** One caption: the translation key, the x its control is centred on, the top of its line
    and the room it has, in the page's units; its line height, its face's size and its
    justification (a juce::Justification flag set); the lines it may take (a second line
    goes above the first: only where the page leaves room there). */
struct SheetSpot
{
    const char* key;
    float centreX, y, width;
    float height = 14.0f, size = 11.5f;
    int justification = 36;   // juce::Justification::centred
    int lines = 1;
};

/** The captions one image carries, and where its page draws that image. */
struct Sheet
{
    float originX, originY;
    std::vector<SheetSpot> spots;
};

/** The main page's title image at (307, 11): the row above the faders and knobs (on the
    ground above their panels, with room for a second line above), the second row under the
    lower play buttons and the meter's caption under it. */
inline const Sheet& mainTitleSheet()
{
    static const Sheet sheet { 307.0f, 11.0f,
                               { { "CapMic1", 327.5f, 27.0f, 40.0f, 14.0f, 11.5f, 36, 2 }, { "CapMic2", 367.5f, 27.0f, 40.0f, 14.0f, 11.5f, 36, 2 },
                                 { "CapMaster", 407.5f, 27.0f, 40.0f }, { "CapPan", 471.0f, 27.0f, 60.0f, 14.0f, 11.5f, 36, 2 },
                                 { "CapDoubling", 553.0f, 27.0f, 86.0f, 14.0f, 11.5f, 36, 2 }, { "CapResTime", 639.0f, 27.0f, 60.0f, 14.0f, 11.5f, 36, 2 },
                                 { "CapCapo", 705.0f, 27.0f, 54.0f, 14.0f, 11.5f, 36, 2 }, { "CapCapoLogic", 751.0f, 27.0f, 38.0f, 14.0f, 11.5f, 36, 2 },
                                 { "CapRelease", 805.5f, 27.0f, 40.0f, 14.0f, 11.5f, 36, 2 }, { "CapEffects", 845.5f, 27.0f, 40.0f, 14.0f, 11.5f, 36, 2 },
                                 { "CapResonance", 885.5f, 27.0f, 40.0f, 14.0f, 11.5f, 36, 2 }, { "CapFretOn", 925.5f, 27.0f, 40.0f, 14.0f, 11.5f, 36, 2 },
                                 { "CapFretOff", 965.5f, 27.0f, 40.0f, 14.0f, 11.5f, 36, 2 }, { "CapFrets", 1009.0f, 27.0f, 44.0f, 14.0f, 11.5f, 36, 2 },
                                 { "CapPlayMode", 1078.0f, 27.0f, 50.0f, 14.0f, 11.5f, 36, 2 }, { "CapOpenFirst", 1128.0f, 27.0f, 50.0f, 14.0f, 11.5f, 36, 2 },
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

/** The sequencer's knobs at (972, 147): the outer two keep inside their panel (972 to 1232). */
inline const Sheet& sequencerTitleSheet()
{
    static const Sheet sheet { 972.0f, 147.0f,
                               { { "CapSwing", 1006.0f, 153.0f, 64.0f }, { "CapQuantize", 1102.0f, 153.0f, 80.0f },
                                 { "CapMetre", 1198.0f, 153.0f, 64.0f } } };
    return sheet;
}

/** The chord-detection panel's title at (10, 13) of the panel, left-aligned. */
inline const Sheet& detectTitleSheet()
{
    static const Sheet sheet { 10.0f, 13.0f, { { "CapChordDetect", 100.0f, 13.0f, 180.0f, 16.0f, 14.0f, 33 /* centredLeft */ } } };
    return sheet;
}

} // namespace vgk::captions
