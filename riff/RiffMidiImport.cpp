// Standard MIDI file import into a new riff: pitch notes go onto strings and frets through a
// model of the fretting hand, key switches set articulation, release, string and hand position
// of the notes that follow, noise keys become FX notes, pitch bend and controllers become points.

#include "riff/RiffMidiImport.h"

#include "engine/VTPluginController.h"
#include "parameters/ParameterIds.h"
#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"
#include "riff/edits/RiffWideActions.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/VocabularyTables.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <set>

namespace
{
constexpr int parameterCapoLogic = params::capoLogic;
constexpr int parameterAutoLegato = params::autoLegato;
constexpr int parameterRiffSync = params::riffSync;
constexpr int parameterOpenStringFirst = params::openStringFirst;
constexpr int palmMuteVelocityLimit = 64;
constexpr std::array<int, 6> windowOffsets { 0, 0, 2, 2, 5, 5 };
constexpr std::array<int, 33> harmonicStrings { 0, 0, 0, 1, 1, 1, 0, 0, 0, 2, 2, 2, 1, 1, 3, 3, 0,
                                                2, 2, 4, 4, 1, 3, 3, 5, 5, 4, 3, 3, 2, 2, 5, 5 };

bool isKeptKey (int k) noexcept
{
    return (k >= 24 && k <= 84) || (k >= 89 && k <= 96) || (k >= 101 && k <= 103);
}

/** The fretting hand: a window of frets per string around the hand position. */
struct HandWindow
{
    std::array<int, 6> open {};
    bool box = false;
    int maxHand = 8, top = 12, hand = 0;
    std::array<int, 6> lb {}, ub {};
    int lowest = 0, highest = 0;

    void recompute() noexcept
    {
        hand = juce::jlimit (0, maxHand, hand);
        lowest = open[0] + hand;
        highest = open[5] + hand + top;
        for (int s = 0; s < 6; ++s)
        {
            lb[(size_t) s] = hand + (box ? 0 : windowOffsets[(size_t) s]);
            ub[(size_t) s] = s < 5 ? open[(size_t) s + 1] - open[(size_t) s] + (box ? 0 : windowOffsets[(size_t) s + 1]) + hand - 1
                                   : hand + top;
        }
    }
    void moveBy (int frets) noexcept { hand += frets; recompute(); }
};

struct Converter
{
    VTRiffer& riffer;
    VTRiff& target;
    double tickScale = 1.0;
    HandWindow window;
    int articulation = 0;
    int lastSwitch = -1;
    double lastSwitchEnd = 0.0;
    bool velocityDecides = false;
    int releaseSwitch = -1, releaseVelocity = 0;
    bool releaseActive = false;
    int pendingString = -1;
    bool handKey = false, handMove = false;
    int keptFretDifference = 0;
    bool haveFretDifference = false;
    std::vector<std::shared_ptr<VTRiffToneNote>> releaseList;
    std::array<std::shared_ptr<VTRiffToneNote>, 6> lastOnString {};
    double latestEnd = 0.0;
    bool pitchSinceSwitch = false;
    int chordWindow = 0;
    /** Where the chord being struck began: tone notes that each start within the chord
        window of the one before belong to one chord, however long the strum. */
    int chordFirstTick = INT_MIN, chordLastTick = INT_MIN;
    std::vector<RiffNotePtr> notes;
    int maxTick = 0;
    /** Note-off times of the pitch notes that started before the current event, and of those
        that start at it (moved over when the time advances): what still sounds, in log time. */
    std::multiset<double> soundingEnds;
    std::vector<double> startingNow;
    double now = -1.0;

    void advanceTo (double time)
    {
        if (time <= now)
            return;
        soundingEnds.insert (startingNow.begin(), startingNow.end());
        startingNow.clear();
        now = time;
    }
    bool pitchNoteSoundsAt (double time)
    {
        soundingEnds.erase (soundingEnds.begin(), soundingEnds.upper_bound (time));
        return ! soundingEnds.empty();
    }

    int tickOf (double fileTime) const { return juce::jlimit (0, maxTick, (int) (fileTime * tickScale)); }
    float parameter (int index) const;
    bool playable (int s, int fret) const { return s >= 0 && s < 6 && riffer.isPlayablePosition (s, fret, false); }

    std::shared_ptr<VTRiffToneNote> makeTone (int s, int fret, int start, int end, int v, int w, int release, bool decide);
    bool stringHoldsChordMate (int s, int start) const;
    void takeFreeString (int key, int start, int& s, int& fret) const;
    void placeApartFromChordMates (int key, int start, int& s, int& fret);
    void handleArticulationSwitch (int key, int v, double m, double u);
    void handleToneNote (int key, int v, int w, double m, double u);
    void placeWithChordShape (int key, int v, int w, int start, int end);
};

/** True when string s already sounds a note of the chord this one belongs to: one string
    cannot play two notes of a chord. */
bool Converter::stringHoldsChordMate (int s, int start) const
{
    const auto& last = lastOnString[(size_t) s];
    return last != nullptr && last->endTick > start && last->startTick >= chordFirstTick;
}

/** Moves a chord note off a string that a note of the same chord already took: to the free
    string whose fret lies nearest the hand's window (the higher string on a tie). Keeps the
    place when no free string can play the note. */
void Converter::takeFreeString (int key, int start, int& s, int& fret) const
{
    if (! stringHoldsChordMate (s, start))
        return;

    int bestDistance = INT_MAX;
    for (int c = 5; c >= 0; --c)
    {
        const int f = key - window.open[(size_t) c];
        if (f < 0 || stringHoldsChordMate (c, start) || ! playable (c, f))
            continue;
        const int distance = f < window.lb[(size_t) c] ? window.lb[(size_t) c] - f
                           : (f > window.ub[(size_t) c] ? f - window.ub[(size_t) c] : 0);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            s = c;
            fret = f;
        }
    }
}

/** Gives a chord note a string of its own. When the string chosen for it already sounds a
    note of the same chord, the chord's notes are fingered again together: each on its own
    string, the fretted ones within a hand's stretch where the neck allows, moving as few of
    the notes already placed as that needs, as near the hand's window as they can be. When no
    such fingering exists (more notes than strings, or out of reach) the note takes a free
    string as before, or keeps its place. */
void Converter::placeApartFromChordMates (int key, int start, int& s, int& fret)
{
    if (s < 0 || s > 5 || ! stringHoldsChordMate (s, start))
        return;

    struct Voice { int key; int string; };
    std::vector<Voice> chord;
    std::vector<std::shared_ptr<VTRiffToneNote>> mates;
    for (int c = 0; c < 6; ++c)
        if (stringHoldsChordMate (c, start))
        {
            mates.push_back (lastOnString[(size_t) c]);
            chord.push_back ({ mates.back()->getMidiNote(), c });
        }
    chord.push_back ({ key, -1 });

    // How far a place lies outside the hand's window, as a free string is chosen.
    const auto windowDistance = [this] (int c, int f)
    {
        return f < window.lb[(size_t) c] ? window.lb[(size_t) c] - f : (f > window.ub[(size_t) c] ? f - window.ub[(size_t) c] : 0);
    };
    constexpr int handStretch = 3;   // frets between the first and the fourth finger

    // Lexicographic cost: the stretch beyond a hand's, the notes moved, the distance from the
    // window, then the higher string for the new note.
    std::array<int, 4> best { INT_MAX, INT_MAX, INT_MAX, INT_MAX };
    std::vector<int> bestStrings, strings (chord.size(), -1);
    std::array<bool, 6> taken {};
    std::function<void (size_t)> assign = [&] (size_t i)
    {
        if (i == chord.size())
        {
            int low = INT_MAX, high = INT_MIN, moved = 0, distance = 0;
            for (size_t k = 0; k < chord.size(); ++k)
            {
                const int c = strings[k], f = chord[k].key - window.open[(size_t) c];
                if (f > 0)
                {
                    low = std::min (low, f);
                    high = std::max (high, f);
                }
                distance += windowDistance (c, f);
                if (chord[k].string >= 0 && chord[k].string != c)
                    ++moved;
            }
            const std::array<int, 4> cost { high >= low ? std::max (0, high - low - handStretch) : 0, moved, distance, 5 - strings.back() };
            if (cost < best)
            {
                best = cost;
                bestStrings = strings;
            }
            return;
        }
        for (int c = 5; c >= 0; --c)
        {
            if (taken[(size_t) c] || ! playable (c, chord[i].key - window.open[(size_t) c]))
                continue;
            taken[(size_t) c] = true;
            strings[i] = c;
            assign (i + 1);
            taken[(size_t) c] = false;
        }
        strings[i] = -1;
    };
    if (chord.size() <= 6)
        assign (0);

    if (bestStrings.empty())
    {
        takeFreeString (key, start, s, fret);
        return;
    }

    for (size_t k = 0; k + 1 < chord.size(); ++k)
        if (lastOnString[(size_t) chord[k].string] == mates[k])
            lastOnString[(size_t) chord[k].string] = nullptr;
    for (size_t k = 0; k + 1 < chord.size(); ++k)
    {
        const int c = bestStrings[k];
        mates[k]->setString (c);
        mates[k]->fret = chord[k].key - window.open[(size_t) c];
        lastOnString[(size_t) c] = mates[k];
    }
    s = bestStrings.back();
    fret = key - window.open[(size_t) s];
}

float Converter::parameter (int index) const
{
    return riffer.getParameterValue (index);
}

std::shared_ptr<VTRiffToneNote> Converter::makeTone (int s, int fret, int start, int end, int v, int w, int release, bool decide)
{
    int art = articulation;
    if (art == 0 && v >= 127)
        art = 1;
    else if (art == 1 && v < 127)
        art = 0;
    if (decide && velocityDecides)
        art = v >= palmMuteVelocityLimit ? 0 : 3;
    auto note = riffer.toneNotePool.make (juce::jlimit (0, 127, v), juce::jlimit (0, 127, w), art, start, std::max (start + 1, end));
    note->fret = fret;
    note->setString (s);
    note->setPitchIndex (riffer.getOpenStringPitch (s) + fret - riffLanes::lowestPitch);
    note->releaseType = release;
    if (note->getPitchIndex() < 0 || note->getPitchIndex() >= riffLanes::numPitchLanes)
        return nullptr;
    notes.push_back (note);
    return note;
}
} // namespace

namespace
{
void Converter::handleArticulationSwitch (int key, int v, double m, double u)
{
    if (releaseActive)
    {
        releaseActive = false;
        releaseList.clear();
    }
    if (key == 27 && pitchNoteSoundsAt (m))
    {
        // A slide-in over a sounding pitch note is a legato transition into the next note.
        notes.push_back (riffer.createLegatoNote (0, v, tickOf (m), tickOf (u)));
        return;
    }
    switch (key)
    {
        case 24: articulation = v >= 127 ? 1 : 0; break;
        case 25: articulation = 2; break;
        case 26: articulation = 3; break;
        case 27: articulation = 4; break;
        default: articulation = 5; break;
    }
    const bool pair = (key == 24 && lastSwitch == 26) || (key == 26 && lastSwitch == 24);
    velocityDecides = pair && lastSwitchEnd > m;
    lastSwitch = key;
    lastSwitchEnd = u;
    pitchSinceSwitch = false;
}

void Converter::placeWithChordShape (int key, int v, int w, int start, int end)
{
    auto pitchOf = [] (const std::shared_ptr<VTRiffToneNote>& n) { return n->getMidiNote(); };
    auto low = releaseList.front(), high = releaseList.front();
    for (const auto& n : releaseList)
    {
        if (pitchOf (n) < pitchOf (low)) low = n;
        if (pitchOf (n) > pitchOf (high)) high = n;
    }
    if (key >= pitchOf (low) && key <= pitchOf (high))
        return;
    const int d = key > pitchOf (high) ? key - pitchOf (high) : key - pitchOf (low);
    const auto anchor = d > 0 ? high : low;
    const int anchorString = anchor->getString(), anchorFret = anchor->fret + d;

    const int releaseType = releaseSwitch == 28 ? 1 : 2;
    for (auto it = releaseList.begin(); it != releaseList.end();)
    {
        const auto listed = *it;
        const int fret = listed->fret + d;
        if (! playable (listed->getString(), fret))
        {
            it = releaseList.erase (it);
            continue;
        }
        listed->releaseType = releaseType;
        if (auto made = makeTone (listed->getString(), fret, start, end, v, w, 0, false))
        {
            lastOnString[(size_t) listed->getString()] = made;
            *it = made;
        }
        ++it;
    }
    if (releaseList.empty() || ! handMove)
        return;
    if (releaseSwitch == 28)
        window.moveBy (d);
    else if (anchorString >= 0 && anchorString < 6)
    {
        if (anchorFret < window.lb[(size_t) anchorString])
            window.moveBy (anchorFret - window.lb[(size_t) anchorString]);
        else if (anchorFret > window.ub[(size_t) anchorString])
            window.moveBy (anchorFret - window.ub[(size_t) anchorString]);
    }
}

void Converter::handleToneNote (int key, int v, int w, double m, double u)
{
    const int start = tickOf (m), end = tickOf (u);
    if (chordLastTick == INT_MIN || start - chordLastTick > chordWindow)
        chordFirstTick = start;
    chordLastTick = start;
    if (lastSwitch == 27 && pitchSinceSwitch && lastSwitchEnd <= m && latestEnd <= m)
    {
        lastSwitch = 24;
        articulation = 0;
    }
    auto finish = [&]
    {
        pendingString = -1;
        latestEnd = std::max (latestEnd, u);
        pitchSinceSwitch = true;
    };

    if (articulation == riffLanes::naturalHarmonic)
    {
        const int index = key - 40;
        const int s = index >= 0 && index < (int) harmonicStrings.size() && riffer.isPlayablePosition (harmonicStrings[(size_t) index], key - riffLanes::lowestPitch, true)
                          ? harmonicStrings[(size_t) index] : 0;
        auto note = riffer.toneNotePool.make (juce::jlimit (0, 127, v), juce::jlimit (0, 127, w), articulation, start, std::max (start + 1, end));
        note->setString (s);
        note->fret = key - riffLanes::lowestPitch;
        note->setPitchIndex (key - riffLanes::lowestPitch);
        if (note->getPitchIndex() >= 0 && note->getPitchIndex() < riffLanes::numPitchLanes)
            notes.push_back (note);
        finish();
        return;
    }

    int s = -1, fret = 0;
    const bool fromStringKey = pendingString >= 0;
    if (fromStringKey)
    {
        s = pendingString;
        fret = key - window.open[(size_t) s];
    }
    else if (key < window.open[0])
    {
        s = 0;
        fret = key - window.open[0];   // below the lowest string: kept only when still playable
    }
    else
    {
        // A chord held by a release switch moves as a whole once the chord's own notes are in.
        if (! releaseList.empty() && start > releaseList.front()->startTick + chordWindow)
        {
            releaseList.erase (std::remove_if (releaseList.begin(), releaseList.end(),
                                               [start] (const auto& n) { return n->endTick <= start; }),
                               releaseList.end());
            if (! releaseList.empty())
            {
                placeWithChordShape (key, v, w, start, end);
                finish();
                return;
            }
        }
        const auto openIt = std::find (window.open.begin(), window.open.end(), key);
        if (parameter (parameterOpenStringFirst) > 0.5f && openIt != window.open.end())
        {
            s = (int) (openIt - window.open.begin());
            fret = 0;
            if (releaseActive)
                takeFreeString (key, start, s, fret);
        }
        else if (key < window.lowest)
        {
            s = 0;
            fret = key - window.open[0];
            window.hand = fret;
            window.recompute();
        }
        else if (key <= window.highest)
        {
            for (int c = 5; c >= 0; --c)
                if (key >= window.open[(size_t) c] + window.lb[(size_t) c])
                {
                    s = c;
                    fret = key - window.open[(size_t) c];
                    break;
                }
            if (s >= 0 && releaseActive)
                takeFreeString (key, start, s, fret);
        }
        else
        {
            s = 5;
            fret = key - window.open[5];
            window.moveBy (fret - window.ub[5]);
        }
        // One string cannot sound two notes of a chord.
        if (! releaseActive)
            placeApartFromChordMates (key, start, s, fret);
    }

    if (s >= 0 && playable (s, fret))
    {
        haveFretDifference = false;
        if (! releaseActive)
        {
            const float autoLegato = parameter (parameterAutoLegato);
            if (auto& last = lastOnString[(size_t) s]; last != nullptr && autoLegato != 0.0f && last->startTick < start && last->endTick > start)
                last->releaseType = (int) autoLegato == 2 ? 1 : 2;
            if (auto made = makeTone (s, fret, start, end, v, w, 0, true))
                lastOnString[(size_t) s] = made;
        }
        else
        {
            const auto listed = std::find_if (releaseList.begin(), releaseList.end(), [s] (const auto& n) { return n->getString() == s; });
            const int switchRelease = releaseSwitch == 28 ? 1 : 2;
            if (listed != releaseList.end())
            {
                auto made = makeTone (s, fret, start, end, v, w, 0, false);
                if (made != nullptr && start < (*listed)->endTick)
                {
                    (*listed)->releaseType = switchRelease;
                    keptFretDifference = fret - (*listed)->fret;
                    haveFretDifference = true;
                    *listed = made;
                }
                else
                {
                    releaseList.erase (listed);
                    if (made != nullptr)
                        lastOnString[(size_t) s] = made;
                }
            }
            else if (auto made = makeTone (s, fret, start, end, v, w, switchRelease, false))
            {
                releaseList.push_back (made);
            }
        }
        if ((fromStringKey || haveFretDifference) && handMove)
        {
            if (releaseSwitch == 28 && haveFretDifference)
                window.moveBy (keptFretDifference);
            else if (fret < window.lb[(size_t) s])
                window.moveBy (fret - window.lb[(size_t) s]);
            else if (fret > window.ub[(size_t) s])
                window.moveBy (fret - window.ub[(size_t) s]);
        }
    }
    finish();
}
} // namespace

//==============================================================================
namespace riffMidiImport
{
int chooseTrack (const juce::MidiFile& file)
{
    // The first track that plays a note: a note track may well open with names, programs and
    // other set-up events, and a tempo track holds none.
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            if (m.isNoteOn() && m.getVelocity() > 0)
                return t;
        }
    }

    // No notes at all: the last track that opens with bends or controllers.
    int chosen = 0;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        for (int i = 0; i < std::min (10, track->getNumEvents()); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            if ((m.isNoteOn() && m.getVelocity() > 0) || m.isPitchWheel() || m.isController())
            {
                chosen = t;
                break;
            }
        }
    }
    return chosen;
}

/** The earliest meta event of a kind over all tracks (null when none): linear in the file. */
const juce::MidiMessage* firstMetaEvent (const juce::MidiFile& file, bool tempo)
{
    const juce::MidiMessage* first = nullptr;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            if ((tempo ? m.isTempoMetaEvent() : m.isTimeSignatureMetaEvent())
                && (first == nullptr || m.getTimeStamp() < first->getTimeStamp()))
                first = &m;
        }
    }
    return first;
}

std::pair<double, std::pair<int, int>> readTiming (const juce::MidiFile& file)
{
    double tempo = 120.0;
    if (const auto* m = firstMetaEvent (file, true))
    {
        const double secondsPerQuarter = m->getTempoSecondsPerQuarterNote();
        if (secondsPerQuarter > 0.0 && std::isfinite (secondsPerQuarter))
            tempo = juce::jlimit (1.0, 999.0, 60.0 / secondsPerQuarter);
    }
    std::pair<int, int> metre { 4, 4 };
    if (const auto* m = firstMetaEvent (file, false))
    {
        const auto* data = m->getMetaEventData();
        if (m->getMetaEventLength() >= 2 && data[0] > 0 && data[1] < 31)
        {
            const int numerator = data[0], denominator = 1 << data[1];
            if (isValidTimeSignature (numerator, denominator))
                metre = { numerator, denominator };
        }
    }
    return { tempo, metre };
}

/** One event of the working list: a controller, a pitch bend, a note-on with its note-off's
    time and velocity, or a note-off of such a note-on. The message stays in the track. */
struct WorkEvent
{
    const juce::MidiMessage* message = nullptr;
    double offTime = -1.0;
    int offVelocity = 0;
};

/** Whether a channel message's data bytes are all below 128, as the standard requires; the
    file reader passes bytes of 128 and above through. */
bool hasPlainDataBytes (const juce::MidiMessage& m) noexcept
{
    const auto* data = m.getRawData();
    for (int i = 1; i < m.getRawDataSize() && i < 3; ++i)
        if (data[i] >= 0x80)
            return false;
    return true;
}

/** The kept events in time order, note-ons matched to note-offs: each note-on takes the next
    note-off of its key and channel that no earlier note-on took (linear time, whatever the
    file holds). */
std::vector<WorkEvent> makeWorkingList (const juce::MidiMessageSequence& track)
{
    std::vector<const juce::MidiMessage*> ordered;
    ordered.reserve ((size_t) track.getNumEvents());
    for (int i = 0; i < track.getNumEvents(); ++i)
        ordered.push_back (&track.getEventPointer (i)->message);
    std::stable_sort (ordered.begin(), ordered.end(), [] (const auto* a, const auto* b) { return a->getTimeStamp() < b->getTimeStamp(); });

    std::vector<WorkEvent> work;
    work.reserve (ordered.size());
    // Per channel and key, the note-ons still waiting for their note-off, first come first served.
    std::vector<std::vector<size_t>> open (16 * 128);
    std::vector<size_t> firstOpen (open.size(), 0);
    for (const auto* m : ordered)
    {
        if (! hasPlainDataBytes (*m))
            continue;   // a damaged event: its key or controller number could lie outside every table
        if (m->isPitchWheel() || m->isController())
        {
            work.push_back ({ m });
        }
        else if (m->isNoteOn())
        {
            open[(size_t) ((m->getChannel() - 1) * 128 + m->getNoteNumber())].push_back (work.size());
            work.push_back ({ m });
        }
        else if (m->isNoteOff())
        {
            const auto key = (size_t) ((m->getChannel() - 1) * 128 + m->getNoteNumber());
            if (firstOpen[key] == open[key].size())
                continue;
            auto& on = work[open[key][firstOpen[key]++]];
            on.offTime = m->getTimeStamp();
            on.offVelocity = m->getVelocity();
            if (isKeptKey (m->getNoteNumber()))
                work.push_back ({ m });
        }
    }
    work.erase (std::remove_if (work.begin(), work.end(), [] (const WorkEvent& e)
                                { return e.message->isNoteOn() && (e.offTime < 0.0 || ! isKeptKey (e.message->getNoteNumber())); }),
                work.end());
    return work;
}

void convertTrack (VTRiffer& riffer, VTRiff& target, const juce::MidiMessageSequence& track, double tickScale)
{
    const int perMeasure = std::max (1, riffer.getTicksPerMeasure());
    const double lastTime = track.getNumEvents() > 0 ? track.getEndTime() : 0.0;
    const double measures = tickScale * lastTime / perMeasure + 1.0;
    const int count = juce::jlimit (VTRiff::minMeasures, VTRiff::maxMeasures, (int) std::min (1.0e6, std::max (1.0, measures)));
    target.setNumMeasures (count);
    const auto working = makeWorkingList (track);

    Converter c { riffer, target };
    c.tickScale = tickScale;
    c.maxTick = count * perMeasure;
    for (int s = 0; s < 6; ++s)
        c.window.open[(size_t) s] = riffer.getOpenStringPitch (s);
    c.window.box = riffer.getParameterValue (parameterCapoLogic) > 0.5f;
    c.window.maxHand = c.window.box ? 16 : 8;
    c.window.top = c.window.box ? 4 : 12;
    c.window.hand = riffer.getLiveHandPosition();
    c.window.recompute();
    c.chordWindow = (int) (45.0 / (60000.0 / std::max (1.0f, target.tempo) / 480.0));

    for (const auto& event : working)
    {
        const auto& msg = *event.message;
        const double m = msg.getTimeStamp();
        c.advanceTo (m);
        if (msg.isPitchWheel())
        {
            const float value = (float) msg.getPitchWheelValue() / 16383.0f * 200.0f - 100.0f;
            target.getControllerLane (0)->insertPoint (riffer.createControlPoint (0, c.tickOf (m), value, 0));
            continue;
        }
        if (msg.isController())
        {
            if (msg.getControllerNumber() != 118)   // strum markers are made again when the riff plays
                target.getControllerLane (msg.getControllerNumber() + 1)
                    ->insertPoint (riffer.createControlPoint (msg.getControllerNumber() + 1, c.tickOf (m), (float) msg.getControllerValue(), 0));
            continue;
        }
        if (msg.isNoteOff())
        {
            if (c.releaseActive && std::all_of (c.releaseList.begin(), c.releaseList.end(),
                                                 [&c, m] (const auto& n) { return n->endTick <= c.tickOf (m); }))
            {
                c.releaseActive = false;
                c.releaseList.clear();
            }
            continue;
        }
        if (! msg.isNoteOn())
            continue;
        const double u = event.offTime;
        if (u == m)
            continue;   // a note of no length
        const int k = msg.getNoteNumber(), v = msg.getVelocity();
        const int w = event.offVelocity;
        if (k >= 38 && k <= 84)
            c.startingNow.push_back (u);
        if ((k >= 89 && k <= 96) || (k >= 101 && k <= 103))
            c.notes.push_back (riffer.createFXNote (v, k <= 96 ? k - 89 : k - 93, c.tickOf (m), c.tickOf (u)));
        else if (k >= 31 && k <= 36)
        {
            c.pendingString = k - 31;
            c.handMove = v > 63;
        }
        else if (k == 37)
            c.handKey = true;
        else if (k == 28 || k == 29)
        {
            c.releaseSwitch = k;
            c.releaseActive = v > 0;
            c.handMove = v > 63;
        }
        else if ((k >= 24 && k <= 27) || k == 30)
            c.handleArticulationSwitch (k, v, m, u);
        else if (k >= 38 && k <= 84)
        {
            if (c.handKey)
            {
                if (k >= 40 && k <= 40 + c.window.maxHand)
                {
                    c.window.hand = k - 40;
                    c.window.recompute();
                    c.handKey = false;
                }
                continue;
            }
            c.handleToneNote (k, v, w, m, u);
        }
    }
    target.addNotes (c.notes);
}
} // namespace riffMidiImport

//==============================================================================
bool VTRiffer::importMidiFile (const juce::String& path, const juce::MidiFile* given)
{
    juce::MidiFile readFile;
    const juce::MidiFile* file = given;
    if (file == nullptr)
    {
        const juce::File source (path);
        if (! source.existsAsFile() || source.getSize() > riffMidiImport::maximumFileBytes)
            return false;
        juce::FileInputStream in (source);
        if (! in.openedOk() || ! readFile.readFrom (in, false))
            return false;
        file = &readFile;
    }
    const int timeFormat = file->getTimeFormat();
    if (file->getNumTracks() == 0 || timeFormat <= 0)
        return false;

    VTRiff target;
    const auto timing = riffMidiImport::readTiming (*file);
    target.tempo = (float) timing.first;
    target.numerator = timing.second.first;
    target.denominator = timing.second.second;
    if (getParameterValue (parameterRiffSync) <= 0.5f)
    {
        setTempo (timing.first, true);
        setTimeSignature (timing.second.first, timing.second.second, true);
    }
    target.quantizeIndex = quantizeIndex;
    riffMidiImport::convertTrack (*this, target, *file->getTrack (riffMidiImport::chooseTrack (*file)), 480.0 / timeFormat);
    target.renderAllNotes();

    target.name = given != nullptr ? path : juce::File (path).getFileNameWithoutExtension();
    target.name = sanitiseFileName (target.name);
    target.extension = riffFileExtension;
    target.folder = riff.folder;
    target.clean = false;

    auto& model = getEditModel();
    model.beginNewTransaction ("Import Midi", true);
    auto action = std::make_unique<LoadRiffAction> (*this, std::move (target));
    const auto range = action->affectedRange;
    model.perform (std::move (action));
    model.notifyWholeRiffChanged();
    model.notifyRiffChanged();
    if (range.end > range.begin)
        riff.linkAllStringNotes (range.begin, range.end);
    placeAtTick (0);
    setLoopRange (0, 0);
    if (links.pluginController != nullptr)
        links.pluginController->requestUpdate (updates::riffChanged);   // the riff page refreshes
    return true;
}
