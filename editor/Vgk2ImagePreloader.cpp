#include "editor/Vgk2ImagePreloader.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

// The lists name images by their picture names; the resource is the name with "_png". A name
// the resources lack is skipped.

const std::vector<const char*>& productImageNames()
{
    static const std::vector<const char*> names {
        "VGKBody01", "VGKHead", "VGKNH01", "VGKStr01", "VGKStr02", "VGKStr03",
        "VGKStr04", "VGKStr05", "VGKStr06", "VGKTuner1", "VGKTuner2", "VGKTuner3",
        "VGKTuner4", "TitleVGK"
    };
    return names;
}

const std::vector<const char*>& familyImageNames()
{
    static const std::vector<const char*> names {
        "GlobalBGVG01", "MainTextVG01CN", "MainTextVG01EN", "DetectBG01", "FingerBoard6str",
        "SEQGuitar01", "StrummerBG01", "StrummerTitle01CN", "StrummerTitle01EN",
        "StrummerTitle02CN", "StrummerTitle02EN", "StrummerTitle03CN", "StrummerTitle03EN",
        "CapoGuitar"
    };
    return names;
}

const std::vector<const char*>& commonImageNames()
{
    static const std::vector<const char*> names {
        "MenuMain", "MenuRiffer", "MenuSettings", "MenuStrummer", "MenuTab", "MenuEdit",
        "MenuFX", "RifferInsBG01", "TabBG01", "Knob01", "Knob02", "MainBG01",
        "StringAssignment", "FXBGCompressor", "FXBGEcho", "FXBGEQ", "FXBGReverb", "ArtSus",
        "ArtNH", "ArtPM", "ArtSliIBOD", "ArtSliU", "ArtSliD", "ArtHP", "ArtSG",
        "Slider02", "FXSwitch01", "Wheel01", "ButtonHoldpedal", "ButtonModesGt",
        "ButtonLegato", "ButtonStroke", "MicModeMAB", "MicModeSAB", "MicModeMS",
        "MicModeMono1", "Scale01"
    };
    return names;
}

juce::String preloadResourceName (const char* imageName)
{
    return juce::String (imageName) + "_png";
}

void loadImageResources()
{
    for (const auto* list : { &productImageNames(), &familyImageNames(), &commonImageNames() })
    {
        for (const char* name : *list)
        {
            int size = 0;
            if (const char* data = vgk::res::getNamedResource (preloadResourceName (name).toRawUTF8(), size))
                preloadImage (data, size);
        }
    }
}
