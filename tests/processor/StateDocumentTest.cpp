/*
 * Checks the XML state document in both directions: parameters and slots are changed through a
 * rig's parameter list, createStateXml writes them out, and restoreState loads them into another
 * instance, which is then compared by its own XML text and by single values. Other tests feed
 * hand-written XML straight to restoreState to pin down which names, IDs and values it accepts,
 * drops or limits. The tests build their own instances, so no parameter state passes from one test
 * to the next. A few restore two documents in a row into one instance, and there the second result
 * depends on what the first left behind.
 */
#include "DispatchTestSupport.h"

#include "fx/VTFxModuleV1.h"
#include "instrument/VQGStateDocument.h"
#include "platform/XmlContentFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

using vgk::test::dispatch::DispatchRig;

namespace
{
/** One instance: a rig with its state document, the way the processor holds them. */
struct Instance
{
    // The hook captures this, so an Instance has to stay where it was built; a moved or copied one
    // would still rename the first one's engine and raise its count.
    explicit Instance (bool prepare = true) : rig (prepare)
    {
        // The processor's loadTuning: here it only takes the instrument's name.
        document.hooks.loadTuning = [this] (const juce::String& name, bool) { rig.engine.setName (name); ++tuningLoads; };
    }

    // Saves afresh on every call, so two calls around an action show whether the action changed
    // anything that is saved.
    juce::String text() const
    {
        auto xml = document.createStateXml();
        return xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    // Must stay declared before document, which is built from rig.list and has to be destroyed
    // before it.
    DispatchRig rig;
    VQGStateDocument document { rig.list };
    // Tells a refused document (0 calls) from a restored one (1 call).
    int tuningLoads = 0;
};

// Gives null for text that is not well formed. The tests dereference the result directly when
// restoring, so their literals must parse.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return juce::parseXML (text);
}

// The Documents path differs between machines and runs, so it is swapped for a fixed marker before
// the text is compared with the stored reference. With the variable unset or empty the text is
// returned as it is.
juce::String withDocumentsFolderNamed (juce::String text)
{
    const auto documents = juce::String (std::getenv ("VGK_DOCUMENTS_DIR"));
    return documents.isEmpty() ? text : text.replace (documents, "$DOCUMENTS");
}
} // namespace

TEST (StateDocument, DefaultDocumentMatchesItsReference)
{
    Instance instance (false);
    auto xml = instance.document.createStateXml();
    const auto text = withDocumentsFolderNamed (xml->toString());

    const juce::File reference (juce::String (VGK_TEST_SOURCE_DIR) + "/golden/state_default.xml");
    // With VGK_UPDATE_GOLDEN=1 the reference is rewritten from the current output, so the
    // comparison below then checks the text against itself. Without it a missing reference stops
    // the test at the assertion, before a file is written, so a new reference cannot appear
    // unnoticed.
    if (juce::SystemStats::getEnvironmentVariable ("VGK_UPDATE_GOLDEN", {}) == "1" || ! reference.existsAsFile())
    {
        ASSERT_EQ (juce::SystemStats::getEnvironmentVariable ("VGK_UPDATE_GOLDEN", {}), "1")
            << "the reference is missing: run with VGK_UPDATE_GOLDEN=1 to write it";
        reference.replaceWithText (text);
    }

    EXPECT_EQ (text, reference.loadFileAsString());

    // The order the document is read in.
    const char* const order[] = { "Chord-Path", "Chords", "Pattern-Path", "Pattern" };
    // These positions are part of the format: the four children come first in this order,
    // PresetDirectory comes last, and the root's attributes are checked by index too. A new
    // element or attribute put in front of them fails here even if it would restore well.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), order[i]);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "PresetDirectory");
    EXPECT_EQ (xml->getStringAttribute ("Ver"), "4.1.0");
    EXPECT_EQ (xml->getAttributeName (0), "Name");
    EXPECT_EQ (xml->getAttributeName (3), "riffMetronomeVel");
}

TEST (StateDocument, RoundTripBetweenTwoInstances)
{
    // The file has to exist on disk, because a restore ignores a tuning path that leads nowhere
    // (see MissingTuningFileKeepsTheTuningPath).
    auto tuning = juce::File::createTempFile ("vgk_tune");
    tuning.replaceWithText ("tuning");

    Instance a;
    auto& list = a.rig.list;
    a.rig.engine.setName ("VGKSt");
    list.currentPresetName = "My Song";
    list.tuningFilePath = tuning.getFullPathName();
    list.riffMetronomeSound = 2;
    list.riffMetronomeVel = 64;

    // Every kind of row: float, logarithmic float, int, bool, effect switches, sound mode.
    list.parameterChanged (0, 1.37f);
    list.parameterChanged (70, 2345.5f);
    list.parameterChanged (19, 123.0f);
    list.parameterChanged (6, 1.0f);
    list.parameterChanged (47, 1.0f);
    list.parameterChanged (191, 0.0f);
    list.parameterChanged (202, 3.0f);
    list.parameterChanged (3, -40.0f);
    list.parameterChanged (324, 99.0f);

    // Chord slots: a table chord and a hand-made shape.
    list.parameterChanged (236, 7.0f);
    list.parameterChanged (261, 2.0f);
    list.parameterChanged (290, 3.0f);
    list.chordSlots[6].frets = { -1, 7, 9, 9, 8, 7 };
    list.chordBank.name = "Session";
    list.chordBank.author = "Someone";

    // Pattern slots.
    auto& pattern = list.strumPatternSlots[5];
    pattern.name = "Groove";
    pattern.author = "Player";
    pattern.category = 5;
    pattern.tempo = 88;
    pattern.notes = { { 72, 100, 0, 1 }, { 76, 70, 2, 3 } };

    // Riff, controllers, layers.
    a.document.hooks.createRiffElement = [] { return parse ("<Riff Ver=\"2.1\"><Track Id=\"1\"/></Riff>"); };
    // The trailing marks are dropped on saving, so b ends up with "Song" while a keeps "Song**";
    // both still write "Song", which lets their texts match.
    a.document.riffFilePath = "/riffs/Song.griff";
    a.document.riffName = "Song**";
    list.setControllerAssignment (20, 100);
    list.setControllerAssignment (14, -1);
    a.rig.engine.setVelocityThresholds ({ 100, 70, 40 });

    auto saved = a.document.createStateXml();

    Instance b;
    ASSERT_TRUE (b.document.restoreState (*saved));
    EXPECT_EQ (b.tuningLoads, 1);
    EXPECT_EQ (b.rig.engine.getName(), "VGKSt");

    // Restoring copies the riff element (and the riff player's options) through.
    b.document.hooks.createRiffElement = a.document.hooks.createRiffElement;
    // Comparing the whole text catches any saved field that the restore lost, including ones
    // without a check of their own below.
    EXPECT_EQ (b.text(), a.text());

    EXPECT_EQ (b.rig.list.chordSlots[6].frets, (FretShape { -1, 7, 9, 9, 8, 7 }));
    EXPECT_EQ (b.rig.list.strumPatternSlots[5].notes.size(), 2u);
    EXPECT_EQ (b.rig.list.getControllerAssignment (20), 100);
    EXPECT_EQ (b.rig.list.savedControllerMap[20], 100);
    EXPECT_EQ (b.rig.list.getControllerAssignment (14), -1);
    EXPECT_EQ (b.rig.engine.getVelocityThresholds(), (std::vector<std::int32_t> { 100, 70, 40 }));
    EXPECT_EQ (b.rig.list.tuningFilePath, tuning.getFullPathName());
    EXPECT_EQ (b.document.riffName, "Song");
    // Restoring sets many parameters, yet the result must count as unmodified, and the restoring
    // flag must be down again.
    EXPECT_FALSE (b.rig.list.isModified());
    EXPECT_FALSE (b.rig.list.restoring.load());

    // A second instance without the riff hook still keeps the riff it restored.
    Instance c;
    ASSERT_TRUE (c.document.restoreState (*saved));
    auto again = c.document.createStateXml();
    ASSERT_NE (again->getChildByName ("Riff"), nullptr);
    EXPECT_EQ (again->getChildByName ("Riff")->getStringAttribute ("Name"), "Song");

    tuning.deleteFile();
}

TEST (StateDocument, TransposeRestoresAsZeroAndMovesNoChord)
{
    Instance a;
    a.rig.list.parameterChanged (28, 5.0f);
    const auto saved = a.document.createStateXml();
    // Makes sure the document really carries the 5, so the 0 found in b comes from the restore and
    // not from a missing row.
    ASSERT_NE (saved->toString().indexOf ("\"S-Transpose\" Value=\"5\""), -1);

    Instance b;
    const auto slot0Before = b.rig.list.chordSlots[0].root;
    ASSERT_TRUE (b.document.restoreState (*saved));
    EXPECT_EQ (b.rig.value (28), 0.0f);
    // The saved chord roots already include the shift, so applying the transpose again would move
    // them twice. With a root of 9 before, the result is (9 + 5) % 12 = 2.
    EXPECT_EQ (b.rig.list.chordSlots[0].root, (slot0Before + 5) % 12); // the bank was saved transposed
}

TEST (StateDocument, LegacyMetronomeParametersWin)
{
    auto doc = parse (R"(<VQG_STATE Name="x">
        <Parameter Name="R-Metronome Snd" Value="2" Index="999"/>
        <Parameter Name="R-Metronome Vel" Value="64" Index="999"/>
        <DBName Value="VGKFg"/></VQG_STATE>)");

    Instance b;
    // Set to a value other than the document's 2, so that a row that was ignored would show.
    b.rig.list.riffMetronomeSound = 3;
    ASSERT_TRUE (b.document.restoreState (*doc));
    EXPECT_EQ (b.rig.list.riffMetronomeSound, 2);
    EXPECT_EQ (b.rig.list.riffMetronomeVel, 64);

    // The same instance now holds 2 and 64, so 3 and 90 can come only from the root attributes.
    // The sound is given by name here: "hit rim" is read as 3.
    auto rootOnly = parse (R"(<VQG_STATE riffMetronomeSound="hit rim" riffMetronomeVel="90"><DBName Value="VGKFg"/></VQG_STATE>)");
    ASSERT_TRUE (b.document.restoreState (*rootOnly));
    EXPECT_EQ (b.rig.list.riffMetronomeSound, 3);
    EXPECT_EQ (b.rig.list.riffMetronomeVel, 90);
}

TEST (StateDocument, ControllerAssignmentsComeOnlyFromTheDocument)
{
    Instance b;
    ASSERT_NE (b.rig.list.getControllerAssignment (3), -1); // factory assignment
    ASSERT_TRUE (b.document.restoreState (*parse ("<VQG_STATE><DBName Value=\"\"/></VQG_STATE>")));
    for (int source = 0; source < VTParameterList::numControllerSources; ++source)
        EXPECT_EQ (b.rig.list.getControllerAssignment (source), -1);

    // Document IDs count from 1 and sources from 0: ID 6 sets source 5 to parameter 3 (M-Pan), and
    // ID 5 names an unknown parameter, so source 4 stays at -1. ID 0 would mean source -1 and has
    // to be skipped.
    ASSERT_TRUE (b.document.restoreState (*parse (R"(<VQG_STATE><DBName Value=""/>
        <Control ID="0" Parameter="M-Pan"/><Control ID="133" Parameter="M-Pan"/>
        <Control ID="5" Parameter="No Such"/><Control ID="6" Parameter="M-Pan"/></VQG_STATE>)")));
    EXPECT_EQ (b.rig.list.getControllerAssignment (5), 3);
    EXPECT_EQ (b.rig.list.getControllerAssignment (4), -1);
}

TEST (StateDocument, PatternElementsFindTheirSlot)
{
    Instance b;
    // A pattern without an ID goes to the first slot; the others count from 1, so ID 3 is slots[2]
    // and ID 4 is slots[3].
    ASSERT_TRUE (b.document.restoreState (*parse (R"(<VQG_STATE><DBName Value="x"/>
        <Pattern Name="First" BPM="77"><Note Note="72" Velocity="90" Begin="1" End="2"/></Pattern>
        <Pattern ID="9" Name="Nowhere"/><Pattern ID="0" Name="Nowhere"/>
        <Pattern ID="3" Name=".."/><Pattern ID="4" Name="../../evil"/></VQG_STATE>)")));

    const auto& slots = b.rig.list.strumPatternSlots;
    EXPECT_EQ (slots[0].name, "First");
    EXPECT_EQ (slots[0].tempo, 77);
    ASSERT_EQ (slots[0].notes.size(), 1u);
    // End="2" in the document becomes endStep 1, one less than written.
    EXPECT_EQ (slots[0].notes[0].endStep, 1);
    EXPECT_EQ (slots[2].name, "Default3");                          // ".." is no name
    EXPECT_TRUE (VQGParameterList::strumPatternFile (slots[3]).getParentDirectory()
                     == juce::File (slots[3].folder));             // stays in its folder
    // IDs 9 and 0 must be dropped, not moved to the nearest slot, so the whole bank is searched
    // for their name.
    for (const auto& slot : slots)
        EXPECT_NE (slot.name, "Nowhere");
}

TEST (StateDocument, RiffNamesLoseTheirUnsavedMarks)
{
    // "**" has nothing left once its marks are removed, so it ends as "Untitled", just like an
    // empty name.
    struct Case { const char* name; const char* written; };
    for (const auto& c : { Case { "Song**", "Song" }, Case { "**", "Untitled" }, Case { "", "Untitled" } })
    {
        Instance a;
        a.document.hooks.createRiffElement = [] { return parse ("<Riff/>"); };
        a.document.riffName = c.name;
        EXPECT_EQ (a.document.createStateXml()->getChildByName ("Riff")->getStringAttribute ("Name"), c.written);
    }
}

TEST (StateDocument, RiffPlaybackSavesThePedalAndLegatoFromBeforeIt)
{
    Instance a;
    a.rig.list.parameterChanged (210, 1.0f);
    a.rig.list.markAllUnmodified();           // the saved hold pedal: on
    // Has to come before 316 is switched on, since the value 2 is the one to be remembered when
    // the riffer sets 212 to 0.
    a.rig.list.parameterChanged (212, 2.0f);
    a.rig.list.parameterChanged (316, 1.0f);  // the riffer sets 212 to 0
    a.rig.list.parameterChanged (210, 0.0f);
    ASSERT_EQ (a.rig.value (212), 0.0f);

    // The live values are now 0 for both 210 and 212, but the document must hold 1 and 2, the
    // state from before playback.
    const auto saved = a.document.createStateXml();
    Instance b;
    ASSERT_TRUE (b.document.restoreState (*saved));
    EXPECT_EQ (b.rig.value (210), 1.0f);
    EXPECT_EQ (b.rig.value (212), 2.0f);
}

TEST (StateDocument, MissingTuningFileKeepsTheTuningPath)
{
    Instance b;
    b.rig.list.tuningFilePath = "/keep/me";
    ASSERT_TRUE (b.document.restoreState (*parse (
        "<VQG_STATE><DBName Value=\"x\"/><Tune-Path Value=\"/no/such/tuning\"/></VQG_STATE>")));
    EXPECT_EQ (b.rig.list.tuningFilePath, "/keep/me");
}

TEST (StateDocument, ProcessingStaysSuspendedUntilTheReloadItStartedEnds)
{
    // The restore ends its own suspension; a reload it starts holds one of its own (as the
    // processor's loader does) and processing resumes only when that ends too.
    Instance b;
    b.rig.engine.setName ("VGKFg");
    int loaderSuspensions = 0;
    // Replaces the counting hook of Instance, so the engine keeps the name VGKFg throughout: the
    // first document asks for that name and starts no reload, the second asks for VGKSt and does.
    b.document.hooks.loadTuning = [&] (const juce::String& name, bool)
    {
        if (name != b.rig.engine.getName())
        {
            b.rig.processor.setRenderBusy (true);   // a loader that has not finished
            ++loaderSuspensions;
        }
    };

    ASSERT_TRUE (b.document.restoreState (*parse ("<VQG_STATE><DBName Value=\"VGKFg\"/></VQG_STATE>")));
    EXPECT_FALSE (b.rig.processor.renderBusy);
    EXPECT_EQ (b.rig.processor.suspensions, 0);

    ASSERT_TRUE (b.document.restoreState (*parse ("<VQG_STATE><DBName Value=\"VGKSt\"/></VQG_STATE>")));
    EXPECT_EQ (loaderSuspensions, 1);
    EXPECT_TRUE (b.rig.processor.renderBusy) << "the reload still runs";
    EXPECT_EQ (b.rig.processor.suspensions, 1) << "only the reload's own suspension is left";

    b.rig.processor.setRenderBusy (false);   // the loader ends
    EXPECT_FALSE (b.rig.processor.renderBusy);
}

TEST (StateDocument, HostileDocumentsChangeNothing)
{
    // In order: a wrong root tag, no DBName, and two names containing path separators. They all
    // carry an M-Pan row as bait: if the restore applied parameters before refusing, the text
    // compared below would differ.
    const char* const documents[] = {
        "<OTHER_STATE><DBName Value=\"VGKFg\"/><Parameter Name=\"M-Pan\" Value=\"50\"/></OTHER_STATE>",
        "<VQG_STATE><Parameter Name=\"M-Pan\" Value=\"50\"/></VQG_STATE>",
        "<VQG_STATE><DBName Value=\"../../etc\"/><Parameter Name=\"M-Pan\" Value=\"50\"/></VQG_STATE>",
        "<VQG_STATE><DBName Value=\"a/b\"/><Parameter Name=\"M-Pan\" Value=\"50\"/></VQG_STATE>",
    };

    for (auto* text : documents)
    {
        Instance b;
        b.rig.list.currentPresetName = "Before";
        const auto before = b.text();
        EXPECT_FALSE (b.document.restoreState (*parse (text))) << text;
        EXPECT_EQ (b.text(), before) << text;
        EXPECT_EQ (b.tuningLoads, 0);
        EXPECT_FALSE (b.rig.processor.renderBusy);
    }
}

TEST (StateDocument, OddValuesStayInRange)
{
    Instance b;
    // Numbers too large or too small end at a limit: 1e30 becomes 100, -7 voices become 2 and
    // chord position 9 becomes 3. The unknown sound mode reads as 0, and layer ID 7 must not add a
    // fourth threshold. The huge chord ID has no check of its own beyond the restore still
    // succeeding.
    ASSERT_TRUE (b.document.restoreState (*parse (R"(<VQG_STATE><DBName Value="x"/>
        <Parameter Name="M-Pan" Value="1e30"/><Parameter Name="Max Voices" Value="-7"/>
        <Parameter Name="S-Chord Pos 1" Value="9"/><Parameter Name="Sound Mode" Value="Nonsense"/>
        <Parameter Name="M-Pitch Bend" Value="1"/><Layer ID="7" Value="3"/>
        <Chords><Chord ID="1000000" Root="D"/></Chords></VQG_STATE>)")));
    EXPECT_EQ (b.rig.value (3), 100.0f);
    EXPECT_EQ (b.rig.list.appliedVoiceCount, 2);
    EXPECT_EQ (b.rig.value (284), 3.0f);
    EXPECT_EQ (b.rig.value (202), 0.0f);
    EXPECT_EQ (b.rig.value (15), 0.0f);
    EXPECT_EQ (b.rig.engine.getVelocityThresholds().size(), 3u);
}

TEST (StateDocument, EffectsTakeTheRestoredValues)
{
    Instance a;
    a.rig.list.parameterChanged (51, -30.0f);  // compressor threshold
    a.rig.list.parameterChanged (59, 1.0f);    // equaliser on
    a.rig.list.parameterChanged (128, 0.0f);   // echo tempo sync off
    const auto saved = a.document.createStateXml();

    Instance b;
    VTFxModuleV1 fx;
    // Attached before the restore, so the checks below show that restored values reach the effects
    // and not just the parameter list.
    b.rig.list.setFxModule (&fx);
    ASSERT_TRUE (b.document.restoreState (*saved));

    EXPECT_EQ (fx.getAppliedValue (51), -30.0f);
    EXPECT_EQ (fx.getAppliedValue (59), 1.0f);
    // Parameter 128 was set to 0 in a but reads as -1 after the restore, in the list and in the
    // effects alike.
    EXPECT_EQ (b.rig.list.getParameterValue (128), -1.0f) << "the document's value wins over the restore's default";
    EXPECT_EQ (fx.getAppliedValue (128), -1.0f);
}
