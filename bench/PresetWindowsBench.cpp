// The preset windows: filtering and sorting 10,000 rows in a browser, opening the
// instrument browser over a library of 5,000 files (rescan, listing and first paint), and
// one paint of the instrument bar's load button with its progress outline.

#include "bench/GuiBench.h"

#include "presets/VTPresetHost.h"
#include "presets/VTPresetManagerSet.h"
#include "presetui/FXPresetContent.h"
#include "presetui/PresetLoadWindows.h"
#include "presetui/PresetMenuButton.h"
#include "presets/RiffPresetFace.h"
#include "instrument/VQGParameterList.h"

#include <benchmark/benchmark.h>

namespace
{
/** 5,000 small instrument presets in 50 folders, written once. */
struct BrowserLibrary
{
    // Only a path is chosen here; createDirectory in the loop makes the root together with the
    // first folder.
    BrowserLibrary() : root (juce::File::createTempFile ("vgk_bench_browser"))
    {
        // Numbers continue from folder to folder, so names are unique: file 7 of Folder 3 is
        // Preset 307.
        for (int f = 0; f < 50; ++f)
        {
            const auto folder = root.getChildFile ("Folder " + juce::String (f));
            folder.createDirectory();
            for (int i = 0; i < 100; ++i)
                folder.getChildFile ("Preset " + juce::String (f * 100 + i) + ".vgkstate")
                    .replaceWithText ("<?xml version=\"1.0\"?>\n<VQG_STATE Author=\"Bench\" Category=\"Rock\" Type=\"Lead\" "
                                      "Lib=\"Finger\" Rating=\"" + juce::String (i % 6) + "\"/>\n");
        }
    }
    ~BrowserLibrary() { root.deleteRecursively(); }
    juce::File root;
};

const BrowserLibrary& browserLibrary()
{
    // One copy serves every host in these benchmarks. It is written on first use and deleted at
    // program exit.
    static const BrowserLibrary library;
    return library;
}

/** Every kind's folder is the bench library (the effect kinds list nothing of it). */
struct BenchHost final : VTFolderPresetHost
{
    BenchHost() : VTFolderPresetHost (browserLibrary().root.getFullPathName()) {}
};

// Member order matters: the host must exist before the set that is built from it, and the list,
// declared last, is destroyed before the set its pointer refers to.
struct Libraries
{
    Libraries() { list.presetManagers = &set; }
    BenchHost host;
    VTPresetManagerSet set { host, "Bench", juce::StringArray { "VGKFg" } };
    VQGParameterList list;
};

/** An effect browser that exposes its listing for the benchmark. */
struct ListingContent final : FXPresetContent
{
    using FXPresetContent::FXPresetContent;
    // Only stores the column and direction; nothing is sorted until the next setPresetList.
    void sortBy (int column, bool forwards) { sortColumnId = column; sortForwards = forwards; }
};

std::vector<PresetFileInfo> tenThousandRecords()
{
    std::vector<PresetFileInfo> records (10000);
    // The fixed seed gives the same records in every run, so results for the two arguments and for
    // separate runs can be compared.
    juce::Random random (7);
    static const char* const categories[] = { "Rock", "Pop", "metal", "Jazz" };
    for (int i = 0; i < (int) records.size(); ++i)
    {
        auto& r = records[(size_t) i];
        // Names are drawn at random and may repeat, so the sort has to cope with unordered input
        // and possible ties.
        r.name = "Preset " + juce::String (random.nextInt (100000));
        r.path = "/bench/" + r.name + ".fxcompstate";
        // There are 37 different authors. Ignoring case, the search text "author 3" is contained
        // in eight of them: Author 3 and Author 30 to 36.
        r.author = "Author " + juce::String (i % 37);
        r.category = categories[i % 4];
        r.lastModified = 1600000000000LL + random.nextInt (1000000) * 1000LL;
        r.rating = (float) (i % 6);
    }
    return records;
}

void BM_BrowserFilterAndSort10000Rows (benchmark::State& state)
{
    // The GUI has to be running before any component is created.
    vgk::bench::ensureGuiRunning();
    Libraries libraries;
    ListingContent content (nullptr, libraries.list, 1);
    const auto records = tenThousandRecords();
    // Arg 0: sort by name; arg 1: a search that also reads the formatted dates, then sort by time.
    if (state.range (0) == 1)
        content.getSearchField()->setText ("author 3", juce::dontSendNotification);
    content.sortBy (state.range (0) == 0 ? 1 : 2, true);
    for (auto _ : state)
    {
        // The records stay const and in their original order, so each pass filters and sorts the
        // full unsorted list instead of one already in order.
        content.setPresetList (records);
        benchmark::DoNotOptimize (content.getPresets().data());
    }
    // Rows left after filtering, which tells the run with the search apart from the one without.
    state.counters["rows"] = (double) content.getPresets().size();
}
BENCHMARK (BM_BrowserFilterAndSort10000Rows)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void BM_OpenInstrumentBrowserOver5000Files (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    // Creating the host inside this writes the files if no earlier benchmark has, which keeps that
    // cost out of the loop.
    Libraries libraries;
    for (auto _ : state)
    {
        // A new window for each pass makes every paint a first paint; its construction and
        // destruction are timed too.
        VTPresetLoadingWindow window (nullptr, libraries.list, 0);
        auto* content = window.getContent();
        content->refreshPresetList (false);
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*content, 1.0f));
    }
}
BENCHMARK (BM_OpenInstrumentBrowserOver5000Files)->Unit (benchmark::kMillisecond);

// A riff stopped at tick 960 of 1920, so the button has a progress of exactly one half to draw.
// The loading callbacks do nothing.
struct HalfwayRiff final : VTRiffPresetFace
{
    void loadRiffXml (const juce::XmlElement&, const juce::String&) override {}
    RiffFileRecord& currentRiff() override { return record; }
    void resetAfterLoad() override {}
    int playPositionTicks() const override { return 960; }
    int lengthTicks() const override { return 1920; }
    RiffFileRecord record;
};

void BM_InstrumentBarLoadButtonPaint (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    HalfwayRiff riff;
    // The button is given a pointer to the riff, so the riff is declared first and outlives it.
    PresetMenuButton button (nullptr, &riff);
    button.setButtonText ("Acoustic Strummer*");
    // Done once before the loop, so the timing covers painting and not the progress update.
    button.updateProgress();
    // The image grows with the scale argument: 200 by 26 pixels at 1, 400 by 52 at 2, matching the
    // transform applied below.
    juce::Image image (juce::Image::ARGB, 200 * (int) state.range (0), 26 * (int) state.range (0), true);
    for (auto _ : state)
    {
        // A new context for each pass starts without a transform; reusing one would multiply the
        // scale again every time.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) state.range (0)));
        button.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_InstrumentBarLoadButtonPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

} // namespace
