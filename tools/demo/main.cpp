// The main job of `make demo`: shows what the product can do so far.
#include "platform/PlatformTime.h"

#include <juce_core/juce_core.h>

#include <iostream>

int main()
{
    std::cout << "VGK3 " << VGK_VERSION_STRING << " demo (" << juce::SystemStats::getJUCEVersion() << ")\n";
    return 0;
}
