// The riff reader's conversions of older files: version 1 (grid steps, strums stored as special
// notes over ordinary tone notes, slide-outs as a legato text) and files before 2.1 (bend,
// vibrato and sustain detail on the notes, now kept in controller lanes).

#include "riff/RiffXmlReader.h"

#include "engine/GuitarArticulations.h"
#include "platform/XmlContentFile.h"
#include "riff/RiffFileNames.h"
#include "riff/VTRiffer.h"
#include "vocabulary/StrumStringRange.h"

#include <algorithm>
#include <cmath>

using namespace riffFileNames;

namespace
{
// Lanes are numbered one above their MIDI controller, because lane 0 holds the bend points that
// convertBendPoints writes.
constexpr int sustainLane = 65;      // MIDI controller 64
constexpr int modulationLane = 2;    // MIDI controller 1

int intAttr (const juce::XmlElement& e, const char* name, int fallback)
{
    return vgk::xmlfile::leadingInteger (e, name, fallback);
}

double decimalAttr (const juce::XmlElement& e, const char* name, double fallback)
{
    const double v = e.getDoubleAttribute (name, fallback);
    return std::isfinite (v) ? v : fallback;
}

/** A chord record of a type with its selector values, frets all unplayed. */
GuitarChord chordOfType (int root, int type, int voicingMode)
{
    // The caller supplies the fingering afterwards, from the notes, from another chord or through
    // applyVoicing. Until then a string that nothing sets counts as unplayed.
    GuitarChord c;
    c.root = root;
    c.bass = root;
    c.type = type;
    const auto s = selectorIndicesForType (type);
    c.triadIndex = s.triad;
    c.extensionIndex = s.extension;
    c.alterationIndex = s.alteration;
    c.voicingMode = voicingMode;
    c.frets.fill (mutedFret);
    return c;
}

void takeStringRange (VTRiffStrumBlock& block, int low, int high)
{
    block.setStringRange (low, high, true);
}
} // namespace

//==============================================================================
void RiffXmlReader::readLegacyHeader (const juce::XmlElement& e, VTRiff& riff)
{
    // Needs measureCount from readHeader and must run before any note is read: an existing grid
    // tells readNoteTicks that positions are grid steps and not ticks.
    legacyGrid = std::make_unique<LegacyRiffGrid> (e.getStringAttribute ("Time-Signature"),
                                                   e.getStringAttribute ("Quantize"), measureCount);
    auto metre = std::make_pair (legacyGrid->numerator, legacyGrid->denominator);
    if (! isValidTimeSignature (metre.first, metre.second))
        metre = { 4, 4 };
    riff.numerator = metre.first;
    riff.denominator = metre.second;
    riff.quantizeIndex = legacyGrid->quantizeIndex;
    // A scale above 1 raises the count: 4 measures at scale 2 become 8. The product is cut at
    // 1,000,000 before the cast so that it fits an int. readHeader derives maxTick from the
    // result.
    if (legacyGrid->measureScale > 1.0f)
        measureCount = juce::jlimit (VTRiff::minMeasures, VTRiff::maxMeasures,
                                     (int) std::min (1.0e6f, (float) measureCount * legacyGrid->measureScale));
    stepTicks = legacyGrid->stepTicks;
}

RiffXmlReader::NoteTicks RiffXmlReader::readNoteTicks (const juce::XmlElement& e, bool isTone, bool isLegato) const
{
    NoteTicks t;
    if (legacyGrid == nullptr)
    {
        t.start = limitTick (decimalAttr (e, "Begin", 0.0));
        t.end = limitTick (decimalAttr (e, "End", 0.0));
        return t;
    }
    // Steps count from 1 and End names the last one, so only Begin is lowered: 1 to 4 becomes 0 to
    // 4. A following note at Begin 5 gets beginStep 4, equal to this endStep, which
    // extendLegacyLegatoNotes relies on.
    t.beginStep = intAttr (e, "Begin", 0) - 1;
    t.endStep = intAttr (e, "End", 0);
    const auto range = legacyGrid->stepsToTickRange (t.beginStep, t.endStep);
    // Only tone notes are scaled: a range of 480 ticks at 50 percent ends 240 ticks after its
    // start.
    const double percentage = isTone ? decimalAttr (e, "Duration-Percentage", 100.0) : 100.0;
    const double length = (double) (range.second - range.first) * percentage * 0.01;
    t.start = limitTick (range.first);
    if (isLegato)
        t.end = limitTick ((double) range.first + std::max (std::trunc (length), (double) stepTicks));
    else
        t.end = limitTick ((double) range.first + std::trunc (length));
    return t;
}

// Turns a slide-out text into a separate legato note one grid step long; other texts affect only
// the release type. The note's ticks and releaseType must be set before the call, as both are read
// here.
void RiffXmlReader::readLegacyLegato (VTRiffer& riffer, VTRiffToneNote& note, const juce::XmlElement& e)
{
    const auto text = e.getStringAttribute ("Legato");
    int position = 0;
    // The position is the percentage of the note at which the slide starts: in a note of 480
    // ticks, 75 means 360 ticks in. ExpPos is kept within 1 to 99, so 0 stays free to mean no
    // slide-out.
    if (text == "1/4 Slide Out")
        position = 75;
    else if (text == "1/8 Slide Out")
        position = 87;
    else if (text.equalsIgnoreCase ("Slide Out"))
        position = ! e.hasAttribute ("ExpPos") ? 50 : juce::jlimit (1, 99, intAttr (e, "ExpPos", 0));

    if (position == 0)
    {
        if (note.releaseType == 0 && ! text.equalsIgnoreCase (GuitarNameLists::legatoNames[0]))
            note.releaseType = 1;
        return;
    }
    note.releaseType = 0;
    const int begin = note.startTick + (int) ((float) (note.endTick - note.startTick) * (float) position * 0.01f);
    RiffNotePtr slide = riffer.createLegatoNote (0, note.velocity, limitTick (begin), limitTick ((double) begin + stepTicks));
    slide->renderMidi();
    pendingNotes.push_back (slide);
}

// Where one pedal ends on the tick at which the next begins, the stable sort in
// flushPendingElements keeps the reading order, so notes stored in time order give up, then down.
void RiffXmlReader::readSustainNote (VTRiffer& riffer, const juce::XmlElement& e)
{
    // The pedal goes down at the note's start and up at its end.
    queuePoint (riffer.createControlPoint (sustainLane, limitTick (decimalAttr (e, "Begin", 0.0)), 127.0f, 0));
    queuePoint (riffer.createControlPoint (sustainLane, limitTick (decimalAttr (e, "End", 0.0)), 0.0f, 0));
}

void RiffXmlReader::readNoteDetail (VTRiffer& riffer, const VTRiffToneNote& note, const juce::XmlElement& e)
{
    const int bendType = indexIn (bendTypeNames, e.getStringAttribute ("Bend-Type"));
    if (bendType >= 1)
    {
        std::vector<std::pair<float, int>> points;
        for (auto* child : e.getChildIterator())
            points.emplace_back ((float) decimalAttr (*child, "Position", 0.0), intAttr (*child, "Value", 0));
        if (! points.empty())
            convertBendPoints (riffer, note, points);
    }

    double percentage = 0.0;
    // Without a type the percentage still counts, but a type that is present must be one of the
    // rates: the first entry and unknown names mean no vibrato.
    if (! e.hasAttribute ("Vibrato-Type") || indexIn (vibratoTypeNames, e.getStringAttribute ("Vibrato-Type")) >= 1)
        percentage = decimalAttr (e, "Vibrato-Percentage", 0.0);
    // Spans are only collected here, because those of different strings can overlap and have to
    // share the one modulation lane.
    if (percentage > 0.0)
        vibratoSpans.push_back ({ (float) std::min (percentage, 100.0), (int) note.startTick,
                                  std::max ((int) note.startTick, (int) note.endTick) });
}

// Samples the bend curve every 10 ticks and queues a point when the value differs from the last
// one kept. p must not be empty; bendPointBudget limits the sampled points across notes.
void RiffXmlReader::convertBendPoints (VTRiffer& riffer, const VTRiffToneNote& note,
                                       const std::vector<std::pair<float, int>>& p)
{
    const float length = (float) (note.endTick - note.startTick);
    auto valueAt = [&p] (float f) -> double
    {
        if (f <= p.front().first)
            return p.front().second * 25.0;
        if (f >= p.back().first)
            return p.back().second * 25.0;
        // A segment whose two ends share a position can't match this test, so the division below
        // never has a zero divisor.
        for (size_t i = 0; i + 1 < p.size(); ++i)
            if (p[i].first <= f && f < p[i + 1].first)
            {
                // Interpolates the logarithm of value plus 1: halfway from 0 to 4 gives exp(ln 5 /
                // 2) - 1 = 1.24, so about 31 after scaling, where a straight line would give 50.
                const double g0 = std::log (p[i].second + 1.0);
                const double g = g0 + (f - p[i].first) / (p[i + 1].first - p[i].first) * (std::log (p[i + 1].second + 1.0) - g0);
                return (std::exp (g) - 1.0) * 25.0;
            }
        return 0.0;
    };

    int last = -1;
    for (int x = 0; (float) x < length && bendPointBudget > 0; x += 10)
    {
        double v = valueAt ((float) x / length);
        // A point value below -1 has no real logarithm, and the resulting NaN would pass through
        // the limit below unchanged.
        if (! std::isfinite (v))
            v = 0.0;
        v = juce::jlimit (-100.0, 100.0, v);
        if (v != (double) last)
        {
            queuePoint (riffer.createControlPoint (0, limitTick ((double) note.startTick + x), (float) v, 0));
            --bendPointBudget;
            last = (int) v;
        }
    }
    // Returns the bend to 0 on the note's last tick, so that it doesn't carry over into the
    // following note.
    if (last != 0)
        queuePoint (riffer.createControlPoint (0, limitTick ((double) note.endTick - 1), 0.0f, 0));
}

// Each span raises the modulation lane at its start and drops it to 0 on its last tick. Spans of 0
// to 480 at 50 percent and 240 to 720 at 100 percent give 63.5 at tick 0, 127 at 240 and 0 at 719.
void RiffXmlReader::convertVibratoToModulation (VTRiffer& riffer)
{
    if (vibratoSpans.empty())
        return;
    std::stable_sort (vibratoSpans.begin(), vibratoSpans.end(),
                      [] (const VibratoSpan& a, const VibratoSpan& b) { return a.start < b.start; });
    std::vector<ControlPointPtr> points;
    auto add = [&] (int tick, float value)
    {
        auto point = riffer.createControlPoint (modulationLane, limitTick (tick), value, 0);
        point->curvePointTickProp = point->curvePointValueProp = 0.5f;
        points.push_back (point);
    };
    const VibratoSpan* previous = nullptr;
    for (const auto& span : vibratoSpans)
    {
        const float value = span.percentage * 0.01f * 127.0f;
        if (previous == nullptr || span.start >= previous->end)
            add (span.start, value);
        else if (span.start > previous->start)
        {
            // The last point is the previous span's closing 0, since each pass ends by adding one.
            // Moving it here lets the new value take over without a drop in between. A span
            // starting together with the previous one adds just its closing point.
            points.back()->tick = limitTick (span.start);
            points.back()->value = value;
        }
        add (span.end - 1, 0.0f);
        previous = &span;
    }
    vibratoSpans.clear();
    for (const auto& point : points)
        queuePoint (point);
    flushPendingElements (riffer);
}

// Needs the notes on their lanes, and runs before convertLegacyStrums, which takes strum ends from
// the notes' ends.
void RiffXmlReader::extendLegacyLegatoNotes (VTRiff& riff)
{
    for (int lane = riffLanes::firstStringLane; lane < riffLanes::numLanes; ++lane)
    {
        const auto notes = riff.getLane (lane).getNotes();
        for (size_t i = 0; i + 1 < notes.size(); ++i)
        {
            const auto& earlier = notes[i];
            const auto& later = notes[i + 1];
            // Compares steps and not ticks, as Duration-Percentage may have ended the earlier note
            // before the next step begins.
            if (earlier->getProperty (notePropReleaseType) != 0 && later->legacyStartStep == earlier->legacyEndStep)
            {
                riff.setNoteEnd (earlier, limitTick ((double) later->startTick + 20));
                earlier->renderMidi();
            }
        }
    }
}

//==============================================================================
void RiffXmlReader::readLegacyStrum (VTRiffer& riffer, const juce::XmlElement& e)
{
    // Only records the strum. The notes it sounds are separate elements that may stand later in
    // the file, so convertLegacyStrums pairs them by start tick once all are on their lanes.
    const int beginStep = intAttr (e, "Begin", 0) - 1;
    const int endStep = intAttr (e, "End", 0);
    const int velocity = juce::jlimit (0, 127, intAttr (e, "Velocity", 0));
    const int type = e.getStringAttribute ("Direction") == "Down" ? 0 : 1;
    const int strumTime = juce::jlimit (0, 1000, intAttr (e, "Strum-Time", 0));
    int articulation = indexIn (GuitarNameLists::riffArticulationAbbreviations, e.getStringAttribute ("Articulation"));
    if (articulation < 0 || articulation == riffLanes::naturalHarmonic)
        articulation = 0;
    const int legato = std::max (0, indexIn (GuitarNameLists::legatoNames, e.getStringAttribute ("Legato")));
    const int root = std::max (0, indexIn (noteNames, e.getStringAttribute ("Chord-Root")));
    const int chordType = std::max (0, indexIn (chordTypeNames, e.getStringAttribute ("Chord-Type")));
    const int mode = juce::jlimit (0, 3, intAttr (e, "Chord-Pos", 1) - 1);

    const auto range = legacyGrid->stepsToTickRange (beginStep, endStep);
    auto block = riffer.createStrumBlock (type, strumTime, velocity, 0, articulation, legato, limitTick (range.first));
    auto chord = chordOfType (root, chordType, mode);
    chord.frets = block->getChord().frets;
    block->setChord (chord);
    pendingLegacyStrums.push_back ({ limitTick (range.second), chordType, root, mode, block });
}

// Takes from each string lane the first note that starts exactly with the strum, and shortens
// record.endTick to the earliest end among them. Removal waits for the second loop, so no lane
// changes while it is walked.
std::vector<RiffNotePtr> RiffXmlReader::takeStrumNotesAt (VTRiffer& riffer, PendingStrum& record)
{
    auto& riff = riffer.getRiff();
    const int begin = record.block->startTick;
    std::vector<RiffNotePtr> taken;
    for (int lane = riffLanes::firstStringLane; lane < riffLanes::numLanes; ++lane)
        for (const auto& n : riff.getLane (lane).getNotes())
        {
            if (n->startTick > begin)
                break;
            if (n->startTick == begin)
            {
                taken.push_back (n);
                break;
            }
        }
    for (const auto& n : taken)
    {
        record.endTick = std::min (record.endTick, (int) n->endTick);
        riff.removeNote (n);
        auto& tone = static_cast<VTRiffToneNote&> (*n);
        if (tone.articulation == riffLanes::naturalHarmonic)
        {
            // readToneNote stored a harmonic with its pitch index as the fret, possibly on another
            // string. The written position must be back before the caller builds the chord from
            // the note's string and fret.
            tone.articulation = record.block->getArticulation();
            tone.fret = tone.legacyFret;
            tone.setString (tone.legacyString);
            const int open = tone.legacyString >= 0 && tone.legacyString < 6 ? riffer.getOpenStringPitch (tone.legacyString) : 40;
            tone.setPitchIndex (open + tone.legacyFret - riffLanes::lowestPitch);
            tone.renderMidi();
        }
    }
    return taken;
}

// Voices the chord the file names and compares it with the frets the notes use. The notes win: if
// the shapes are incompatible, the chord takes their frets and is identified anew.
ChordBlockPtr RiffXmlReader::makeChordBlockForStrum (VTRiffer& riffer, const PendingStrum& record, const GuitarChord& notesChord)
{
    auto& strum = *record.block;
    const int begin = strum.startTick;
    auto chordBlock = riffer.createChordBlock (selectorIndicesForType (record.chordType).triad, record.root,
                                               { begin, std::max (begin, record.endTick) });
    auto& chord = chordBlock->chord;
    chord = chordOfType (record.root, record.chordType, record.voicingMode);
    chord.applyVoicing();
    chord.updateNotes();

    const auto comparison = compareChords (chord, notesChord);
    strum.setEndTick (record.endTick);
    if (! comparison.compatible)
    {
        chord.frets = notesChord.frets;
        chord.identifyFromFrets();
        strum.setChord (chord);
        strum.refresh();
    }
    else if (! comparison.identical)
    {
        strum.setChord (chord);
        takeStringRange (strum, comparison.belowShared, comparison.aboveShared);
    }
    return chordBlock;
}

// Joins neighbours in two passes: first user-type chords with compatible shapes, then chords of
// equal root, bass and type. Only the end moves, so a gap is covered too: 0 to 480 and 960 to 1440
// become 0 to 1440.
std::vector<ChordBlockPtr> RiffXmlReader::mergeChordBlocks (std::vector<ChordBlockPtr> blocks)
{
    std::stable_sort (blocks.begin(), blocks.end(), [] (const ChordBlockPtr& a, const ChordBlockPtr& b) { return a->beginTick < b->beginTick; });
    if (blocks.empty())
        return blocks;

    std::vector<ChordBlockPtr> firstPass { blocks.front() };
    for (size_t i = 1; i < blocks.size(); ++i)
    {
        auto& a = *firstPass.back();
        const auto& b = blocks[i];
        if (b->beginTick >= a.endTick && a.chord.type == userChordType && compareChords (a.chord, b->chord).compatible)
        {
            a.endTick = b->endTick;
            if (b->chord.countPlayedStrings() > a.chord.countPlayedStrings())
                a.chord.copyFrom (b->chord);
            continue;
        }
        firstPass.push_back (b);
    }

    // Naming waits until the first pass is over, because that pass recognises its candidates by
    // the user type.
    if (firstPass.front()->chord.type == userChordType)
        firstPass.front()->chord.identifyFromFrets();
    std::vector<ChordBlockPtr> result { firstPass.front() };
    for (size_t i = 1; i < firstPass.size(); ++i)
    {
        const auto& b = firstPass[i];
        if (b->chord.type == userChordType)
            b->chord.identifyFromFrets();
        auto& a = *result.back();
        if (b->beginTick >= a.endTick && b->chord.root == a.chord.root && b->chord.bass == a.chord.bass
            && b->chord.type == a.chord.type)
        {
            a.endTick = b->endTick;
            continue;
        }
        result.push_back (b);
    }
    return result;
}

// The first loop turns each record into a chord block or a muted strum, or drops it. Only when the
// merged chord blocks are in the riff are the strums fitted to them and added.
void RiffXmlReader::convertLegacyStrums (VTRiffer& riffer)
{
    if (pendingLegacyStrums.empty())
        return;
    auto& riff = riffer.getRiff();
    std::stable_sort (pendingLegacyStrums.begin(), pendingLegacyStrums.end(),
                      [] (const PendingStrum& a, const PendingStrum& b) { return a.block->startTick < b.block->startTick; });

    std::vector<ChordBlockPtr> collected;
    for (size_t i = 0; i < pendingLegacyStrums.size();)
    {
        auto& record = pendingLegacyStrums[i];
        auto notesChord = chordOfType (record.root, record.chordType, record.voicingMode);
        const auto taken = takeStrumNotesAt (riffer, record);
        for (const auto& n : taken)
            notesChord.frets[(size_t) n->getString()] = n->getProperty (notePropFret);

        if (taken.size() == 1)
        {
            // A "strum" of one note was a single note.
            riff.addNote (taken.front());
            // Erasing moves the next record to index i, so i stays as it is, and the reference to
            // this record must not be used again.
            pendingLegacyStrums.erase (pendingLegacyStrums.begin() + (std::ptrdiff_t) i);
            continue;
        }
        if (taken.empty())
        {
            // A strum over no note is a muted strum; it names no chord.
            record.block->setStrumType (VTRiffStrumBlock::typeMute1);
            record.block->setEndTick (record.endTick);
            ++i;
            continue;
        }
        if (record.chordType == userChordType)
        {
            const int begin = record.block->startTick;
            auto chordBlock = riffer.createChordBlock (8, record.root, { begin, std::max (begin, record.endTick) });
            notesChord.voicingMode = 3;
            notesChord.updateNotes();
            chordBlock->chord = notesChord;
            record.block->setChord (notesChord);
            record.block->rebuildNotes();
            collected.push_back (chordBlock);
        }
        else
        {
            collected.push_back (makeChordBlockForStrum (riffer, record, notesChord));
        }
        ++i;
    }

    // Chords derived from the strums replace the chord blocks read from the file. The loop runs
    // over a copy, because removing a block alters the riff's list.
    for (const auto& old : std::vector<ChordBlockPtr> (riff.getChordBlocks()))
        riff.removeChordBlock (old);
    for (const auto& block : mergeChordBlocks (std::move (collected)))
        riff.addChordBlock (block);

    for (auto& record : pendingLegacyStrums)
    {
        auto& block = *record.block;
        // Merging may have given this position a fuller or renamed chord than the strum was built
        // with, so it is looked up again. If none is found, the strum keeps its own.
        ChordShapeComparison comparison;
        if (block.findChordAtPosition (comparison))
        {
            block.setChord (comparison.chord);
            takeStringRange (block, comparison.belowShared, comparison.aboveShared);
        }
        riff.addStrumBlock (record.block);
    }
    pendingLegacyStrums.clear();
}
