#include "DemoPreset.h"

#include "fx/VTFxModuleV1.h"
#include "processor/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"

juce::File writeDemoDefaultPreset()
{
    const juce::File folder (LocalAppInfo::getInstance().getPresetFolder());
    if (! juce::File::isAbsolutePath (folder.getFullPathName()) || ! folder.createDirectory().wasOk())
        return {};

    const auto preset = folder.getChildFile ("Default.vgkpreset");
    // A previous default would be loaded first and could carry other settings: start clean.
    preset.deleteFile();

    Vgk2AudioProcessor instrument;
    instrument.waitForLoader();
    for (const auto& [index, value] : VTFxModuleV1::getDemoChainSettings())
        instrument.setParameterNotifying (index, value, false);

    instrument.saveStateToFile (preset.getFullPathName());
    return preset.existsAsFile() ? preset : juce::File();
}
