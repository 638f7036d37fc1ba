#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The content folders a preset library falls back to when the settings name no folder
    for its kind (full paths; nothing is created). */
struct PresetContentFolders
{
    juce::String contentRoot;          ///< the maker folder; the effect kinds use its "FX" folder
    juce::String presetFolder;         ///< instrument presets
    juce::String tuneFolder;           ///< sample tunings
    juce::String riffFolder;
    juce::String strumPatternFolder;
    juce::String chordBankFolder;
};

/** What a chord-bank save hands to the owner of the chord bank: the bank's file is
    folder / name + ".chords"; the indexes are positions in the music style and note names. */
struct ChordBankSaveRecord
{
    juce::String folder, name, author;
    int categoryIndex = 0;
    int keyIndex = 0;
};

/** What a strum-pattern save hands to the owner of the current pattern slot: the file is
    folder / name + ".strumseq". */
struct StrumPatternSaveRecord
{
    juce::String folder, name, author;
    int categoryIndex = 0;
    int timeSignatureIndex = 0;
    int quantizeIndex = 0;
    int bpm = 0;
};

/** What a riff save hands to the riff model: the file is folder / name + ".griff"; the type
    index is a position in the riff type names. */
struct RiffSaveRecord
{
    juce::String folder, name, author;
    int categoryIndex = 0;
    int typeIndex = 0;
};

/** Everything a preset library reaches outside its own folder tree, as one narrow face: the
    settings that name its folder, the default content folders, and the owners of what its
    files hold (the instrument state document, the effects module's preset files, the chord
    bank, the strum-pattern slots and the riff). The processor implements it over its own
    parts; tests and tools give fakes.

    A library never keeps preset content itself: loading hands a file (or its document) to
    the owner here, saving asks the owner to write one.

    Threads: called on the message thread only (the libraries run there).
*/
class VTPresetHost
{
public:
    virtual ~VTPresetHost() = default;

    /** The product code ("VGK"): it names the instrument preset extension ("vgkstate"). */
    virtual juce::String getProductCode() const = 0;

    virtual PresetContentFolders getContentFolders() const = 0;

    /** A value of the product's settings, section "info"; "FileNotFound" or "KeyNotFound"
        when the file or key is missing. */
    virtual juce::String readSetting (const juce::String& key) const = 0;
    virtual void writeSetting (const juce::String& key, const juce::String& value) = 0;

    /** The instrument state document (root "VQG_STATE"), owned by the caller; null when it
        cannot be built. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml() = 0;

    /** Applies a state document; false when it was refused and nothing changed. */
    virtual bool restoreState (const juce::XmlElement& document) = 0;

    /** The effects module reads or writes an effects preset file of kind 1..4 (atomically
        when writing); false when it did not. */
    virtual bool loadEffectPreset (const juce::String& path, int kind) = 0;
    virtual bool saveEffectPreset (const juce::String& path, int kind, const juce::String& author,
                                   const juce::String& category) = 0;

    /** The owners take the record as their current chord bank, pattern slot or riff file
        (also when writing fails) and write the file atomically; true when it was written. */
    virtual bool saveChordBank (const ChordBankSaveRecord& record) = 0;
    virtual bool saveStrumPattern (const StrumPatternSaveRecord& record) = 0;
    virtual bool saveRiff (const RiffSaveRecord& record) = 0;
};

/** A host that names one folder for every kind and owns no content: nothing loads or saves
    through it, settings writes are dropped. Listings (the command-line tool, benchmarks,
    snapshots) need no more; a caller that needs one more answer overrides just that.

    Threads: as VTPresetHost (message thread only).
*/
class VTFolderPresetHost : public VTPresetHost
{
public:
    explicit VTFolderPresetHost (juce::String folder = {}, juce::String productCode = "VGK")
        : root (std::move (folder)), code (std::move (productCode)) {}

    juce::String getProductCode() const override { return code; }
    PresetContentFolders getContentFolders() const override { return {}; }
    juce::String readSetting (const juce::String&) const override { return root; }
    void writeSetting (const juce::String&, const juce::String&) override {}
    std::unique_ptr<juce::XmlElement> createStateXml() override { return nullptr; }
    bool restoreState (const juce::XmlElement&) override { return false; }
    bool loadEffectPreset (const juce::String&, int) override { return false; }
    bool saveEffectPreset (const juce::String&, int, const juce::String&, const juce::String&) override { return false; }
    bool saveChordBank (const ChordBankSaveRecord&) override { return false; }
    bool saveStrumPattern (const StrumPatternSaveRecord&) override { return false; }
    bool saveRiff (const RiffSaveRecord&) override { return false; }

private:
    juce::String root, code;
};
