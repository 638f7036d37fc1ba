/*
 * Checks how riff XML is read into a player and written out again. Tests either build a riff in
 * code with buildRiff() and look at what writeRiffXml() makes of it, or push literal XML through
 * load() and look at the riff the player ends up with. Some tests load more than once, and a later
 * load must replace what the earlier one left. Times are in ticks, 480 to a quarter note and 1920
 * to a 4/4 measure. String 0 in the code is the lowest string, which the file calls ID 6.
 */
#include "RiffTestRiffer.h"

#include "platform/XmlContentFile.h"
#include "riff/RiffXmlReader.h"
#include "riff/RiffXmlWriter.h"
#include "vocabulary/SafeXml.h"

namespace
{
struct RiffFormat : RiffTestRiffer
{
    /** Loads riff XML text into the player as a state restore or file load does. */
    void load (const std::string& text, const juce::String& extension = ".griff")
    {
        auto parsed = parseSafeXml (text);
        // ASSERT_TRUE needs a function returning void, and a failure leaves only load(): the
        // calling test carries on with the riff as it was before.
        ASSERT_TRUE (parsed) << parsed.error;
        // The parsed tree stays owned by this function, so the riff has to take over what it needs
        // during the call.
        riffer.loadRiffXml (parsed.root.get(), extension);
    }

    /** A riff of every element kind, built in code. */
    void buildRiff()
    {
        riff.author = "Tester";
        riff.name = "Built";
        riff.tempo = 97.5f;
        riff.category = 2;
        riff.setKey (14);
        addTone (0, 480, 0, 3);
        addTone (480, 960, 5, 0)->releaseType = 1;
        // The order matters: getPitchIndex() is read while fret still holds 12, and renderMidi()
        // follows both direct field writes so that it works from the final values.
        auto harmonic = addTone (960, 1440, 3, 12);
        harmonic->articulation = riffLanes::naturalHarmonic;
        harmonic->fret = harmonic->getPitchIndex();   // a harmonic keeps its sounding key as its fret
        harmonic->renderMidi();
        addFx (100, 200, 4);
        addLegato (300, 420);
        auto chord = riffer.createChordBlock (1, 9, { 0, 1920 });
        riff.addChordBlock (chord);
        auto strum = addStrum (1920, 2400, 0, 30, 110);
        strum->setStringRange (1, 5, true);
        addStrum (2880, 3000, 2);
        // Lane 0 is the bend lane and keeps signed fractions. Controller n sits in lane n + 1, so
        // lane 2 is controller 1, where 63.7 loses its fraction on writing.
        addPoint (0, 0, 50.0f);
        addPoint (0, 480, -12.25f, 1);
        addPoint (2, 100, 63.7f);
    }

    juce::String written() { return writeRiffXml (riff)->toString(); }
};

// The reference is written only when VGK_UPDATE_GOLDEN is 1. If the file is missing without that
// setting, the inner assertion ends the test, so an absent reference cannot pass by creating
// itself. An update run compares the text with what it has just written, so the changed reference
// has to be looked over by hand.
TEST_F (RiffFormat, WrittenTextMatchesItsReference)
{
    buildRiff();
    const auto text = written();
    const juce::File reference (juce::String (VGK_TEST_SOURCE_DIR) + "/golden/riff_format.xml");
    if (juce::SystemStats::getEnvironmentVariable ("VGK_UPDATE_GOLDEN", {}) == "1" || ! reference.existsAsFile())
    {
        ASSERT_EQ (juce::SystemStats::getEnvironmentVariable ("VGK_UPDATE_GOLDEN", {}), "1")
            << "the reference is missing: run with VGK_UPDATE_GOLDEN=1 to write it";
        reference.replaceWithText (text);
    }
    EXPECT_EQ (text, reference.loadFileAsString());
}

TEST_F (RiffFormat, ValuesAreWrittenInTheirFileForms)
{
    buildRiff();
    auto xml = writeRiffXml (riff);
    EXPECT_EQ (xml->getStringAttribute ("Tempo"), "97.5");
    EXPECT_EQ (riffTempoText (120.0f), "120");
    EXPECT_EQ (xml->getStringAttribute ("Category"), "Metal");
    EXPECT_EQ (xml->getStringAttribute ("Key"), "Dm");
    EXPECT_EQ (xml->getStringAttribute ("ccName-3"), "64.Hold");
    EXPECT_FALSE (xml->hasAttribute ("ccName-2"));
    // getStringAttribute() also returns empty text for a missing attribute, so this holds whether
    // ccAtTop is written empty or left out.
    EXPECT_EQ (xml->getStringAttribute ("ccAtTop"), "");
    auto* bend = xml->getChildByName ("cc-Bend");
    ASSERT_NE (bend, nullptr);
    EXPECT_EQ (bend->getChildElement (0)->getStringAttribute ("value"), "50.0");
    EXPECT_EQ (bend->getChildElement (1)->getStringAttribute ("value"), "-12.25");
    // 63.7 is cut to 63, not rounded up to 64.
    EXPECT_EQ (xml->getChildByName ("cc-1.Mod")->getChildElement (0)->getStringAttribute ("value"), "63");
    // getChildByName() returns the first match, so this also fixes the order of the string groups,
    // lowest string first. Its fret 3 is written as key 43, three above the open string's 40.
    auto* lowest = xml->getChildByName ("String");
    EXPECT_EQ (lowest->getStringAttribute ("ID"), "6");
    EXPECT_EQ (lowest->getChildElement (0)->getStringAttribute ("NoteID"), "43");

    // Index outside a table: empty text, never a read past it.
    riff.category = 99;
    riff.quantizeIndex = -3;
    EXPECT_EQ (writeRiffXml (riff)->getStringAttribute ("Category"), "");
}

// Equal texts show that reading loses nothing the writer puts out. The strum must also hold
// generated notes after the load, not just its attributes.
TEST_F (RiffFormat, WriteReadWriteGivesTheSameText)
{
    buildRiff();
    const auto first = written();
    load (first.toStdString());
    EXPECT_EQ (written(), first);
    EXPECT_FLOAT_EQ (riff.tempo, 97.5f) << "the tempo keeps its fraction";
    EXPECT_EQ (riff.getStrumBlocks().size(), 2u);
    EXPECT_GT (riff.getStrumBlocks().front()->getGeneratedNotes().size(), 0u);
}

TEST_F (RiffFormat, StrumMarkerLaneIsNeverReadBack)
{
    // Lane 119 is controller 118. The point is put straight into the lane, so the load has to
    // clear it as well as keep it from coming back out of the text.
    addPoint (119, 10, 100.0f);
    load (written().toStdString());
    EXPECT_TRUE (riff.getControllerLane (119)->isEmpty());
}

//==============================================================================
TEST_F (RiffFormat, HostileHeaderValuesAreLimited)
{
    // Bad values are limited or replaced, depending on the field. Measures are held to 1 to 256. A
    // tempo that is negative or not a number becomes 120, while one that is too large becomes 999.
    // A bad time signature is replaced as a whole, so 0/4 and 4/0 both give 4/4.
    struct Case { const char* attributes; int measures; float tempo; int numerator, denominator; };
    // The largest accepted signature here is 32/128, whose beat is 1920 / 128 = 15 ticks. 33 beats
    // are one too many, and 7/3 is refused although 1920 / 3 = 640 is a whole number.
    const Case cases[] = {
        { "Measures=\"2147483647\" Tempo=\"97.5\" Time-Signature=\"4/0\"", 256, 97.5f, 4, 4 },
        { "Measures=\"0\" Tempo=\"nan\" Time-Signature=\"0/4\"", 1, 120.0f, 4, 4 },
        { "Measures=\"-7\" Tempo=\"-5\" Time-Signature=\"6/8\"", 1, 120.0f, 6, 8 },
        { "Measures=\"12\" Tempo=\"1e300\" Time-Signature=\"7/3\"", 12, 999.0f, 4, 4 },
        // A beat must be a whole number of ticks and the riff far inside the int range.
        { "Measures=\"256\" Tempo=\"120\" Time-Signature=\"1/4096\"", 256, 120.0f, 4, 4 },
        { "Measures=\"256\" Tempo=\"120\" Time-Signature=\"2000000000/4\"", 256, 120.0f, 4, 4 },
        { "Measures=\"4\" Tempo=\"120\" Time-Signature=\"33/4\"", 4, 120.0f, 4, 4 },
        { "Measures=\"4\" Tempo=\"120\" Time-Signature=\"32/128\"", 4, 120.0f, 32, 128 },
    };
    for (const auto& c : cases)
    {
        load (std::string ("<Riff Ver=\"2.1\" ") + c.attributes + "/>");
        EXPECT_EQ (riff.getNumMeasures(), c.measures) << c.attributes;
        EXPECT_FLOAT_EQ (riff.tempo, c.tempo) << c.attributes;
        EXPECT_EQ (riff.numerator, c.numerator) << c.attributes;
        EXPECT_EQ (riff.denominator, c.denominator) << c.attributes;
        // The riffer and the riff each report a measure length, and the two must still agree after
        // a fallback.
        EXPECT_EQ (riffer.getTicksPerMeasure(), riff.getTicksPerMeasure());
    }
}

TEST_F (RiffFormat, TicksFromTheFileStayInsideTheRiff)
{
    load ("<Riff Ver=\"2.1\" Measures=\"2\"><String ID=\"6\">"
          "<Note Velocity=\"90\" Begin=\"1e300\" End=\"nan\" Fret=\"3\"/>"
          "<Note Velocity=\"90\" Begin=\"-50\" End=\"400000000\" Fret=\"5\"/></String>"
          "<cc-1.Mod><p tick=\"400000000\" value=\"1e30\"/><p tick=\"-4\" value=\"-3\"/></cc-1.Mod></Riff>");
    // Two 4/4 measures, 3840 ticks. The end of the riff is itself an allowed position, hence the
    // inclusive comparisons below.
    const int length = 2 * 1920;
    for (const auto& n : riff.getLane (riffLanes::firstStringLane).getNotes())
    {
        EXPECT_GE (n->startTick, 0);
        EXPECT_LE (n->startTick, length);
        EXPECT_LE (n->endTick, length);
    }
    // Points are in tick order, not file order: the second one, at -4, is limited to 0 and comes
    // first, while the one at 400000000 lands on 3840 with its value 1e30 cut to 127.
    const auto& points = riff.getControllerLane (2)->getPoints();
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[0]->tick, 0);
    EXPECT_EQ (points[1]->tick, length);
    EXPECT_EQ (points[1]->value, 127.0f);
}

// Natural harmonics go by NoteID and not by Fret: key 52 gives fret and pitch index 14 in both
// rows, though their Fret values are 12 and 7. The second row also leaves the file's string ID 4,
// index 2, for index 1. Key 80 is dropped.
TEST_F (RiffFormat, ToneNotesFollowTheReadingRules)
{
    // An articulation of -1 marks a row whose note must be dropped; its remaining numbers are not
    // looked at. string is the file's ID, noteString the index the note ends up on.
    struct Case { const char* note; int string; int articulation, fret, pitchIndex, noteString; };
    // On the low string the pitch index is the fret plus 2: fret 3 gives 5 and fret -1 still gives
    // 1, while -5 would fall below zero and is dropped. Frets that are too high come down by
    // octaves, so 25 becomes 13 and 33 becomes 33 - 24 = 9.
    const Case cases[] = {
        { "Articulation=\"Sus\" Velocity=\"127\" Fret=\"3\"", 6, 1, 3, 5, 0 },
        { "Articulation=\"Pop\" Velocity=\"100\" Fret=\"3\"", 6, 0, 3, 5, 0 },
        { "Articulation=\"PM\" Velocity=\"127\" Fret=\"3\"", 6, 3, 3, 5, 0 },
        { "Fret=\"25\"", 6, 0, 13, 15, 0 },
        { "Fret=\"33\"", 6, 0, 9, 11, 0 },
        { "Articulation=\"NH\" NoteID=\"52\" Fret=\"12\"", 6, 2, 14, 14, 0 },
        { "Articulation=\"NH\" NoteID=\"52\" Fret=\"7\"", 4, 2, 14, 14, 1 },
        { "Articulation=\"NH\" NoteID=\"80\" Fret=\"12\"", 6, -1, 0, 0, 0 },
        { "Fret=\"-1\"", 6, 0, -1, 1, 0 },
        { "Fret=\"-5\"", 6, -1, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        load ("<Riff Ver=\"2.1\"><String ID=\"" + std::to_string (c.string) + "\"><Note Begin=\"0\" End=\"480\" "
              + c.note + "/></String></Riff>");
        const auto notes = riff.collectNotes (true, true, {});
        if (c.articulation < 0)
        {
            EXPECT_TRUE (notes.empty()) << c.note;
            continue;
        }
        ASSERT_EQ (notes.size(), 1u) << c.note;
        EXPECT_EQ (notes[0]->getProperty (notePropArticulation), c.articulation) << c.note;
        EXPECT_EQ (notes[0]->getProperty (notePropFret), c.fret) << c.note;
        EXPECT_EQ (notes[0]->getPitchIndex(), c.pitchIndex) << c.note;
        EXPECT_EQ (notes[0]->getString(), c.noteString) << c.note;
    }
}

// The three notes carry the type so, an unknown type and none. One survives, so a missing type is
// not filled in with a default.
TEST_F (RiffFormat, LegatoNotesNeedTheSlideOutType)
{
    load ("<Riff Ver=\"2.1\"><Note Leg=\"1\" LegType=\"so\" Begin=\"0\" End=\"100\"/>"
          "<Note Leg=\"1\" LegType=\"xx\" Begin=\"200\" End=\"300\"/><Note Leg=\"1\" Begin=\"400\" End=\"500\"/></Riff>");
    EXPECT_EQ (riff.getLane (riffLanes::legatoLane).getNotes().size(), 1u);
}

TEST_F (RiffFormat, StrumBlocksFollowTheReadingRules)
{
    load ("<Riff Ver=\"2.1\">"
          "<Strum StrumType=\"Down\" StrumTime=\"5000\" Begin=\"0\" Articulation=\"palm mute\" RelType=\"strummerRel\" ChordType=\"Maj\" ChordRoot=\"E\" ChordPos=\"0\">"
          "<Fingering><String ID=\"6\" Fret=\"0\" Ignored=\"True\"/><String ID=\"5\" Fret=\"2\" Ignored=\"False\"/>"
          "<String ID=\"4\" Fret=\"2\" Ignored=\"False\"/><String ID=\"3\" Fret=\"1\" Ignored=\"False\"/>"
          "<String ID=\"2\" Fret=\"0\" Ignored=\"False\"/><String ID=\"1\" Fret=\"0\" Ignored=\"True\"/></Fingering></Strum>"
          "</Riff>");
    ASSERT_EQ (riff.getStrumBlocks().size(), 1u);
    const auto& b = *riff.getStrumBlocks().front();
    // StrumTime 5000 is limited to 1000 ms, and the missing velocity becomes 80.
    EXPECT_EQ (b.getStrumTimeMs(), 1000);
    EXPECT_EQ (b.velocity, 80);
    EXPECT_EQ (b.getArticulation(), 3);
    EXPECT_EQ (b.getReleaseMode(), 1);
    // Strings 6 and 1 are marked Ignored, yet the range still runs from 0 to 5: the flags do not
    // narrow it.
    EXPECT_EQ (b.getLowString(), 0);
    EXPECT_EQ (b.getHighString(), 5);
    // With no End attribute, the block still ends at least one grid step after its start at tick
    // 0.
    EXPECT_GE (b.endTick, riffer.getGridTicks());
}

// The first chord ends where it begins and is dropped. Upper and lower case do not matter in
// names: both MINOR and cc-bend are accepted.
TEST_F (RiffFormat, ChordBlocksAndLanesFollowTheReadingRules)
{
    load ("<Riff Ver=\"2.1\">"
          "<Chord ChordType=\"Maj\" RootNote=\"C\" Begin=\"100\" End=\"100\"/>"
          "<Chord ChordType=\"MINOR\" RootNote=\"A\" Begin=\"0\" End=\"960\">"
          "<String ID=\"6\" Fret=\"-1\"/><String ID=\"5\" Fret=\"12\"/><String ID=\"4\" Fret=\"22\"/>"
          "<String ID=\"3\" Fret=\"22\"/><String ID=\"2\" Fret=\"13\"/><String ID=\"1\" Fret=\"12\"/></Chord>"
          "<cc-bend><p tick=\"0\" value=\"12.5\" curveType=\"curve\"/></cc-bend>"
          "<cc-118.Control><p tick=\"0\" value=\"5\"/></cc-118.Control>"
          "<cc-2.Breath><p tick=\"0\" value=\"63.9\"/></cc-2.Breath></Riff>");
    ASSERT_EQ (riff.getChordBlocks().size(), 1u);
    const auto& chord = riff.getChordBlocks().front()->chord;
    // The shape is brought down an octave: fret 12 on string ID 5, index 1, becomes 0, and 22 on
    // ID 4, index 2, becomes 10.
    EXPECT_EQ (chord.frets[1], 0);
    EXPECT_EQ (chord.frets[2], 10);
    const auto& bend = riff.getControllerLane (0)->getPoints();
    ASSERT_EQ (bend.size(), 1u);
    EXPECT_FLOAT_EQ (bend[0]->value, 12.5f);
    EXPECT_EQ (bend[0]->curveType, 1);
    EXPECT_EQ (bend[0]->curvePointTickProp, 0.0f);
    EXPECT_TRUE (riff.getControllerLane (119)->isEmpty());
    // Controller values lose their fraction on reading too, 63.9 giving 63, while the bend above
    // keeps its 12.5.
    EXPECT_EQ (riff.getControllerLane (3)->getPoints().front()->value, 63.0f);
}

TEST_F (RiffFormat, SlotsAreReadFromTheCurrentFormOnly)
{
    load ("<Riff Ver=\"2.1\" ccName-0=\"7.volume\" ccVisibility-0=\"0\" ccName-1=\"Bend\" ccAtTop=\"Bend\"/>");
    EXPECT_EQ (riff.getSlotLane (0), 8);
    EXPECT_FALSE (riff.getSlotVisibility()[0]);
    EXPECT_EQ (riff.getSlotLane (2), -1);
    // Bend is lane 0 but sits in slot 1, so the result is a slot and not a lane.
    EXPECT_EQ (riff.getCcAtTop(), 1);

    load ("<Riff Ver=\"2.0\" ccName-0=\"7.Volume\"><cc-Bend><p tick=\"0\" value=\"5\"/></cc-Bend>"
          "<String ID=\"6\"><Note Begin=\"0\" End=\"960\" Fret=\"0\" Vibrato-Percentage=\"50\"/></String></Riff>");
    // In a 2.0 file the ccName attributes and cc- elements are passed over. Slot 0 returning to
    // lane 0 also shows that the 8 from the first load does not linger.
    EXPECT_EQ (riff.getSlotLane (0), 0);
    EXPECT_EQ (riff.getCcAtTop(), 2);
    EXPECT_TRUE (riff.getControllerLane (0)->isEmpty());
    // The old vibrato percentage turns into controller 1 points: 50 percent of 127 is 63.5 at the
    // note's start, then 0 at 959, one tick before the note's end.
    const auto& mod = riff.getControllerLane (2)->getPoints();
    ASSERT_EQ (mod.size(), 2u);
    EXPECT_EQ (mod[0]->tick, 0);
    EXPECT_FLOAT_EQ (mod[0]->value, 63.5f);
    EXPECT_EQ (mod[1]->tick, 959);
    EXPECT_EQ (mod[1]->value, 0.0f);
}

TEST_F (RiffFormat, OldBendsAndSustainBecomeControllerPoints)
{
    load ("<Riff Ver=\"2.0\"><String ID=\"6\"><Note Begin=\"0\" End=\"100\" Fret=\"0\" Bend-Type=\"Bend\">"
          "<P Position=\"0\" Value=\"0\"/><P Position=\"1\" Value=\"4\"/></Note></String>"
          "<Note Sus=\"1\" Begin=\"480\" End=\"960\"/></Riff>");
    const auto& bend = riff.getControllerLane (0)->getPoints();
    // Ten points rise through the note, and the eleventh returns the bend to 0 on tick 99, the
    // last one before the note's end at 100.
    ASSERT_EQ (bend.size(), 11u);
    for (size_t i = 1; i < 10; ++i)
        EXPECT_GT (bend[i]->value, bend[i - 1]->value);
    EXPECT_LT (bend[9]->value, 100.0f);
    EXPECT_EQ (bend[10]->tick, 99);
    EXPECT_EQ (bend[10]->value, 0.0f);
    // Sustain is controller 64, lane 65. Unlike the bend, it is released on the end tick itself,
    // 960, not one tick earlier.
    const auto& sustain = riff.getControllerLane (65)->getPoints();
    ASSERT_EQ (sustain.size(), 2u);
    EXPECT_EQ (sustain[0]->tick, 480);
    EXPECT_EQ (sustain[0]->value, 127.0f);
    EXPECT_EQ (sustain[1]->tick, 960);
    EXPECT_EQ (sustain[1]->value, 0.0f);
}

// Without a Ver attribute, notes are placed in grid steps counted from 1, with the End step
// included. Steps 1 to 4 therefore cover four steps from tick 0: 4 * 120 = 480 at 1/16, 4 * 240 =
// 960 at 1/8 and 4 * 160 = 640 at triplet 1/8.
TEST_F (RiffFormat, VersionOneGridsConvertSteps)
{
    struct Case { const char* header; int measures, quantize, noteEnd; };
    // Four measures on a 1/8 grid become 8, while at 1/16 and 1/32 they stay 4. A grid of 1/0
    // gives the same results as 1/16.
    const Case cases[] = {
        { "Time-Signature=\"4/4\" Quantize=\"1/16\" Measures=\"4\"", 4, 4, 480 },
        { "Time-Signature=\"4/4\" Quantize=\"1/8\" Measures=\"4\"", 8, 3, 960 },
        { "Time-Signature=\"4/4\" Quantize=\"1/32\" Measures=\"4\"", 4, 5, 240 },
        { "Time-Signature=\"4/4Tri\" Quantize=\"1/8\" Measures=\"4\"", 8, 10, 640 },
        { "Time-Signature=\"4/4\" Quantize=\"1/0\" Measures=\"4\"", 4, 4, 480 },
    };
    for (const auto& c : cases)
    {
        load (std::string ("<Riff ") + c.header + "><String ID=\"6\"><Note Begin=\"1\" End=\"4\" Fret=\"0\" Legato=\"No Legato\"/></String></Riff>");
        EXPECT_EQ (riff.getNumMeasures(), c.measures) << c.header;
        EXPECT_EQ (riff.quantizeIndex, c.quantize) << c.header;
        const auto& notes = riff.getLane (riffLanes::firstStringLane).getNotes();
        ASSERT_EQ (notes.size(), 1u) << c.header;
        EXPECT_EQ (notes[0]->startTick, 0) << c.header;
        EXPECT_EQ (notes[0]->endTick, c.noteEnd) << c.header;
    }
}

TEST_F (RiffFormat, VersionOneNoteDetail)
{
    load ("<Riff Time-Signature=\"4/4\" Quantize=\"1/16\" Measures=\"4\"><String ID=\"6\">"
          "<Note Begin=\"1\" End=\"2\" Fret=\"0\" Duration-Percentage=\"50\" Legato=\"No Legato\"/>"
          "<Note Begin=\"9\" End=\"12\" Fret=\"0\" Legato=\"1/4 Slide Out\"/>"
          "<Note Begin=\"17\" End=\"18\" Fret=\"0\"/></String></Riff>");
    const auto& notes = riff.getLane (riffLanes::firstStringLane).getNotes();
    ASSERT_EQ (notes.size(), 3u);
    // Steps 1 and 2 span 240 ticks, and 50 percent of that leaves 120.
    EXPECT_EQ (notes[0]->endTick, 120);
    EXPECT_EQ (notes[1]->startTick, 960);
    // A note with a slide gets release type 0, while the last note, with no Legato attribute, gets
    // 1.
    EXPECT_EQ (notes[1]->getProperty (notePropReleaseType), 0);
    EXPECT_EQ (notes[2]->getProperty (notePropReleaseType), 1);
    const auto& slides = riff.getLane (riffLanes::legatoLane).getNotes();
    ASSERT_EQ (slides.size(), 1u);
    // The slide takes the last quarter of its note: steps 9 to 12 run from 960 to 1440, so it
    // covers 1320 to 1440.
    EXPECT_EQ (slides[0]->startTick, 960 + 360);
    EXPECT_EQ (slides[0]->endTick, 960 + 360 + 120);
}

// The first strum lies over a single note, which stays as it is with no block made. The second, at
// step 17, has no note under it and becomes a muted block at 16 * 120 = 1920.
TEST_F (RiffFormat, OldStrumsOverOneNoteOrNone)
{
    load ("<Riff Time-Signature=\"4/4\" Quantize=\"1/16\" Measures=\"4\">"
          "<String ID=\"6\"><Note Begin=\"1\" End=\"4\" Fret=\"3\" Legato=\"No Legato\"/></String>"
          "<Note Str=\"1\" Begin=\"1\" End=\"4\" Velocity=\"90\" Chord-Type=\"Maj\" Chord-Root=\"G\"/>"
          "<Note Str=\"1\" Begin=\"17\" End=\"20\" Velocity=\"90\" Chord-Type=\"Maj\" Chord-Root=\"G\"/></Riff>");
    ASSERT_EQ (riff.getLane (riffLanes::firstStringLane).getNotes().size(), 1u);
    ASSERT_EQ (riff.getStrumBlocks().size(), 1u);
    EXPECT_EQ (riff.getStrumBlocks().front()->getStrumType(), VTRiffStrumBlock::typeMute1);
    EXPECT_EQ (riff.getStrumBlocks().front()->startTick, 1920);

    // In a version 2 file an old-form strum has no grid: it is ignored.
    load ("<Riff Ver=\"2.1\"><Note Str=\"1\" Begin=\"1\" End=\"4\"/></Riff>");
    EXPECT_TRUE (riff.getStrumBlocks().empty());
}

// When there is a Measure element, notes are read from inside it, and the FX note beside it at
// tick 0 is dropped.
TEST_F (RiffFormat, MeasureContainerAndOtherKinds)
{
    load ("<Riff Ver=\"2.1\"><Note FX=\"1\" Begin=\"0\" End=\"10\"/><Measure>"
          "<Note FX=\"1\" Articulation=\"Slap\" Begin=\"20\" End=\"30\"/></Measure></Riff>");
    const auto& fx = riff.getLane (riffLanes::fxLane).getNotes();
    ASSERT_EQ (fx.size(), 1u);
    EXPECT_EQ (fx[0]->startTick, 20);
    EXPECT_EQ (fx[0]->getProperty (notePropFxType), 1);

    // Another instrument's file (kind 0) with six strings: group "1" is string 4, "6" dropped.
    load ("<Riff Ver=\"2.1\" numStr=\"6\"><String ID=\"1\"><Note Begin=\"0\" End=\"10\" Fret=\"0\"/></String>"
          "<String ID=\"6\"><Note Begin=\"0\" End=\"10\" Fret=\"0\"/></String></Riff>", ".other");
    EXPECT_EQ (riff.getLane (riffLanes::firstStringLane + 4).getNotes().size(), 1u);
    EXPECT_EQ (riff.collectNotes (true, false, {}).size(), 1u);
}

//==============================================================================
TEST_F (RiffFormat, LoadingWithoutAnElementGivesAnEmptyRiff)
{
    buildRiff();
    // The loop flag, the built content and an edit in the undo history give the null load
    // something to clear. It must reset all three and leave the riff clean.
    riffer.setLoopEnabled (true);
    model.beginNewTransaction ("x", true);
    model.moveNote (riff.getLane (riffLanes::firstStringLane).getNotes().front(), 10);
    riffer.loadRiffXml (nullptr, ".griff");
    EXPECT_EQ (riff.name, "Untitled");
    EXPECT_FALSE (riff.loopMode);
    EXPECT_TRUE (riff.getLane (riffLanes::firstStringLane).isEmpty());
    EXPECT_FALSE (model.canUndo());
    EXPECT_TRUE (riff.isClean());
}

// Header text must not steer where files go: separators and wildcards leave the name, a relative
// path is not taken as the folder, and the extension stays the one passed to load().
TEST_F (RiffFormat, NamesAndFoldersFromTheElementAreSafe)
{
    load ("<Riff Ver=\"2.1\" Name=\"../../x*\" Path=\"relative/folder\" Ext=\"../e\"/>");
    EXPECT_FALSE (riff.name.containsChar ('/'));
    EXPECT_FALSE (riff.name.containsChar ('*'));
    EXPECT_NE (riff.folder, "relative/folder");
    EXPECT_EQ (riff.extension, ".griff");
}

TEST_F (RiffFormat, SavingKeepsTheRatingAndMarksCleanOnlyOnSuccess)
{
    // createTempFile() only picks an unused name, so the directory still has to be made.
    const auto folder = juce::File::createTempFile ("riffsave");
    ASSERT_TRUE (folder.createDirectory());
    riff.folder = folder.getFullPathName();
    riff.name = "../../Escape";
    addTone (0, 480, 0, 3);
    const auto target = riff.getRiffFile();
    EXPECT_EQ (target.getParentDirectory(), folder);
    // The riff is given no rating in this test, so the 4 found after saving has to be carried over
    // from the file being replaced.
    target.replaceWithText ("<Riff Rating=\"4\"/>");

    riff.setNumMeasures (20);
    EXPECT_FALSE (riff.isClean());
    ASSERT_TRUE (riff.saveRiffFile());
    EXPECT_TRUE (riff.isClean());
    EXPECT_EQ (riff.savedNumMeasures, 20);
    auto saved = vgk::xmlfile::read (target);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("Rating"), "4");
    // One entry means that saving left no temporary file beside the riff.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A fresh edit makes the riff dirty again, and the folder then points below a regular file,
    // where no directory can exist. The failed save must not clear the dirty state.
    riff.setNumMeasures (21);
    riff.folder = target.getChildFile ("below-a-file").getFullPathName();
    EXPECT_FALSE (riff.saveRiffFile());
    EXPECT_FALSE (riff.isClean());
    folder.deleteRecursively();
}
} // namespace
