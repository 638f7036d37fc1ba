#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Decodes the editor's large and frequently drawn images ahead of time, so that opening the
    editor and its first pages does not stall on PNG decoding.

    Three name lists (the product's own images, those of the guitar family, the common ones),
    each looked up by name in the embedded resources and handed to `preloadImage`; a name the
    resources do not hold is skipped. The preloader keeps no reference: the image cache's own
    rule decides how long the images stay. Message thread (inside the processor's
    construction, through the editor factory).
*/
void loadImageResources();

/** The three lists in preload order, as picture names ("VGKBody01"); the resource of a
    name is `preloadResourceName` of it ("VGKBody01_png"). */
const std::vector<const char*>& productImageNames();
const std::vector<const char*>& familyImageNames();
const std::vector<const char*>& commonImageNames();
juce::String preloadResourceName (const char* imageName);
