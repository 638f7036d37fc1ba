#include "editor/Vgk2ImagePreloader.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

const std::vector<const char*>& productImageNames()
{
    static const std::vector<const char*> names {
        "VGKBody01_png", "VGKHead_png", "VGKNH01_png", "VGKStr01_png", "VGKStr02_png", "VGKStr03_png",
        "VGKStr04_png", "VGKStr05_png", "VGKStr06_png", "VGKTuner1_png", "VGKTuner2_png", "VGKTuner3_png",
        "VGKTuner4_png", "TitleVGK_png"
    };
    return names;
}

const std::vector<const char*>& familyImageNames()
{
    static const std::vector<const char*> names {
        "GlobalBGVG01_png", "MainTextVG01CN_png", "MainTextVG01EN_png", "DetectBG01_png", "FingerBoard6str_png",
        "SEQGuitar01_png", "StrummerBG01_png", "StrummerTitle01CN_png", "StrummerTitle01EN_png",
        "StrummerTitle02CN_png", "StrummerTitle02EN_png", "StrummerTitle03CN_png", "StrummerTitle03EN_png",
        "CapoGuitar_png"
    };
    return names;
}

const std::vector<const char*>& commonImageNames()
{
    static const std::vector<const char*> names {
        "MenuMain_png", "MenuRiffer_png", "MenuSettings_png", "MenuStrummer_png", "MenuTab_png", "MenuEdit_png",
        "MenuFX_png", "RifferInsBG01_png", "TabBG01_png", "Knob01_png", "Knob02_png", "MainBG01_png",
        "StringAssignment_png", "FXBGCompressor_png", "FXBGEcho_png", "FXBGEQ_png", "FXBGReverb_png", "ArtSus_png",
        "ArtNH_png", "ArtPM_png", "ArtSliIBOD_png", "ArtSliU_png", "ArtSliD_png", "ArtHP_png", "ArtSG_png",
        "Slider02_png", "FXSwitch01_png", "Wheel01_png", "ButtonHoldpedal_png", "ButtonModesGt_png",
        "ButtonLegato_png", "ButtonStroke_png", "MicModeMAB_png", "MicModeSAB_png", "MicModeMS_png",
        "MicModeMono1_png", "Scale01_png"
    };
    return names;
}

void loadImageResources()
{
    for (const auto* list : { &productImageNames(), &familyImageNames(), &commonImageNames() })
    {
        for (const char* name : *list)
        {
            int size = 0;
            if (const char* data = vgk::res::getNamedResource (name, size))
                preloadImage (data, size);
        }
    }
}
