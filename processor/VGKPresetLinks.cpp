/*
 * Carries the preset libraries' requests to the processor, its parameter list, its effects module
 * and its riff player. The save calls copy a record's fields into the live chord bank, pattern
 * slot or riff and then have that object write its own file. The live object therefore holds the
 * new names before the write, and keeps them when the write fails. Settings are read and written
 * in the "info" group.
 */
#include "processor/VGKPresetLinks.h"

#include "fx/VTFxModuleV1.h"
#include "presets/PresetTables.h"
#include "parameters/LocalAppInfo.h"
#include "processor/VGKStateChunk.h"
#include "parameters/VTPropertyV3.h"
#include "processor/Vgk2AudioProcessor.h"
#include "vocabulary/VocabularyTables.h"

// A preset is read under the same limit as a state chunk.
static_assert (VTPresetManager::maximumStateFileBytes == vgk::state::maximumTextBytes);

juce::String VGKPresetHost::getProductCode() const
{
    return LocalAppInfo::getInstance().getProductCode();
}

PresetContentFolders VGKPresetHost::getContentFolders() const
{
    const auto& info = LocalAppInfo::getInstance();
    return { info.getMakerFolder(), info.getPresetFolder(), info.getTuneFolder(), info.getRiffFolder(),
             info.getStrumPatternFolder(), info.getChordBankFolder() };
}

juce::String VGKPresetHost::readSetting (const juce::String& key) const
{
    return Vgk2AudioProcessor::readSetting ("info", key);
}

void VGKPresetHost::writeSetting (const juce::String& key, const juce::String& value)
{
    VTPropertyV3::setValue ("info", getProductCode(), key, value);
}

std::unique_ptr<juce::XmlElement> VGKPresetHost::createStateXml()
{
    return owner.createStateXml();
}

bool VGKPresetHost::restoreState (const juce::XmlElement& document)
{
    owner.waitForLoader();
    return owner.restoreState (document);
}

bool VGKPresetHost::loadEffectPreset (const juce::String& path, int kind)
{
    // The parameter list may have no effects module; loading and saving then report failure
    // instead of touching a null pointer.
    auto* fx = owner.getParameterList().fxModule;
    return fx != nullptr && fx->loadPresetFile (path, kind);
}

bool VGKPresetHost::saveEffectPreset (const juce::String& path, int kind, const juce::String& author,
                                      const juce::String& category)
{
    auto* fx = owner.getParameterList().fxModule;
    return fx != nullptr && fx->savePresetFile (path, kind, author, category);
}

bool VGKPresetHost::saveChordBank (const ChordBankSaveRecord& record)
{
    auto& list = owner.getParameterList();
    // A reference to the list's own bank, so the fields set below change the live bank and not a
    // copy.
    auto& bank = list.chordBank;
    bank.folder = record.folder;
    bank.name = record.name;
    bank.author = record.author;
    bank.categoryIndex = record.categoryIndex;
    bank.keyIndex = record.keyIndex;
    list.chordBankFolder = record.folder;
    // On failure the unchanged mark is left as it was, so chords that were never written are not
    // taken for saved ones.
    if (! list.saveChordBank (bank))
        return false;
    // The bank on disk is the bank in the slots: loading another one has nothing to lose.
    list.chordBankUnchanged = true;
    return true;
}

bool VGKPresetHost::saveStrumPattern (const StrumPatternSaveRecord& record)
{
    auto& list = owner.getParameterList();
    // Also a reference: the pattern being edited takes the record's values, and the other slots
    // are not touched.
    auto& slot = list.strumPatternSlots[(size_t) list.currentPatternSlot()];
    slot.name = record.name;
    slot.folder = record.folder;
    slot.author = record.author;
    slot.category = record.categoryIndex;
    slot.timeSignature = record.timeSignatureIndex;
    slot.quantize = record.quantizeIndex;
    slot.tempo = record.bpm;
    // The indexes come straight from the record, so this has to run after they are copied and
    // before the slot is written.
    VQGParameterList::makeIndexesValid (slot);
    return list.saveStrumPattern (slot);
}

bool VGKPresetHost::saveRiff (const RiffSaveRecord& record)
{
    // The list remembers the folder whether or not the write below succeeds.
    owner.getParameterList().riffPath = record.folder;
    auto& riff = owner.getRiffer().getRiff();
    riff.folder = record.folder;
    riff.name = record.name;
    riff.author = record.author;
    // Nothing chosen in a box keeps what the riff had.
    if (record.categoryIndex >= 0 && record.categoryIndex < (int) musicStyleNames.size())
        riff.category = record.categoryIndex;
    // An index of -1 or one equal to the number of names fails the test and leaves the riff's type
    // alone.
    if (record.typeIndex >= 0 && record.typeIndex < riffTypeNames().size())
        riff.riffType = record.typeIndex;
    return riff.saveRiffFile();
}
