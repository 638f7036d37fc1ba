/*
 * Builds small GPIF score documents as XML text, runs them through readScoreDocument and compares
 * the TabSong it fills with values worked out by hand. A test starts from the defaults in Doc,
 * replaces the sections it is about and calls read, which joins the sections and parses them into
 * a new song. Sections refer to each other by id: bars name voices, voices name beats, and beats
 * name a rhythm and notes, so a replaced section has to keep the ids its neighbours use. The
 * refusal test also passes raw text straight to the reader, and there the song must stay empty.
 * Ticks count 960 to a quarter note, and the first bar starts at tick 960, not at 0.
 */
#include "TabTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    /** A score document from its parts; missing parts get one six-string track, one 4/4
        master bar, one bar with voice 0 and nothing in it. */
    struct Doc
    {
        // Each member holds a whole section with its own enclosing tags, so a test replaces a
        // section by assigning the full element. An empty string leaves the section out, as
        // masterTrack does by default.
        std::string score = "<Score><Title>Song</Title></Score>";
        std::string masterTrack;
        // Pitches run from the lowest string to the highest. The song numbers strings the other
        // way round, so 64 becomes strings[0] and 40 becomes strings[5].
        std::string tracks = "<Tracks><Track id=\"0\"><Properties><Property name=\"Tuning\"><Pitches>40 45 50 55 59 64</Pitches>"
                             "</Property></Properties></Track></Tracks>";
        std::string masterBars = "<MasterBars><MasterBar><Time>4/4</Time></MasterBar></MasterBars>";
        // The defaults form one chain of ids: bar to voice 0, voice 0 to beat 0, beat 0 to note 0
        // and rhythm 0. That gives one quarter beat with one note, which onlyBeat and onlyNote
        // rely on. A -1 in the list is a slot without a voice.
        std::string bars = "<Bars><Bar id=\"0\"><Voices>0 -1 -1 -1</Voices></Bar></Bars>";
        std::string voices = "<Voices><Voice id=\"0\"><Beats>0</Beats></Voice></Voices>";
        std::string beats = "<Beats><Beat id=\"0\"><Rhythm ref=\"0\"/><Notes>0</Notes></Beat></Beats>";
        std::string notes = "<Notes><Note id=\"0\"><Properties><Property name=\"String\"><String>0</String></Property>"
                            "<Property name=\"Fret\"><Fret>3</Fret></Property></Properties></Note></Notes>";
        std::string rhythms = "<Rhythms><Rhythm id=\"0\"><NoteValue>Quarter</NoteValue></Rhythm></Rhythms>";

        std::string text() const
        {
            return "<GPIF>" + score + masterTrack + tracks + masterBars + bars + voices + beats + notes + rhythms + "</GPIF>";
        }

        // Each call parses into a fresh song, so one Doc can be read several times with different
        // settings without results mixing. The text is kept in a local because the reader takes a
        // pointer and a size, which must stay valid during the call.
        TabSong read (ScoreVariant variant = ScoreVariant::gpx, bool fourStrings = false) const
        {
            const auto t = text();
            TabSong song;
            readScoreDocument (t.data(), t.size(), variant, fourStrings, song);
            return song;
        }
    };

    // Makes one Property element whose value sits in a child element named by the second argument.
    // The value goes in as it is, without escaping, so it must already be valid XML text.
    std::string property (const char* name, const char* child, const std::string& value)
    {
        return std::string ("<Property name=\"") + name + "\"><" + child + ">" + value + "</" + child + "></Property>";
    }

    // Makes a notes section for note 0 on document string 0, fret 3. Children go directly under
    // Note, while properties are appended after the String and Fret entries. A case can therefore
    // pass a second Fret, and the later one is the value the test expects to see.
    std::string noteWith (const std::string& children, const std::string& properties = {})
    {
        return "<Notes><Note id=\"0\">" + children + "<Properties>" + property ("String", "String", "0")
             + property ("Fret", "Fret", "3") + properties + "</Properties></Note></Notes>";
    }

    // Both helpers use at(), so a missing track, measure, beat or note throws and fails the test
    // instead of reading past the end. They return references into the song: keep the song in a
    // variable if the reference is stored. A temporary song lasts just to the end of the full
    // expression.
    const TabNote& onlyNote (const TabSong& song) { return song.tracks.at (0).measures.at (0).beats.at (0).voices[0].notes.at (0); }
    const TabBeat& onlyBeat (const TabSong& song) { return song.tracks.at (0).measures.at (0).beats.at (0); }
}

TEST (ScoreDocument, RhythmsAndTuning)
{
    // The ticks follow from a quarter of 960. A dotted quarter is 960 + 480 = 1440, an eighth at
    // 3:2 is 480 * 2 / 3 = 320, and a 16th is 240. Breve is not given a length of its own and
    // reads as a quarter, and a tuplet with a missing or zero number falls back to 1:1.
    struct Case { std::string rhythm; int value; bool dotted; int enters, times; int ticks; } cases[] = {
        { "<NoteValue>Quarter</NoteValue><AugmentationDot count=\"1\"/>", 4, true, 1, 1, 1440 },
        { "<NoteValue>Eighth</NoteValue><PrimaryTuplet num=\"3\" den=\"2\"/>", 8, false, 3, 2, 320 },
        { "<NoteValue>Breve</NoteValue>", 4, false, 1, 1, 960 },
        { "<NoteValue>16th</NoteValue><PrimaryTuplet num=\"3\"/>", 16, false, 1, 1, 240 },   // no den: stays 1:1
        { "<NoteValue>16th</NoteValue><PrimaryTuplet num=\"0\" den=\"2\"/>", 16, false, 1, 1, 240 },
        { "<NoteValue>Whole</NoteValue>", 1, false, 1, 1, 3840 },
    };
    for (const auto& c : cases)
    {
        Doc d;
        d.rhythms = "<Rhythms><Rhythm id=\"0\">" + c.rhythm + "</Rhythm></Rhythms>";
        const auto song = d.read();
        const auto& duration = onlyBeat (song).voices[0].duration;
        EXPECT_EQ (duration.value, c.value) << c.rhythm;
        EXPECT_EQ (duration.dotted, c.dotted);
        EXPECT_EQ (duration.tupletEnters, c.enters);
        EXPECT_EQ (duration.tupletTimes, c.times);
        EXPECT_EQ (duration.rhythmId, 0);
        EXPECT_EQ (duration.getTicks(), c.ticks);
    }

    const auto song = Doc().read();
    const auto& strings = song.tracks.at (0).strings;
    ASSERT_EQ (strings.size(), 6u);
    EXPECT_EQ (strings[0].tuning, 64);
    EXPECT_EQ (strings[5].tuning, 40);
    EXPECT_EQ (onlyNote (song).string, 6);        // document string 0 is the lowest
    // The title comes back with a "t" in front of the document's text. A tempo of 0 means that the
    // document gave none.
    EXPECT_EQ (song.title, "tSong");
    EXPECT_EQ (song.tempo, 0);
}

TEST (ScoreDocument, MasterBars)
{
    // Each case puts its XML inside a single MasterBar and checks the header that results. A zero
    // or negative number in a time signature gives way to 4. A repeat count is stored as one less
    // than written, so 3 gives 2 and a missing count gives -1. Alternate endings become bits, with
    // ending n at bit n - 1: "1 3" gives 1 + 4 = 5, and in "0 40 2" the numbers 0 and 40 are
    // dropped, leaving 2.
    struct Case { std::string children; std::function<void (const TabMeasureHeader&)> check; } cases[] = {
        { "<Time>6/8</Time>", [] (auto& h) { EXPECT_EQ (h.timeSignature.numerator, 6); EXPECT_EQ (h.timeSignature.denominator.value, 8); } },
        { "<Time>4/0</Time>", [] (auto& h) { EXPECT_EQ (h.timeSignature.numerator, 4); EXPECT_EQ (h.timeSignature.denominator.value, 4); } },
        { "<Time>0/4</Time>", [] (auto& h) { EXPECT_EQ (h.timeSignature.numerator, 4); EXPECT_EQ (h.timeSignature.denominator.value, 4); } },
        { "<Time>5/-4</Time>", [] (auto& h) { EXPECT_EQ (h.timeSignature.denominator.value, 4); } },
        { "<Repeat start=\"true\" end=\"true\" count=\"3\"/>", [] (auto& h) { EXPECT_TRUE (h.repeatStart); EXPECT_EQ (h.repeatCount, 2); } },
        { "<Repeat start=\"false\" end=\"TRUE\"/>", [] (auto& h) { EXPECT_FALSE (h.repeatStart); EXPECT_EQ (h.repeatCount, -1); } },
        { "<AlternateEndings>1 3</AlternateEndings>", [] (auto& h) { EXPECT_EQ (h.alternateEndings, 5); } },
        { "<AlternateEndings>0 40 2</AlternateEndings>", [] (auto& h) { EXPECT_EQ (h.alternateEndings, 2); } },
        { "<Section><Text>Chorus</Text></Section>", [] (auto& h) { EXPECT_EQ (h.markerName, "tChorus"); } },
        { "<Section><Text></Text></Section>", [] (auto& h) { EXPECT_EQ (h.markerName, "t"); } },
        { "<Section/>", [] (auto& h) { EXPECT_TRUE (h.markerName.isEmpty()); } },
        { "<TripletFeel>Triplet16th</TripletFeel>", [] (auto& h) { EXPECT_EQ (h.tripletFeel, 2); } },
        { "<TripletFeel>Triplet8th</TripletFeel>", [] (auto& h) { EXPECT_EQ (h.tripletFeel, 1); } },
        { "<TripletFeel>NoTripletFeel</TripletFeel>", [] (auto& h) { EXPECT_EQ (h.tripletFeel, 0); } },
    };
    for (const auto& c : cases)
    {
        Doc d;
        d.masterBars = "<MasterBars><MasterBar>" + c.children + "</MasterBar></MasterBars>";
        const auto song = d.read();
        ASSERT_EQ (song.measureHeaders.size(), 1u) << c.children;
        // The check functions print no case text themselves, so the trace names the failing XML.
        SCOPED_TRACE (c.children);
        c.check (song.measureHeaders[0]);
        // The header reached through the track's measure must agree with the one in the song's own
        // list, so the same check runs on both.
        c.check (song.tracks.at (0).measures.at (0).header);
    }
}

TEST (ScoreDocument, TempoDynamicsAndStrokes)
{
    Doc d;
    // Volume shares the list with the tempo entries, so its 30 must not be taken as a tempo. The
    // last Tempo entry has no Value and must not disturb the result either.
    d.masterTrack = "<MasterTrack><Automations>"
                    "<Automation><Type>Tempo</Type><Value>90 2</Value></Automation>"
                    "<Automation><Type>Volume</Type><Value>30</Value></Automation>"
                    "<Automation><Type>Tempo</Type><Value>120 2</Value></Automation>"
                    "<Automation><Type>Tempo</Type></Automation>"
                    "</Automations></MasterTrack>";
    EXPECT_EQ (d.read().tempo, 90) << "the song starts at the first tempo; later ones are changes";

    // Dynamic names are matched with their case: "FFF" gives 127, while "fff" is not recognised
    // and leaves the velocity at 80.
    for (auto [text, velocity] : { std::pair { "FFF", 127 }, { "fff", 80 }, { "PPP", 15 }, { "F", 100 }, { "MP", 60 } })
    {
        Doc dyn;
        dyn.beats = std::string ("<Beats><Beat id=\"0\"><Dynamic>") + text + "</Dynamic><Rhythm ref=\"0\"/><Notes>0</Notes></Beat></Beats>";
        EXPECT_EQ (onlyNote (dyn.read()).velocity, velocity) << text;
    }

    // Direction 1 is up and 2 is down. The duration number sets the stroke value when it is
    // usable: 120 gives 16. With no number, or with 20 or 3000, the value is 64. A Brush property
    // gives a stroke just as an Arpeggio element does.
    struct Stroke { std::string beat; int direction; int value; } strokes[] = {
        { "<Arpeggio>Up</Arpeggio><XProperties><XProperty id=\"1\"><Int>120</Int></XProperty></XProperties>", 1, 16 },
        { "<Arpeggio>Down</Arpeggio>", 2, 64 },
        { "<Arpeggio>Up</Arpeggio><XProperties><XProperty id=\"1\"><Int>3000</Int></XProperty></XProperties>", 1, 64 },
        { "<Arpeggio>Up</Arpeggio><XProperties><XProperty id=\"1\"><Int>20</Int></XProperty></XProperties>", 1, 64 },
        { "<Properties>" + property ("Brush", "Direction", "Up") + "</Properties>", 1, 64 },
    };
    for (const auto& s : strokes)
    {
        Doc doc;
        doc.beats = "<Beats><Beat id=\"0\"><Rhythm ref=\"0\"/><Notes>0</Notes>" + s.beat + "</Beat></Beats>";
        const auto song = doc.read();
        EXPECT_EQ (onlyBeat (song).effects.strokeDirection, s.direction) << s.beat;
        EXPECT_EQ (onlyBeat (song).effects.strokeValue, s.value) << s.beat;
        // The same document read with fourStrings set must report no stroke at all.
        EXPECT_EQ (onlyBeat (doc.read (ScoreVariant::gpx, true)).effects.strokeDirection, 0);
    }
}

TEST (ScoreDocument, NoteEffectsAndCurves)
{
    // Origin 50, then middle 100 (which also sets the origin), destination 0.
    const auto bend = "<Property name=\"Bended\"><Enable/></Property>" + property ("BendOriginValue", "Float", "50.000000")
                    + property ("BendMiddleValue", "Float", "100.000000") + property ("BendDestinationValue", "Float", "0")
                    + property ("BendMiddleOffset1", "Float", "30") + property ("BendMiddleOffset2", "Float", "60");
    Doc d;
    // The gp variant takes the tuning from Track/Staves/Staff, whereas the gpx default in Doc has
    // it directly under Track.
    d.tracks = "<Tracks><Track id=\"0\"><Staves><Staff><Properties>" + property ("Tuning", "Pitches", "40 45 50 55 59 64")
             + "</Properties></Staff></Staves></Track></Tracks>";
    d.notes = noteWith ("", bend);
    auto song = d.read (ScoreVariant::gp);
    // Values are divided by 25 and offsets multiplied by 12. The middle value 100 replaces the
    // origin 50, so the first point is 100 / 25 = 4. The middle offset 30 would give a point at
    // 360 and is left out, 60 gives 720, and the destination closes the curve at 100 * 12 = 1200.
    const auto& points = onlyNote (song).effects.bend.points;
    ASSERT_EQ (points.size(), 3u);      // the first middle point has the origin's value: left out
    EXPECT_EQ (points[0].value, 4);
    EXPECT_EQ (points[1].position, 720);
    EXPECT_EQ (points[1].value, 4);
    EXPECT_EQ (points[2].position, 1200);
    EXPECT_EQ (onlyNote (song).effects.bend.type, 11);     // origin above 0, destination 0
    // This is destination minus origin in document units, with the origin already replaced by the
    // middle value: 0 - 100 = -100.
    EXPECT_EQ (onlyNote (song).effects.bend.value, -100);
    EXPECT_TRUE (onlyBeat (song).hasBend);

    // Slide flags and accents are bit sets. Flags 6 is 2 + 4 and yields slide type 2, and accent
    // 13 is 8 + 4 + 1, which sets three accent flags at once. A natural harmonic has type 0, so
    // hasHarmonic is what tells it from a note without one. HopoOrigin counts even without a value
    // child, unlike PalmMuted. Fret 500 is held to 99.
    struct Case { std::string children, properties; std::function<void (const TabNote&)> check; } cases[] = {
        { "", property ("Slide", "Flags", "6"), [] (auto& n) { EXPECT_TRUE (n.effects.slide); EXPECT_EQ (n.effects.slideType, 2); } },
        { "", property ("Slide", "Flags", "1"), [] (auto& n) { EXPECT_EQ (n.effects.slideType, 1); } },
        { "<Accent>13</Accent>", "", [] (auto& n) { EXPECT_TRUE (n.effects.staccato && n.effects.heavyAccent && n.effects.accent); } },
        { "<AntiAccent>NORMAL</AntiAccent><LetRing/><Vibrato/>", "", [] (auto& n) { EXPECT_TRUE (n.effects.ghost && n.effects.letRing && n.effects.vibrato); } },
        { "", property ("HarmonicType", "HType", "Natural"), [] (auto& n) { EXPECT_TRUE (n.effects.hasHarmonic); EXPECT_EQ (n.effects.harmonicType, 0); } },
        { "", property ("HarmonicType", "HType", "Pinch") + property ("HarmonicFret", "HFret", "7"),
          [] (auto& n) { EXPECT_EQ (n.effects.harmonicType, 1); EXPECT_EQ (n.effects.harmonicFret, 7); } },
        { "", "<Property name=\"PalmMuted\"><Enable/></Property><Property name=\"Muted\"><Enable/></Property><Property name=\"HopoOrigin\"/>",
          [] (auto& n) { EXPECT_TRUE (n.effects.palmMute && n.effects.dead && n.effects.hammer); } },
        { "", "<Property name=\"PalmMuted\"/>", [] (auto& n) { EXPECT_FALSE (n.effects.palmMute); } },   // no value child: skipped
        { "", property ("Fret", "Fret", "500"), [] (auto& n) { EXPECT_EQ (n.fret, 99); } },
    };
    for (const auto& c : cases)
    {
        Doc doc;
        doc.notes = noteWith (c.children, c.properties);
        SCOPED_TRACE (c.children + c.properties);
        c.check (onlyNote (doc.read()));
    }
}

TEST (ScoreDocument, TrillsOfBothVariants)
{
    // The trill value 69 is a pitch, and the reader turns it into a fret. In gpx, string 0 counts
    // from 40 although this track's lowest string is 38, so the track's tuning is not used. In gp
    // the open string comes from the note itself: pitch 43 at fret 3 means 40 open, and 69 - 40 =
    // 29. With fourStrings the expected fret is 69 + 3 - 40 + 12 = 44.
    struct Case { ScoreVariant variant; bool fourStrings; int string; std::string extra; bool kept; int fret; } cases[] = {
        { ScoreVariant::gpx, false, 0, "", true, 29 },                       // 69 - 40
        { ScoreVariant::gpx, true, 0, "", true, 69 + 3 - 40 + 12 },
        { ScoreVariant::gpx, false, 6, "", false, 0 },                       // no open-string note for string 6
        { ScoreVariant::gp, false, 0, property ("Midi", "Number", "43"), true, 69 + 3 - 43 },
    };
    for (const auto& c : cases)
    {
        Doc d;
        // Seven pitches make document string 6 a real string of the track, so in that case the
        // trill is lost for want of an open-string note and the note itself still reads.
        d.tracks = "<Tracks><Track id=\"0\"><Properties><Property name=\"Tuning\"><Pitches>38 40 45 50 55 59 64</Pitches></Property>"
                   "</Properties></Track></Tracks>";
        d.notes = "<Notes><Note id=\"0\"><Trill>69</Trill><Properties>" + property ("String", "String", std::to_string (c.string))
                + property ("Fret", "Fret", "3") + c.extra + "</Properties></Note></Notes>";
        if (c.variant == ScoreVariant::gp)
            d.tracks = "<Tracks><Track id=\"0\"><Staves><Staff><Properties>" + property ("Tuning", "Pitches", "38 40 45 50 55 59 64")
                     + "</Properties></Staff></Staves></Track></Tracks>";
        const auto song = d.read (c.variant, c.fourStrings);
        const auto& e = onlyNote (song).effects;
        EXPECT_EQ (e.hasTrill, c.kept) << c.string;
        if (c.kept)
        {
            EXPECT_EQ (e.trillFret, c.fret);
            EXPECT_EQ (e.trillPeriod.value, 32);
        }
    }
}

TEST (ScoreDocument, AssemblyLinksFoldsAndLaysOut)
{
    Doc d;
    // Beat 1 is a grace beat that folds into beat 2, and beat 9 has no record. Five references
    // therefore end up as four beats in the measure: 0, 2, 3 and the placeholder for 9.
    d.voices = "<Voices><Voice id=\"0\"><Beats>0 1 2 3 9</Beats></Voice></Voices>";
    // The second record with id 0 is a half note without notes. If it won, the first beat would
    // have no note to check and the next beat would start at 2880 instead of 1920.
    d.beats = "<Beats>"
              "<Beat id=\"0\"><Dynamic>F</Dynamic><Rhythm ref=\"1\"/><Notes>0</Notes></Beat>"
              "<Beat id=\"1\"><GraceNotes>BeforeBeat</GraceNotes><Dynamic>PP</Dynamic><Rhythm ref=\"1\"/><Notes>1</Notes></Beat>"
              "<Beat id=\"2\"><Rhythm ref=\"1\"/><Notes>2 7</Notes><Tremolo>1/4</Tremolo></Beat>"
              "<Beat id=\"3\"><Rhythm ref=\"0\"/><Notes>3</Notes></Beat>"
              "<Beat id=\"0\"><Rhythm ref=\"0\"/></Beat>"       // a second record with id 0: the first counts
              "</Beats>";
    const auto note = [] (int id, int string, int fret, const std::string& extra = {})
    {
        return "<Note id=\"" + std::to_string (id) + "\">" + extra + "<Properties>" + property ("String", "String", std::to_string (string))
             + property ("Fret", "Fret", std::to_string (fret)) + "</Properties></Note>";
    };
    // Notes 0 and 3 share string 5 and fret 1, one as tie origin and the other as destination.
    // Notes 1 and 2 share string 4, so the grace note lands on the main note of the same string.
    d.notes = "<Notes>" + note (0, 5, 1, "<Tie origin=\"true\"/><LetRing/>") + note (1, 4, 7) + note (2, 4, 2)
            + note (3, 5, 1, "<Tie destination=\"true\"/>") + "</Notes>";
    d.rhythms = "<Rhythms><Rhythm id=\"0\"><NoteValue>Half</NoteValue></Rhythm><Rhythm id=\"1\"><NoteValue>Quarter</NoteValue></Rhythm></Rhythms>";

    const auto song = d.read();
    const auto& measure = song.tracks.at (0).measures.at (0);
    ASSERT_EQ (measure.beats.size(), 4u);                         // the grace beat folded away

    EXPECT_EQ (measure.beats[0].voices[0].notes[0].velocity, 100);
    // With six strings, document string 5 is the highest and becomes string 1: 6 - 5.
    EXPECT_EQ (measure.beats[0].voices[0].notes[0].string, 1);
    const auto& graced = measure.beats[1].voices[0].notes;
    ASSERT_EQ (graced.size(), 2u);                                // a dangling note id keeps its placeholder
    EXPECT_TRUE (graced[0].effects.grace.present);
    EXPECT_EQ (graced[0].effects.grace.fret, 7);
    // The grace note keeps the dynamic of its own beat, PP, which is 30.
    EXPECT_EQ (graced[0].effects.grace.velocity, 30);
    EXPECT_EQ (graced[0].effects.grace.transition, 1);
    EXPECT_EQ (graced[0].effects.tremoloPickingDuration.value, 16);
    EXPECT_EQ (graced[1].scoreId, 7);                             // a dangling note id keeps the defaults
    EXPECT_EQ (graced[1].fret, -1);

    const auto& tied = measure.beats[2].voices[0].notes.at (0);
    // Note 3 has no LetRing of its own, so the flag must come over from the note the tie starts
    // at, in measure 0, beat 0.
    EXPECT_TRUE (tied.tie);
    EXPECT_EQ (tied.tieOriginMeasure, 0);
    EXPECT_EQ (tied.tieOriginBeat, 0);
    EXPECT_TRUE (tied.effects.letRing);

    // Starts and layout computed as the binary readers give them.
    EXPECT_EQ (measure.beats[0].start, 960);
    EXPECT_EQ (measure.beats[1].start, 1920);
    EXPECT_EQ (measure.beats[2].start, 2880);
    EXPECT_EQ (measure.beats[3].start, 3840 + 960);
    EXPECT_EQ (measure.beats[3].scoreId, 9);                      // a dangling beat id keeps a placeholder
    EXPECT_EQ (measure.layoutX, 8);
    EXPECT_EQ (measure.beats[0].layoutX, 51);
}

TEST (ScoreDocument, BarsDealtToTracks)
{
    Doc d;
    // The e-GS instrument makes track 0 a two-staff track, and the Percussion table makes track 1
    // a percussion track. Track 2 is the one with a tuning and a capo.
    d.tracks = "<Tracks>"
               "<Track id=\"0\"><Instrument ref=\"e-GS\"/></Track>"
               "<Track id=\"1\"><GeneralMidi table=\"Percussion\"/></Track>"
               "<Track id=\"2\"><Properties>" + property ("Tuning", "Pitches", "40 45 50 55 59 64") + property ("CapoFret", "Fret", "2") + "</Properties></Track>"
               "</Tracks>";
    d.masterBars = "<MasterBars><MasterBar><Time>4/4</Time></MasterBar><MasterBar><Time>3/4</Time></MasterBar></MasterBars>";
    // Bars are dealt in rounds of four: two to track 0, one to track 1, one to track 2. A bar
    // whose first voice is -1 still uses up its turn, although it adds no measure.
    d.bars = "<Bars>"
             "<Bar><Voices>0</Voices></Bar><Bar><Voices>0</Voices></Bar>"     // the two-staff track takes two
             "<Bar><Voices>-1 0</Voices></Bar>"                               // no measure for track 1
             "<Bar><Voices>0</Voices></Bar>"
             "<Bar><Voices>0</Voices></Bar><Bar><Voices>0</Voices></Bar>"
             "<Bar><Voices>0</Voices></Bar>"
             "<Bar><Voices>0</Voices></Bar>"
             "<Bar><Voices>0</Voices></Bar>"
             "<Bar><Voices>0</Voices></Bar><Bar><Voices>0</Voices></Bar>"
             "<Bar><Voices>0</Voices></Bar>"
             "<Bar><Voices>0</Voices></Bar>"                                  // track 2: beyond the master bars
             "</Bars>";
    const auto song = d.read();
    ASSERT_EQ (song.tracks.size(), 3u);
    EXPECT_TRUE (song.tracks[0].isTwoStaff);
    // Thirteen bars make three full rounds and one more bar, which goes to track 0: 2 + 2 + 2 + 1
    // = 7. Track 2 is dealt three bars but keeps two, one for each master bar.
    EXPECT_EQ (song.tracks[0].measures.size(), 7u);               // two-staff measures are not cut
    EXPECT_TRUE (song.tracks[1].isPercussion);
    EXPECT_EQ (song.tracks[1].measures.size(), 2u);
    EXPECT_EQ (song.tracks[2].measures.size(), 2u);
    EXPECT_EQ (song.tracks[2].capo, 2);
    // The first bar is 4/4 and lasts 4 * 960 = 3840 ticks, counted from the song's start at 960.
    EXPECT_EQ (song.tracks[2].measures[1].header.start, 960 + 3840);
    EXPECT_EQ (song.tracks[2].measures[1].header.timeSignature.numerator, 3);
    EXPECT_EQ (song.tracks[0].layoutWidth, 0);                    // a two-staff track is not laid out
    // Track 0 has no Tuning, and its note comes out with string 0.
    EXPECT_EQ (song.tracks[0].measures[0].beats.at (0).voices[0].notes.at (0).string, 0);
}

TEST (ScoreDocument, RefusedDocumentsLeaveTheSongEmpty)
{
    // A document with entity declarations is refused as a whole, title included, and is not read
    // with the entity left out. The same holds for an unclosed element and for text that is not
    // XML.
    const std::string refused[] = {
        "<!DOCTYPE GPIF [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><GPIF><Score><Title>&x;</Title></Score></GPIF>",
        "<!DOCTYPE GPIF [<!ENTITY a \"&a;\">]><GPIF>&a;</GPIF>",
        "<GPIF><Score>",
        "not xml at all",
        std::string (70, '<'),
    };
    for (const auto& text : refused)
    {
        TabSong song;
        readScoreDocument (text.data(), text.size(), ScoreVariant::gpx, false, song);
        EXPECT_TRUE (song.tracks.empty());
        EXPECT_TRUE (song.title.isEmpty());
    }

    // Deeper than the reader's 64 levels.
    std::string deep;
    for (int i = 0; i < 70; ++i) deep += "<a>";
    for (int i = 0; i < 70; ++i) deep += "</a>";
    TabSong song;
    readScoreDocument (deep.data(), deep.size(), ScoreVariant::gp, false, song);
    EXPECT_TRUE (song.tracks.empty());

    // A voice referenced by more bars than the caps allow is refused, not materialised.
    Doc big;
    // All 1100 bars point to the same voice of 500 beats, so a short text stands for 550000 beats.
    // There are as many master bars as bars, so none of them would be cut for lack of a master
    // bar.
    std::string beats;
    for (int i = 0; i < 500; ++i)
        beats += "0 ";
    big.voices = "<Voices><Voice id=\"0\"><Beats>" + beats + "</Beats></Voice></Voices>";
    big.masterBars = "<MasterBars>";
    big.bars = "<Bars>";
    for (int i = 0; i < 1100; ++i)
    {
        big.masterBars += "<MasterBar><Time>4/4</Time></MasterBar>";
        big.bars += "<Bar><Voices>0</Voices></Bar>";
    }
    big.masterBars += "</MasterBars>";
    big.bars += "</Bars>";
    EXPECT_TRUE (big.read().tracks.empty());
}

TEST (ScoreDocument, TempoChangesTakeOverWhereTheirPositionSays)
{
    // Two 4/4 bars and a 6/8 bar; a tempo automation names its bar and the fraction of the
    // bar where it takes over.
    const auto automation = [] (int bar, const char* position, int tempo)
    {
        return "<Automation><Type>Tempo</Type><Bar>" + std::to_string (bar) + "</Bar><Position>" + position
             + "</Position><Value>" + std::to_string (tempo) + " 2</Value></Automation>";
    };
    Doc d;
    d.masterBars = "<MasterBars><MasterBar><Time>4/4</Time></MasterBar><MasterBar><Time>4/4</Time></MasterBar>"
                   "<MasterBar><Time>6/8</Time></MasterBar></MasterBars>";
    // In bar 1 the later position comes first, so the reader has to sort the changes by position.
    // In bar 2 both 1.5 and "nonsense" fall back to the bar's start, and the one later in the
    // document wins, giving 75 rather than 70.
    d.masterTrack = "<MasterTrack><Automations>" + automation (0, "0", 100) + automation (1, "0.75", 60)
                  + automation (1, "0.25", 90) + automation (2, "0.5", 140) + automation (2, "1.5", 70)
                  + automation (2, "nonsense", 75) + "</Automations></MasterTrack>";
    const auto song = d.read (ScoreVariant::gp);
    ASSERT_EQ (song.measureHeaders.size(), 3u);
    const auto& h = song.measureHeaders;
    EXPECT_EQ (h[0].tempo, 100);
    EXPECT_TRUE (h[0].tempoChanges.empty());
    EXPECT_EQ (h[1].tempo, 100) << "the bar starts at the tempo in force at its bar line";
    // Positions become ticks from the bar line. A 4/4 bar has 3840, so 0.25 gives 960 and 0.75
    // gives 2880. The 6/8 bar has 6 * 480 = 2880, so 0.5 gives 1440.
    EXPECT_EQ (h[1].tempoChanges, (std::vector<TabTempoChange> { { 960, 90 }, { 2880, 60 } }));
    // A position outside 0..1 or without a number counts as the bar's start.
    EXPECT_EQ (h[2].tempo, 75);
    EXPECT_EQ (h[2].tempoChanges, (std::vector<TabTempoChange> { { 1440, 140 } }));

    // The offset counts from the bar line, and a change already applies at its own tick: 959 still
    // has the old tempo and 960 has the new one.
    EXPECT_EQ (song.getTempoAt (h[1], 0), 100);
    EXPECT_EQ (song.getTempoAt (h[1], 959), 100);
    EXPECT_EQ (song.getTempoAt (h[1], 960), 90);
    EXPECT_EQ (song.getTempoAt (h[1], 3000), 60);
}

TEST (ScoreDocument, CapoTuningAndTempoAreBounded)
{
    for (const auto variant : { ScoreVariant::gpx, ScoreVariant::gp })
    {
        // The first case goes past the limits: the capo is held to 24, pitches to 0 and 127, and
        // the tempo to 1000. In the second the capo -7 becomes 0, but the tempo -40 is stored as
        // read.
        struct Case { const char* capo; const char* pitches; const char* tempo; int capoRead, lowRead, highRead, tempoRead; } cases[] = {
            { "2147483647", "-2147483648 45 50 55 59 99999", "2147483647", 24, 0, 127, 1000 },
            { "-7", "36 45 50 55 59 64", "-40", 0, 36, 64, -40 },
        };
        for (const auto& c : cases)
        {
            Doc d;
            const auto properties = property ("Tuning", "Pitches", c.pitches) + property ("CapoFret", "Fret", c.capo);
            d.tracks = variant == ScoreVariant::gp
                ? "<Tracks><Track id=\"0\"><Staves><Staff><Properties>" + properties + "</Properties></Staff></Staves></Track></Tracks>"
                : "<Tracks><Track id=\"0\"><Properties>" + properties + "</Properties></Track></Tracks>";
            d.masterTrack = std::string ("<MasterTrack><Automations><Automation><Type>Tempo</Type><Value>") + c.tempo
                          + " 2</Value></Automation></Automations></MasterTrack>";
            const auto song = d.read (variant);
            const auto& track = song.tracks.at (0);
            EXPECT_EQ (track.capo, c.capoRead) << c.capo;
            // String 6 is the lowest, so it takes the first pitch in the list, and string 1 takes
            // the last. Passing -1 keeps a pitch limited to 0 distinguishable from that argument.
            EXPECT_EQ (track.getStringTuning (6, -1), c.lowRead) << c.pitches;
            EXPECT_EQ (track.getStringTuning (1, -1), c.highRead) << c.pitches;
            EXPECT_EQ (song.tempo, c.tempoRead) << c.tempo;
            // Playback cannot run at zero or below, so any tempo that is not positive is replaced
            // by 120 here, while song.tempo keeps the value read.
            EXPECT_EQ (song.getPlaybackTempo(), c.tempoRead > 0 ? c.tempoRead : 120);
        }
    }
}
