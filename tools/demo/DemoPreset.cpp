#include "DemoPreset.h"

#include "fx/VTFxModuleV1.h"
#include "presets/PresetTables.h"
#include "parameters/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"

juce::File writeDemoDefaultPreset()
{
    const juce::File folder (LocalAppInfo::getInstance().getPresetFolder());
    if (! juce::File::isAbsolutePath (folder.getFullPathName()) || ! folder.createDirectory().wasOk())
        return {};

    // "Default" with the instrument preset extension ("Default.vgkstate").
    const auto extension = presetKindInfo (PresetKind::instrument, LocalAppInfo::getInstance().getProductCode())
                               .extensionList.fromFirstOccurrenceOf (".", false, false);
    const auto preset = folder.getChildFile ("Default." + extension);
    // A previous default would be loaded first and could carry other settings: start clean.
    preset.deleteFile();

    Vgk2AudioProcessor instrument;
    instrument.waitForLoader();
    for (const auto& [index, value] : VTFxModuleV1::getDemoChainSettings())
        instrument.setParameterNotifying (index, value, false);

    // Saved as an instrument preset, so the browsers list it with its metadata.
    auto& library = instrument.getPresetManagers().getInstrument();
    library.setCurrentPresetName ("Default");
    const auto& info = LocalAppInfo::getInstance();
    const bool saved = library.saveInstrumentPreset (preset.getFullPathName(), "Veltrane Sound",
                                                     libraryNameOfPart (info.getPartId (0), info.getProductCode()),
                                                     presetStyleNames()[0], "Other");
    return saved && preset.existsAsFile() ? preset : juce::File();
}
