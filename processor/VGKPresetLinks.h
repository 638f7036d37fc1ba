#pragma once

#include "presets/VTPresetHost.h"
#include "presets/VTPresetManager.h"
#include "processor/VGKSubsystemLinks.h"

class Vgk2AudioProcessor;

/** What the preset libraries reach of this instance: the settings and content folders of
    the product, the state document (a preset load waits for a running instrument load
    first), the effects module's preset files, the parameter list's chord bank and current
    strum-pattern slot, and the riff player's riff.

    Threads: message thread, like the libraries.
*/
class VGKPresetHost final : public VTPresetHost
{
public:
    explicit VGKPresetHost (Vgk2AudioProcessor& processor) : owner (processor) {}

    juce::String getProductCode() const override;
    PresetContentFolders getContentFolders() const override;
    juce::String readSetting (const juce::String& key) const override;
    void writeSetting (const juce::String& key, const juce::String& value) override;
    std::unique_ptr<juce::XmlElement> createStateXml() override;
    bool restoreState (const juce::XmlElement& document) override;
    bool loadEffectPreset (const juce::String& path, int kind) override;
    bool saveEffectPreset (const juce::String& path, int kind, const juce::String& author,
                           const juce::String& category) override;
    bool saveChordBank (const ChordBankSaveRecord& record) override;
    bool saveStrumPattern (const StrumPatternSaveRecord& record) override;
    /** The riff player's riff takes the record's folder, name, author, category and type
        and writes itself to folder / name + ".griff" (atomically); true when it was written.
        Only a written riff is marked clean. */
    bool saveRiff (const RiffSaveRecord& record) override;

private:
    Vgk2AudioProcessor& owner;
};

/** A preset library as the processor's construction and state files use it (the global,
    chord and pattern faces), over a library the instance's preset set owns. */
class VGKPresetManagerLink final : public VGKPresetLibrary
{
public:
    explicit VGKPresetManagerLink (VTPresetManager& library) : manager (library) {}

    bool loadPresetFile (const juce::String& path) override { return manager.loadPresetFile (path); }
    void selectPresetByPath (const juce::String& path, bool notify) override { manager.selectPresetByPath (path, notify); }
    juce::String getFileExtension() const override { return manager.getFileExtension(); }
    juce::String getCurrentPresetName() const override { return manager.getCurrentPresetName(); }
    void setCurrentPresetName (const juce::String& name) override { manager.setCurrentPresetName (name); }

    VTPresetManager& getManager() const noexcept { return manager; }

private:
    VTPresetManager& manager;
};
