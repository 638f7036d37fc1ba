// libFuzzer target for the preset libraries: the input is written as a preset file of every
// kind's extension; the libraries read each file's metadata from its start tag (directly and
// by listing the folder), the instrument library loads it as a state document into a
// parameter list, and the four effect libraries load it into an effects module, both wired
// as in the processor. Run: tools/fuzz/run.sh presets.
#include "FuzzSupport.h"

#include "fx/VTFxModuleV1.h"
#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "instrument/VQGParameterList.h"
#include "instrument/VQGStateDocument.h"
#include "fx/VTFxParameterBinding.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
/** The instrument's state document and effects module over one parameter list; the
    libraries' folder is the fuzzer's work folder. */
struct Host final : VTFolderPresetHost
{
    Host() : VTFolderPresetHost (vgk::fuzz::workFolder().getFullPathName())
    {
        list.setFxModule (&fx);
        fx.beginStateRestore();
        list.applyAllParameters();
        fx.endStateRestore();
    }

    std::unique_ptr<juce::XmlElement> createStateXml() override { return document.createStateXml(); }
    bool restoreState (const juce::XmlElement& state) override { return document.restoreState (state); }
    bool loadEffectPreset (const juce::String& path, int kind) override { return fx.loadPresetFile (path, kind); }

    VQGParameterList list;
    VTFxParameterBinding binding { list };
    VTFxModuleV1 fx { &binding };
    VQGStateDocument document { list };
};

struct Rig
{
    Rig()
    {
        for (int kind : { 0, 1, 2, 3, 4, 7, 8, 9 })
        {
            const auto info = presetKindInfo (kind, "VGK");
            libraries.push_back (std::make_unique<VTPresetManager> (host, "Fuzz", info.displayName, info.extensionList, kind));
        }
    }

    juce::ScopedJuceInitialiser_GUI framework;
    Host host;
    std::vector<std::unique_ptr<VTPresetManager>> libraries;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* rig = new Rig();

    for (auto& library : rig->libraries)
    {
        const auto file = vgk::fuzz::writeInput ("Preset." + library->getFileExtension(), data, size);
        PresetFileInfo record;
        library->readPresetFileInfo (record, file.getFullPathName());

        if (library->getKind() <= PresetKind::reverb)
            library->loadPresetFile (file.getFullPathName());
    }

    // The same files through a listing of the folder.
    rig->libraries.back()->rescan();
    return 0;
}
