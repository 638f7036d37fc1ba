#include "fxui/FxPageCaptions.h"

#include "fxui/VTFXPanelV1.h"

namespace vgk::fxcaptions
{

using captions::SheetSpot;

const std::vector<SheetSpot>& rackCaptions()
{
    // Each tab's name under it in the tab column; the switches' under them on their panel.
    static const std::vector<SheetSpot> spots {
        { "CapTabCompressor", 30.5f, 88.0f, 47.0f, 13.0f, 10.5f }, { "CapTabEQ", 30.5f, 143.0f, 47.0f, 13.0f, 10.5f },
        { "CapTabEcho", 30.5f, 198.0f, 47.0f, 13.0f, 10.5f },      { "CapTabReverb", 30.5f, 254.0f, 47.0f, 13.0f, 10.5f },
        { "CapAllEffects", 98.0f, 136.0f, 50.0f, 13.0f, 10.5f },   { "CapEffectOn", 98.0f, 188.0f, 50.0f, 13.0f, 10.5f },
    };
    return spots;
}

const std::vector<SheetSpot>& pageCaptions (int page)
{
    // The compressor: the value row's captions between the display and the row, the knobs'
    // above their wells, the meters' above theirs.
    static const std::vector<SheetSpot> compressor {
        { "CapThreshold", 528.0f, 255.0f, 62.0f, 11.0f, 9.5f }, { "CapRatio", 591.0f, 255.0f, 62.0f, 11.0f, 9.5f },
        { "CapAttack", 654.0f, 255.0f, 62.0f, 11.0f, 9.5f },    { "CapReleaseTime", 717.0f, 255.0f, 62.0f, 11.0f, 9.5f },
        { "CapAttack", 1078.0f, 49.0f, 80.0f },                 { "CapReleaseTime", 1078.0f, 137.0f, 80.0f },
        { "CapInput", 1156.5f, 21.0f, 44.0f },                  { "CapReduction", 1202.5f, 21.0f, 44.0f },
        { "CapOutput", 1248.5f, 21.0f, 44.0f },
    };
    // The equaliser: the output meter (the band row's captions follow the band).
    static const std::vector<SheetSpot> equaliser { { "CapOutput", 1248.5f, 21.0f, 40.0f } };
    // The echo: the two send faders lie over the input and reverb-send meters, the third
    // meter is the echo's own level; the tempo and grid plates; and every field of the tap
    // row, in the display's lower edge above the row and clear of that edge (the tap's
    // coloured name names itself, the icon buttons too).
    static const std::vector<SheetSpot> echo {
        { "CapSend", 1156.5f, 21.0f, 44.0f },  { "CapReverbSend", 1202.5f, 21.0f, 44.0f },
        { "CapEchoLevel", 1248.5f, 21.0f, 44.0f }, { "CapTempo", 299.5f, 215.0f, 90.0f },
        { "CapGrid", 966.0f, 215.0f, 66.0f },
        { "CapEffectOn", 373.0f, 245.0f, 26.0f, 11.0f, 9.5f },
        { "CapDelayTime", 422.0f, 245.0f, 60.0f, 11.0f, 9.5f }, { "CapVolume", 517.0f, 245.0f, 60.0f, 11.0f, 9.5f },
        { "CapPan", 612.0f, 245.0f, 60.0f, 11.0f, 9.5f },       { "CapFeedback", 707.0f, 245.0f, 60.0f, 11.0f, 9.5f },
        { "CapLowCut", 802.0f, 245.0f, 60.0f, 11.0f, 9.5f },    { "CapHighCut", 897.0f, 245.0f, 60.0f, 11.0f, 9.5f },
    };
    // The reverb: the knobs' captions under them, the value row's between the spectrum and
    // the row, the meters' and the send fader's above them.
    static const std::vector<SheetSpot> reverb {
        { "CapSize", 972.0f, 147.0f, 80.0f },      { "CapPreDelay", 972.0f, 235.0f, 80.0f },
        { "CapBass", 1058.0f, 147.0f, 80.0f },     { "CapTreble", 1058.0f, 235.0f, 80.0f },
        { "CapSize", 493.0f, 249.0f, 60.0f },      { "CapVolume", 573.5f, 249.0f, 89.0f },
        { "CapPreDelay", 668.5f, 249.0f, 89.0f },  { "CapBass", 763.5f, 249.0f, 89.0f },
        { "CapTreble", 858.5f, 249.0f, 89.0f },    { "CapSend", 1225.0f, 26.5f, 60.0f, 12.0f },
        { "CapInput", 1201.5f, 44.0f, 41.0f },     { "CapOutput", 1247.5f, 44.0f, 39.0f },
    };
    static const std::vector<SheetSpot> none;

    switch (page)
    {
        case VTFXPanelV1::compressorPage: return compressor;
        case VTFXPanelV1::equaliserPage:  return equaliser;
        case VTFXPanelV1::echoPage:       return echo;
        case VTFXPanelV1::reverbPage:     return reverb;
        default:                          return none;
    }
}

} // namespace vgk::fxcaptions
