// The VST2 interface, taken from Debian's fst headers (GPL-3.0-or-later).
//
// fst declares two structs smaller than the framework's wrapper and hosting code
// assume: VstSpeakerArrangement ends in a flexible array (the framework sizes it for
// 8 inline speakers) and VstPinProperties ends at shortLabel[8] (the framework writes
// a 9-byte label there). Both cause heap or stack overruns. We hide fst's two types
// behind other names and declare layout-compatible, larger ones in their place.
//
// The framework includes this file inside its own namespace, so it must not include
// any system header.
#pragma once

#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

#ifndef FST2VST
 #define FST2VST 1
#endif

#define VstSpeakerArrangement fstSmallSpeakerArrangement
#define VstPinProperties      fstSmallPinProperties
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement
#undef VstPinProperties

#ifndef VGK_FST_SHIM_TYPES
#define VGK_FST_SHIM_TYPES 1

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

struct VstPinProperties
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char reservedTail[48];
};

static_assert (__builtin_offsetof (VstSpeakerArrangement, speakers)
               == __builtin_offsetof (fstSmallSpeakerArrangement, speakers), "speaker layout");
static_assert (__builtin_offsetof (VstPinProperties, shortLabel)
               == __builtin_offsetof (fstSmallPinProperties, shortLabel), "pin layout");
static_assert (__builtin_offsetof (VstPinProperties, arrangementType)
               == __builtin_offsetof (fstSmallPinProperties, arrangementType), "pin layout");
static_assert (sizeof (VstSpeakerArrangement) >= sizeof (fstSmallSpeakerArrangement) + 8 * sizeof (VstSpeakerProperties),
               "eight inline speakers");

#endif
