// The preset libraries at the size of a large user library: 5,000 instrument presets in 50
// folders over three levels. Scanning (warm disk cache), rebuilding the flat list, folder
// lookups, and the instrument's construction with that library plus the demo content.

#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "processor/FactoryStrummerContent.h"
#include "parameters/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"
#include "BenchDocuments.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
/** 5 folders, 3 in each, 2 in each of those: 50 folders, 100 presets in each. */
void writePresetTree (const juce::File& root, juce::StringArray& folders)
{
    // Forty copies of this line go into each preset, so a file has a realistic body beyond the
    // attributes of its root element.
    const juce::String body = "<Parameter Name=\"M-Pan\" Value=\"0.0\" Index=\"3\"/>\r\n";
    // Captured by reference, so the count runs on across folders and no two presets share a name:
    // the first folder holds 0 to 99, the second 100 to 199.
    int n = 0;
    const auto fill = [&] (const juce::File& folder)
    {
        folder.createDirectory();
        folders.add (folder.getFullPathName());
        for (int i = 0; i < 100; ++i, ++n)
            folder.getChildFile ("Preset " + juce::String (n) + ".vgkstate")
                .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VQG_STATE Name=\"Preset "
                                  + juce::String (n) + "\" Ver=\"4.1.0\" Author=\"Bench\" Category=\"Rock\" Type=\"Lead\" "
                                  "Lib=\"Finger\" Rating=\"" + juce::String (n % 6) + ".0\">\r\n"
                                  + juce::String::repeatedString (body, 40) + "</VQG_STATE>\r\n");
    };

    // Each folder is filled before its children, so the path list runs parent first, ten entries
    // per style: entry 0 is Style 0, 1 its Set 0, 2 and 3 the two Takes, and entry 10 is Style 1.
    for (int a = 0; a < 5; ++a)
    {
        const auto first = root.getChildFile ("Style " + juce::String (a));
        fill (first);
        for (int b = 0; b < 3; ++b)
        {
            const auto second = first.getChildFile ("Set " + juce::String (b));
            fill (second);
            for (int c = 0; c < 2; ++c)
                fill (second.getChildFile ("Take " + juce::String (c)));
        }
    }
}

struct PresetTree
{
    // createTempFile only picks an unused path; the directories appear when the tree is written.
    PresetTree() : root (juce::File::createTempFile ("vgk_bench_presets"))
    {
        writePresetTree (root, folders);
    }
    ~PresetTree() { root.deleteRecursively(); }

    juce::File root;
    juce::StringArray folders;
};

const PresetTree& presetTree()
{
    // Built on first use and shared by the benchmarks that call this, so the 5,000 files are
    // written once; the static's destructor deletes them at program exit.
    static const PresetTree tree;
    return tree;
}

/** A host whose settings name the tree for every kind. */
struct TreeHost final : VTFolderPresetHost
{
    TreeHost() : VTFolderPresetHost (presetTree().root.getFullPathName()) {}
};

void BM_PresetScan5000Files (benchmark::State& state)
{
    // Called for its side effect: the files are written here, outside the timed loop.
    presetTree();
    TreeHost host;
    { VTPresetManager warmUp (host, {}, "Presets", "*.vgkstate", PresetKind::instrument); }

    size_t listed = 0;
    for (auto _ : state)
    {
        // The manager is built and destroyed within the pass, so its destruction is timed along
        // with the scan.
        VTPresetManager library (host, {}, "Presets", "*.vgkstate", PresetKind::instrument);
        listed = library.getPresets().size();
        benchmark::DoNotOptimize (listed);
    }
    // Taken from the last pass; it shows whether the scan really listed all the files.
    state.counters["files"] = (double) listed;
}
BENCHMARK (BM_PresetScan5000Files)->Unit (benchmark::kMillisecond);

void BM_PresetRebuildList5000Files (benchmark::State& state)
{
    presetTree();
    TreeHost host;
    VTPresetManager library (host, {}, "Presets", "*.vgkstate", PresetKind::instrument);
    for (auto _ : state)
    {
        // The library was constructed before the loop, so only the rebuilding of the list is
        // timed.
        library.rebuildPresetList();
        benchmark::DoNotOptimize (library.getPresets().data());
    }
}
BENCHMARK (BM_PresetRebuildList5000Files)->Unit (benchmark::kMicrosecond);

void BM_PresetFindFolderNode5000Files (benchmark::State& state)
{
    const auto& tree = presetTree();
    TreeHost host;
    VTPresetManager library (host, {}, "Presets", "*.vgkstate", PresetKind::instrument);
    int i = 0, found = 0;
    for (auto _ : state)
    {
        found += library.findFolderNode (tree.folders[i]).node != nullptr;
        // Cycles through all the recorded paths, so the time is an average over the three folder
        // depths.
        i = (i + 1) % tree.folders.size();
    }
    // Each pass adds one when its folder is found, so any miss leaves the sum below the iteration
    // count and fails the run.
    if (found != (int) state.iterations())
        state.SkipWithError ("a folder was not found");
}
BENCHMARK (BM_PresetFindFolderNode5000Files);

/** A Documents folder with the demo library, its settings and the factory strummer content,
    and (when withTree) the 5,000 presets in the instrument's preset folder. */
void useInstrumentDocuments (bool withTree)
{
    const auto library = vgk::bench::demoLibrary ("preset");
    // The two variants use separate folders, so presets written for the run with the tree cannot
    // turn up in the run without it.
    const auto documents = library.getParentDirectory().getChildFile (withTree ? "documents-tree" : "documents");
    vgk::bench::useDemoDocuments (library, documents.getFileName());
    vgk::factory::writeStrummerContent (true);
    if (withTree)
    {
        juce::StringArray folders;
        // Asked for after the bench documents are set up above. Writing again replaces files of
        // the same names, so a repeated run doesn't enlarge the tree.
        writePresetTree (juce::File (LocalAppInfo::getInstance().getPresetFolder()), folders);
    }
}

void BM_ProcessorConstructionWithPresetTree (benchmark::State& state)
{
    useInstrumentDocuments (state.range (0) != 0);
    { Vgk2AudioProcessor warmUp; warmUp.waitForLoader(); }

    for (auto _ : state)
    {
        // Only the construction is timed. Waiting for the loader and destroying the instrument
        // happen while the clock is paused, and the wait comes first so that no load is still
        // running when the instrument goes.
        auto instrument = std::make_unique<Vgk2AudioProcessor>();
        state.PauseTiming();
        instrument->waitForLoader();
        instrument.reset();
        state.ResumeTiming();
    }
}
// Argument 0 runs without the preset tree, 1 with it. The count is fixed because the benchmark
// library would otherwise choose it from the timed part alone, ignoring the paused loading.
BENCHMARK (BM_ProcessorConstructionWithPresetTree)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
