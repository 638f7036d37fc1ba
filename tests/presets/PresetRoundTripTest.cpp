// Round trips through the instrument's own libraries: what one instance saves, another
// loads back to the same state; and the instrument starts from "Default.vgkstate".

#include "PresetTestSupport.h"

#include "fx/VTFxModuleV1.h"
#include "presets/PresetTables.h"
#include "parameters/LocalAppInfo.h"
#include "processor/ScopedDocumentsFolder.h"
#include "processor/VGKPresetLinks.h"
#include "processor/Vgk2AudioProcessor.h"

namespace
{
using namespace vgk::test;

/** Some settings away from the defaults: the effects' demo chain and a few main controls. */
void changeSettings (Vgk2AudioProcessor& p)
{
    // Fixed values, so two instances put through this function end up with equal settings. The
    // default preset test relies on that for its reference.
    for (const auto& [index, value] : VTFxModuleV1::getDemoChainSettings())
        p.setParameterNotifying (index, value, false);
    p.setParameterNotifying (2, 0.7f, false);
    p.setParameterNotifying (3, -40.0f, false);
    p.setParameterNotifying (13, 3.5f, false);
}

// Reads the parameters out of the state document, keyed by name. Comparing two such maps compares
// values as they would be saved, whatever the order of the elements.
std::map<juce::String, juce::String> parameterValues (Vgk2AudioProcessor& p)
{
    std::map<juce::String, juce::String> values;
    const auto xml = p.createStateXml();
    for (auto* e : xml->getChildWithTagNameIterator ("Parameter"))
        values[e->getStringAttribute ("Name")] = e->getStringAttribute ("Value");
    return values;
}

// The folder is looked up on each call, so tests create their ScopedDocumentsFolder before asking
// for a path.
juce::String presetPath (const juce::String& name)
{
    return LocalAppInfo::getInstance().getPresetFolder() + "/" + name + ".vgkstate";
}

TEST (PresetRoundTrip, AnInstrumentPresetRestoresTheSameState)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor saver;
    changeSettings (saver);
    auto& library = saver.getPresetManagers().getInstrument();
    ASSERT_TRUE (library.saveInstrumentPreset (presetPath ("Bright"), "Ann", "Finger", "Lead", "Pop"));

    // Created after the save, because the library scans its folder at construction and would not
    // list Bright otherwise.
    Vgk2AudioProcessor loader;
    // Makes sure the two instances differ to begin with; if they did not, the equality after
    // loading would prove nothing. It also shows that Bright is listed but not loaded at start.
    ASSERT_NE (parameterValues (loader), parameterValues (saver));
    auto& loaderLibrary = loader.getPresetManagers().getInstrument();
    ASSERT_EQ (listedNames (loaderLibrary), juce::StringArray ({ "Bright" }));   // scanned at construction

    EXPECT_TRUE (loaderLibrary.loadPresetFile (presetPath ("Bright")));
    EXPECT_EQ (parameterValues (loader), parameterValues (saver));
    EXPECT_EQ (loaderLibrary.getCurrentPresetName(), "Bright");
    // The preset name has to reach the global preset link as well as the library.
    EXPECT_EQ (loader.getLinks().globalPresets->getCurrentPresetName(), "Bright");
    EXPECT_EQ (loaderLibrary.getCurrentPresetInfo().author, "Ann");
}

TEST (PresetRoundTrip, TheInstrumentStartsFromItsDefaultPreset)
{
    ScopedDocumentsFolder documents;
    {
        // The inner scope ends the saving instance before the others are built, so what they start
        // with comes from the file.
        Vgk2AudioProcessor saver;
        changeSettings (saver);
        ASSERT_TRUE (saver.getPresetManagers().getInstrument().saveInstrumentPreset (presetPath ("Default"), "", "", "", ""));
    }
    Vgk2AudioProcessor reference;   // loads the default too: compare with its values
    changeSettings (reference);

    // No setting is changed here, so its values must come from the preset, while the reference had
    // them set directly.
    Vgk2AudioProcessor instrument;
    EXPECT_EQ (instrument.getLinks().globalPresets->getFileExtension(), "vgkstate");
    EXPECT_EQ (instrument.getPresetManagers().getInstrument().getCurrentPresetName(), "Default");
    EXPECT_EQ (parameterValues (instrument), parameterValues (reference));

    // A preset that is not a state document is refused, and the instance keeps its state.
    juce::File (presetPath ("Default")).replaceWithText ("<FX/>");
    // The file is well-formed XML with the wrong root element, so it is refused for its content.
    // An index of -1 means that no preset is current, and the engine is the one an instance has
    // without a preset.
    Vgk2AudioProcessor fallback;
    EXPECT_EQ (fallback.getPresetManagers().getInstrument().getCurrentIndex(), -1);
    EXPECT_EQ (fallback.getEngine().getName(), "VGKFg");
}

TEST (PresetRoundTrip, EachEffectPresetRestoresItsSection)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor saver;
    changeSettings (saver);

    for (int kind : { PresetKind::compressor, PresetKind::echo, PresetKind::equaliser, PresetKind::reverb })
    {
        SCOPED_TRACE (kind);
        auto* library = saver.getPresetManagers().forKind (kind);
        ASSERT_NE (library, nullptr);
        // Folder and extension come from the library itself, which lets one loop serve the four
        // effects.
        const auto path = library->getRootPath() + "/Mine." + library->getFileExtension();
        ASSERT_TRUE (library->saveEffectPreset (path, "Eve", 3));
        // The category is passed as a number and read back as text: 3 gives Jazz.
        EXPECT_EQ (library->getCurrentPresetInfo().category, "Jazz");

        // A new instance for each kind, so that settings loaded for one effect cannot stand in for
        // those of another.
        Vgk2AudioProcessor loader;
        auto* loaderLibrary = loader.getPresetManagers().forKind (kind);
        ASSERT_TRUE (loaderLibrary->loadPresetFile (path));
        EXPECT_EQ (loaderLibrary->getCurrentPresetName(), "Mine");

        const auto range = VTFxModuleV1::presetSectionRange (kind);
        int differed = 0;
        // The range includes its last index.
        for (int i = range.first; i <= range.second; ++i)
        {
            EXPECT_FLOAT_EQ (loader.getParameterList().getParameterValue (i), saver.getParameterList().getParameterValue (i)) << i;
            // The check above tolerates a few units of rounding, whereas this counts exact
            // differences. With the zero expected below, the values have to come back exactly.
            differed += saver.getParameterList().getParameterValue (i) != loader.getParameterList().getParameterValue (i);
        }
        EXPECT_EQ (differed, 0);

        // Another kind's file is refused and changes nothing.
        auto* other = loader.getPresetManagers().forKind (kind == PresetKind::compressor ? PresetKind::reverb : PresetKind::compressor);
        EXPECT_FALSE (other->loadPresetFile (path));
    }
}

TEST (PresetRoundTrip, ChordBanksAndPatternsGoThroughTheirRecords)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor saver;
    auto& list = saver.getParameterList();
    // Two slots apart from each other with different contents, so values landing in the wrong slot
    // would be noticed.
    list.chordSlots[0].set (3, 2);
    list.chordSlots[5].set (1, 9);
    auto& slot = list.strumPatternSlots[(size_t) list.currentPatternSlot()];
    slot.notes = { { 83, 100, 0, 1 }, { 81, 90, 4, 5 } };

    auto* chords = saver.getPresetManagers().forKind (PresetKind::chordBank);
    // Nothing in the test creates the Mine folder before the save, which still has to succeed.
    const auto bankPath = chords->getRootPath() + "/Mine/Bank.chords";
    ASSERT_TRUE (chords->saveChordBank (bankPath, "Cy", 4, 7));
    // Saving also updates the saver's own record: the name comes from the file name without its
    // extension, the folder from the path.
    EXPECT_EQ (list.chordBank.name, "Bank");
    EXPECT_EQ (list.chordBankFolder, chords->getRootPath() + "/Mine");

    auto* patterns = saver.getPresetManagers().forKind (PresetKind::strumPattern);
    const auto patternPath = patterns->getRootPath() + "/Groove.strumseq";
    // The numbers are, in order, category 5, time signature 3, quantize 4 and tempo 96, as the
    // loaded slot shows further down. The library's own entry gives time signature 3 as the text
    // 6/8.
    ASSERT_TRUE (patterns->saveStrumPattern (patternPath, "Pat", 5, 3, 4, 96));
    EXPECT_EQ (patterns->getCurrentPresetInfo().tempo, 96);
    EXPECT_EQ (patterns->getCurrentPresetInfo().timeSignature, "6/8");

    Vgk2AudioProcessor loader;
    auto& loaded = loader.getParameterList();
    // Bank and pattern are read through the parameter list, into its records and slots, not
    // through a preset library.
    ASSERT_TRUE (loaded.loadChordBankFile (juce::File (bankPath)));
    for (int i : { 0, 5 })
    {
        EXPECT_EQ (loaded.chordSlots[(size_t) i].root, list.chordSlots[(size_t) i].root);
        EXPECT_EQ (loaded.chordSlots[(size_t) i].type, list.chordSlots[(size_t) i].type);
    }
    EXPECT_EQ (loaded.chordBank.author, "Cy");
    EXPECT_EQ (loaded.chordBank.categoryIndex, 4);
    EXPECT_EQ (loaded.chordBank.keyIndex, 7);

    ASSERT_TRUE (loaded.loadStrumPatternFile (0, juce::File (patternPath)));
    const auto& read = loaded.strumPatternSlots[0];
    EXPECT_EQ (read.author, "Pat");
    EXPECT_EQ (read.category, 5);
    EXPECT_EQ (read.timeSignature, 3);
    EXPECT_EQ (read.quantize, 4);
    EXPECT_EQ (read.tempo, 96);
    // Asserted, because the next line reads the second note.
    ASSERT_EQ (read.notes.size(), 2u);
    EXPECT_EQ (read.notes[1].note, 81);

    // The chord library lists what the other instance saved, in its folder.
    auto* loaderChords = loader.getPresetManagers().forKind (PresetKind::chordBank);
    // The saver's root path also works for the loader's library, since both instances use the same
    // folder.
    EXPECT_EQ (loaderChords->getFolderPresets (chords->getRootPath() + "/Mine").size(), 1u);
    // The file is a valid bank, loaded above, but the library's general load function does not
    // take chord banks and returns false.
    EXPECT_FALSE (loaderChords->loadPresetFile (bankPath));
}

TEST (PresetRoundTrip, TheInstanceHasEveryLibraryInItsOrder)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor instrument;
    auto& set = instrument.getPresetManagers();

    juce::StringArray names;
    // One text per library, its name and its extensions, so a single comparison covers the number
    // of libraries, their order and their file types.
    for (const auto& library : set.getAll())
        names.add (library->getName() + " " + library->getExtensions().joinIntoString (";"));
    EXPECT_EQ (names, juce::StringArray ({ "Presets vgkstate", "Samples VGKFg", "Samples VGKSt", "Samples VGKPk",
                                           "FX-Comp fxcompstate", "FX-EQ fxeqstate", "FX-Echo fxechostate",
                                           "FX-Reverb fxreverbstate", "Riffer griff", "Strummer - Chord chords",
                                           "Strummer - Pattern strumseq", "Amp gamp" }));

    auto& list = instrument.getParameterList();
    // Three libraries are called Samples and differ in their extension, so a sample lookup needs
    // the extension too. VGKSt is the third library, index 2, and the very same object must come
    // back.
    EXPECT_EQ (list.presetManagerForKind (PresetKind::sampleTune, "VGKSt"), set.getAll()[2].get());
    // An extension that no sample library has gives null, so callers must check the result.
    EXPECT_EQ (list.presetManagerForKind (PresetKind::sampleTune, "VGKxx"), nullptr);
    EXPECT_EQ (list.presetManagerForKind (5), nullptr);
    // The amp library is in the set, but this lookup does not hand it out. It is reached through
    // getAmp.
    EXPECT_EQ (list.presetManagerForKind (PresetKind::amp), nullptr);
    EXPECT_EQ (list.presetManagerForKind (PresetKind::echo)->getName(), "FX-Echo");
    EXPECT_EQ (set.getInstrument().getRootPath(), LocalAppInfo::getInstance().getPresetFolder());

    // The riff library saves the instance's own riff, named after the file, as the riff's
    // document with the author, category and type chosen; the saved riff is clean.
    auto* riffs = set.forKind (PresetKind::riff);
    const auto riffPath = riffs->getRootPath() + "/Lick.griff";
    auto& riff = instrument.getRiffer().getRiff();
    // Marked as edited first, so that being clean at the end can be put down to the save.
    riff.setClean (false, false);
    // Category 1 and type 2 are written to the document as the texts Pop and ARP.
    ASSERT_TRUE (riffs->saveRiff (riffPath, "Rio", 1, 2));
    // Despite its name, riffPath holds the folder of the saved riff, not the file.
    EXPECT_EQ (list.riffPath, riffs->getRootPath());
    // Reads the file from disk instead of asking the library. Parsing gives null on failure, hence
    // the assertion before it is used.
    const auto written = juce::parseXML (juce::File (riffPath));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "Riff");
    EXPECT_EQ (written->getStringAttribute ("Author"), "Rio");
    EXPECT_EQ (written->getStringAttribute ("Category"), "Pop");
    EXPECT_EQ (written->getStringAttribute ("Type"), "ARP");
    EXPECT_EQ (riff.name, "Lick");
    EXPECT_EQ (riff.folder, riffs->getRootPath());
    EXPECT_TRUE (riff.isClean());
    EXPECT_EQ (riffs->getCurrentPresetInfo().author, "Rio");
    EXPECT_EQ (riffs->getCurrentPresetInfo().path, riffPath);
}

TEST (PresetRoundTrip, AStateRestoreGivesTheLibrariesTheirAuthorsBack)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor instrument;
    auto& set = instrument.getPresetManagers();
    // Gives the libraries a common author that neither the document nor the user name supplies, so
    // one that the restore leaves alone can be recognised.
    for (const auto& library : set.getAll())
        library->setCurrentAuthor ("Changed");

    auto document = instrument.createStateXml();
    // The document comes from the same instance, with its author alone changed, so Doc can have no
    // other source.
    document->setAttribute ("Author", "Doc");
    ASSERT_TRUE (instrument.restoreState (*document));

    // Three outcomes: the riff library takes the author from the document, the kinds in the loop
    // and the amp library take the user name, and the instrument library keeps what it had.
    EXPECT_EQ (set.forKind (PresetKind::riff)->getCurrentRecord().author, "Doc");
    for (int kind : { 1, 2, 3, 4, 7, 8 })
        EXPECT_EQ (set.forKind (kind)->getCurrentRecord().author, instrument.getParameterList().userName) << kind;
    EXPECT_EQ (set.getAmp().getCurrentRecord().author, instrument.getParameterList().userName);
    EXPECT_EQ (set.getInstrument().getCurrentRecord().author, "Changed");
}
} // namespace
