#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

#include <vector>

/** Decodes the editor's large and frequently drawn images ahead of time, so that opening the
    editor and its pages does not stall on PNG decoding.

    Three name lists (the product's own images, those of the guitar family, the common ones),
    each looked up by name in the embedded resources; a name the resources do not hold is
    skipped. Images the cache already holds are not decoded again; the others are decoded on
    up to three threads and added to the image cache. Returns every preloaded image (the
    cache's own rule decides how long an image nobody holds stays). Message thread.
*/
std::vector<juce::Image> loadImageResources();

/** A share in the process's preloaded editor images: cheap, decodes nothing. Every processor
    keeps one for its life, so the images are decoded once per process (at the first editor
    opening, `preloadEditorImagesOnce`) and stay decoded, shared by every instance and
    editor, until the last share goes. An instance that never opens its editor costs
    nothing. Message thread. */
std::shared_ptr<void> shareEditorImages();

/** Decodes the preload lists unless this process did already while shares lived; nothing
    while no share exists. The editor factory calls it before it builds an editor. Message
    thread. */
void preloadEditorImagesOnce();

/** The three lists in preload order, as picture names ("VGKBody01"); the resource of a
    name is `preloadResourceName` of it ("VGKBody01_png"). */
const std::vector<const char*>& productImageNames();
const std::vector<const char*>& familyImageNames();
const std::vector<const char*>& commonImageNames();
juce::String preloadResourceName (const char* imageName);
