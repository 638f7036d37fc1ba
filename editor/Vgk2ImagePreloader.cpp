#include "editor/Vgk2ImagePreloader.h"

#include "platform/ThreadRole.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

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

namespace
{
struct PreloadEntry
{
    const char* data = nullptr;
    int size = 0;
    juce::Image image;
};

/** Decodes the entries' data on up to three threads (the calling one included): the PNG
    reader touches nothing shared, and the images are software images. */
void decodeInParallel (std::vector<PreloadEntry>& entries)
{
    std::atomic<size_t> next { 0 };
    auto work = [&]
    {
        for (size_t i = next++; i < entries.size(); i = next++)
            entries[i].image = decodePng (entries[i].data, entries[i].size);
    };

    const auto helpers = (size_t) juce::jlimit (0, 2, juce::SystemStats::getNumCpus() - 1);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers && t + 1 < entries.size(); ++t)
        threads.emplace_back ([&work] { vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::worker); work(); });
    work();
    for (auto& t : threads)
        t.join();
}
} // namespace

std::vector<juce::Image> loadImageResources()
{
    std::vector<juce::Image> preloaded;
    std::vector<PreloadEntry> missing;
    for (const auto* list : { &productImageNames(), &familyImageNames(), &commonImageNames() })
    {
        for (const char* name : *list)
        {
            int size = 0;
            const char* data = vgk::res::getNamedResource (preloadResourceName (name).toRawUTF8(), size);
            if (data == nullptr || size <= 0)
                continue;
            const auto cached = juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data);
            if (cached.isValid())
                preloaded.push_back (cached);
            else
                missing.push_back ({ data, size, {} });
        }
    }

    decodeInParallel (missing);

    // Into the cache on this thread, so that a component asking later finds them there.
    for (auto& entry : missing)
    {
        if (entry.image.isNull())
            continue;
        juce::ImageCache::addImageToCache (entry.image, (juce::int64) (juce::pointer_sized_int) entry.data);
        preloaded.push_back (std::move (entry.image));
    }
    return preloaded;
}

//==============================================================================
namespace
{
/** The preloaded images of the process, held while any instance holds a share. */
struct EditorImageStore
{
    bool decoded = false;
    std::vector<juce::Image> images;
};

// Processors (hence shares) may be made on any thread; the images are touched on the
// message thread only.
std::mutex storeLock;
std::weak_ptr<EditorImageStore> currentStore;   // guarded by storeLock
} // namespace

std::shared_ptr<void> shareEditorImages()
{
    const std::lock_guard<std::mutex> sl (storeLock);
    auto store = currentStore.lock();
    if (store == nullptr)
    {
        store = std::make_shared<EditorImageStore>();
        currentStore = store;
    }
    return store;
}

void preloadEditorImagesOnce()
{
    std::shared_ptr<EditorImageStore> store;
    {
        const std::lock_guard<std::mutex> sl (storeLock);
        store = currentStore.lock();
    }
    if (store == nullptr || store->decoded)
        return;
    store->images = loadImageResources();
    store->decoded = true;
}
