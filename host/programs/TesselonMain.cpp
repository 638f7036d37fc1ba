// Tesselon, the stand-alone host of the instrument modules.

#include "host/TesselonApplication.h"

START_JUCE_APPLICATION (tesselon::TesselonApplication)
