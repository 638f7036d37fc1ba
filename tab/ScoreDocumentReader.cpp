/*
 * Turns a score held as XML, either bare or inside a zip archive, into a TabSong. The document is
 * a set of flat lists (rhythms, master bars, bars, voices, beats, notes) that point at each other
 * by id, so one reader object walks the sections, stores the records and the ids they refer to,
 * and then passes them to assembleScore to be joined. Tracks and measure headers go straight into
 * the caller's song, while voices, beats and notes wait in the reader's lists. Rhythms must be
 * read before beats, and bars and tempo changes are settled only after the whole document has been
 * walked. Running totals are checked against fixed caps, and passing one of these makes the read
 * fail and empties the song.
 */
#include "tab/ScoreDocumentReader.h"

#include "tab/GpxReader.h"
#include "tab/VTGP3Reader.h"
#include "vocabulary/SafeXml.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace
{
    // The default limits; the reader's checks on measures, beats, notes and strings compare with
    // these.
    constexpr TabReadCaps scoreCaps {};

    using juce::XmlElement;

    /** A leading decimal integer as atoi reads it (spaces, sign, digits), saturating. */
    int parseLeadingInt (const juce::String& text) noexcept
    {
        // Text that does not start with a number gives 0, and whatever follows the digits is
        // ignored: "12abc" reads as 12, "abc" as 0.
        auto p = text.getCharPointer();
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;

        bool negative = false;
        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            ++p;
        }

        std::int64_t value = 0;
        while (*p >= '0' && *p <= '9')
        {
            value = value * 10 + (*p - '0');
            // Holding the value here at each digit keeps the 64-bit sum from overflowing however
            // long the digit run is. The bound is one above INT_MAX so that "-2147483648" still
            // comes out as INT_MIN; without a minus sign the final clamp brings it down to
            // INT_MAX.
            if (value > (std::int64_t) INT_MAX + 1)
                value = (std::int64_t) INT_MAX + 1;
            ++p;
        }
        if (negative)
            value = -value;
        return (int) juce::jlimit<std::int64_t> (INT_MIN, INT_MAX, value);
    }

    /** The numbers of a text split at spaces, line feeds, carriage returns and tabs. */
    std::vector<int> parseNumberList (const juce::String& text, std::size_t limit)
    {
        // A word that is not a number still takes a place, as 0, so "1 x 3" gives 1, 0, 3. Reading
        // stops quietly at the limit, so a caller that must notice a list that is too long passes
        // one more than it allows and looks at the size.
        std::vector<int> numbers;
        auto p = text.getCharPointer();
        for (;;)
        {
            while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
                ++p;
            // Tested after the blanks are skipped, so trailing blanks add no entry.
            if (p.isEmpty() || numbers.size() >= limit)
                break;

            // The character here is neither blank nor the terminator, so each round consumes at
            // least one character and the loop ends.
            auto end = p;
            while (! end.isEmpty() && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r')
                ++end;
            numbers.push_back (parseLeadingInt (juce::String (p, end)));
            p = end;
        }
        return numbers;
    }

    /** Text of an element: its text children, joined. */
    juce::String textOf (const XmlElement* element)
    {
        // A null element gives an empty text, which lets callers pass on the result of a failed
        // lookup.
        if (element == nullptr)
            return {};
        juce::String text;
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (child->isTextElement())
                text += child->getText();
        return text;
    }

    // A missing element, or one without a number, gives 0.
    int intOf (const XmlElement* element) { return parseLeadingInt (textOf (element)); }

    // The product of two 32-bit ints fits in 64 bits, so only the way back to int needs the clamp.
    int saturatingMultiply (int a, int b) noexcept
    {
        return (int) juce::jlimit<std::int64_t> (INT_MIN, INT_MAX, (std::int64_t) a * b);
    }

    // Curve positions run from 0 to 1200. Offsets in the document are multiplied by 12 first, in
    // 64 bits, so 25 becomes 300 and 100 or more ends at 1200.
    int clampPosition (std::int64_t position) noexcept
    {
        return (int) juce::jlimit<std::int64_t> (0, 1200, position);
    }

    // Visits direct children only and compares the tag with its case, unlike
    // findChildIgnoringCase.
    template <typename Fn>
    void forEachChildNamed (const XmlElement& parent, const char* name, Fn&& fn)
    {
        for (auto* child = parent.getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (! child->isTextElement() && child->getTagName() == name)
                fn (*child);
    }

    template <typename Fn>
    void forEachElement (const XmlElement& parent, Fn&& fn)
    {
        for (auto* child = parent.getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (! child->isTextElement())
                fn (*child);
    }

    /** The four points of a bend or whammy curve built from properties in document order. */
    struct PropertyCurve
    {
        // The defaults make a flat line at 0, with both middle points at the halfway position. A
        // property missing from the document leaves its part of that line in place.
        TabBendPoint origin { 0, 0, false }, middle1 { 600, 0, false }, middle2 { 600, 0, false }, destination { 1200, 0, false };

        /** Applies one property whose name ends in `suffix` (OriginValue, ...); false if unknown. */
        bool apply (const juce::String& suffix, int n) noexcept
        {
            // Values are divided by 25 and cut towards zero, so 100 gives 4 and 30 gives 1. Order
            // matters because MiddleValue also writes the origin's value: OriginValue 0 survives
            // only when it comes after MiddleValue.
            if (suffix == "OriginValue")             origin.value = n / 25;
            else if (suffix == "OriginOffset")       origin.position = clampPosition ((std::int64_t) n * 12);
            else if (suffix == "MiddleValue")        origin.value = middle1.value = middle2.value = n / 25;
            else if (suffix == "MiddleOffset1")      middle1.position = clampPosition ((std::int64_t) n * 12);
            else if (suffix == "MiddleOffset2")      middle2.position = clampPosition ((std::int64_t) n * 12);
            else if (suffix == "DestinationValue")   destination.value = n / 25;
            else if (suffix == "DestinationOffset")  destination.position = clampPosition ((std::int64_t) n * 12);
            else return false;
            return true;
        }

        // Replaces whatever the vector held. The result has two to four points and starts with the
        // origin and ends with the destination.
        void appendTo (std::vector<TabBendPoint>& points) const
        {
            points.clear();
            points.push_back (origin);
            // The first middle point is kept only if both its position and its value differ from
            // the origin's. With the default offsets and values 0, 0, 4 the output is just (0, 0)
            // and (1200, 4).
            if (middle1.position != origin.position && middle1.value != origin.value)
                points.push_back (middle1);
            // Compared with the first middle point even when that one was left out above.
            if (middle2.position != middle1.position)
                points.push_back (middle2);
            points.push_back (destination);
        }
    };

    //==========================================================================
    class ScoreReader
    {
    public:
        // The song is held by reference and filled in place, so after a failed read it may be half
        // written; readScoreDocument clears it in that case.
        ScoreReader (ScoreVariant v, bool fourStrings, TabSong& s) : variant (v), fourStringMode (fourStrings), song (s) {}

        bool read (const XmlElement& root)
        {
            // Beats copy their duration from the rhythm list while they are being read, so this
            // list must be complete first, wherever it stands in the document.
            if (auto* rhythms = findChildIgnoringCase (root, "Rhythms"))
                readRhythms (*rhythms);

            // The other sections are handled in document order. That matters for Bars, which are
            // dealt to the tracks read so far and are passed over while there are none.
            forEachElement (root, [this] (const XmlElement& child)
            {
                const auto& name = child.getTagName();
                if (name == "Score")            readScoreInfo (child);
                else if (name == "MasterTrack") readMasterTrack (child);
                else if (name == "Tracks")      readTracks (child);
                else if (name == "MasterBars")  readMasterBars (child);
                else if (name == "Bars")        readBars (child);
                else if (name == "Voices")      readVoices (child);
                else if (name == "Beats")       readBeats (child);
                else if (name == "Notes")       readNotes (child);
            });

            // The section readers only lower the flag and let the walk go on, so the failure is
            // picked up here, before work is spent on joining the records.
            if (! withinCaps)
                return false;
            // Needs the tracks, the master bars and the bar-to-voice map together, which is why it
            // waits for the end of the walk. Tempo changes wait likewise, as MasterTrack may come
            // before the headers it refers to.
            dealBarsByMasterBars();
            applyTempoChanges();
            return withinCaps && assembleScore (fourStringMode, song, lists);
        }

    private:
        void readRhythms (const XmlElement& rhythms)
        {
            forEachChildNamed (rhythms, "Rhythm", [this] (const XmlElement& rhythm)
            {
                TabDuration d;
                // A rhythm without an id attribute gets id 0.
                d.rhythmId = parseLeadingInt (rhythm.getStringAttribute ("id"));
                forEachElement (rhythm, [&d] (const XmlElement& child)
                {
                    const auto& name = child.getTagName();
                    if (name == "NoteValue")
                    {
                        const auto text = textOf (&child);
                        static const std::pair<const char*, int> values[] = { { "Whole", 1 }, { "Half", 2 }, { "Quarter", 4 },
                            { "Eighth", 8 }, { "16th", 16 }, { "32nd", 32 }, { "64th", 64 } };
                        // A note value outside the table reads as a quarter.
                        d.value = 4;
                        for (const auto& [word, value] : values)
                            if (text == word)
                                d.value = value;
                    }
                    else if (name == "PrimaryTuplet")
                    {
                        // A tuplet without both numbers, or with nonsense, stays 1:1.
                        if (child.hasAttribute ("num") && child.hasAttribute ("den"))
                        {
                            const int num = parseLeadingInt (child.getStringAttribute ("num"));
                            const int den = parseLeadingInt (child.getStringAttribute ("den"));
                            if (num >= 1 && num <= 64 && den >= 1 && den <= 64)
                            {
                                // A triplet written as num 3, den 2 is stored as 3 entering in the
                                // time of 2.
                                d.tupletEnters = num;
                                d.tupletTimes = den;
                            }
                        }
                    }
                    else if (name == "AugmentationDot")
                    {
                        d.dotted = true;
                    }
                });
                // The first rhythm with an id wins. A later one with the same id is still added to
                // the list, but the index beats look through does not lead to it. Positions are
                // stored rather than pointers, because the vector moves its items as it grows.
                if (rhythmIndex.find (d.rhythmId) == rhythmIndex.end())
                    rhythmIndex.emplace (d.rhythmId, rhythmList.size());
                rhythmList.push_back (d);
            });
        }

        void readScoreInfo (const XmlElement& score)
        {
            // Title and Tabber get a leading "t" when they hold text and stay empty otherwise; the
            // other fields take their text unchanged. A field that appears twice keeps the later
            // text.
            forEachElement (score, [this] (const XmlElement& child)
            {
                const auto& name = child.getTagName();
                const auto text = textOf (&child);
                if (name == "Title")          song.title = text.isEmpty() ? juce::String() : "t" + text;
                else if (name == "SubTitle")  song.subtitle = text;
                else if (name == "Artist")    song.artist = text;
                else if (name == "Album")     song.album = text;
                else if (name == "Words")     song.words = text;
                else if (name == "Music")     song.music = text;
                else if (name == "Copyright") song.copyright = text;
                else if (name == "Tabber")    song.tabAuthor = text.isEmpty() ? juce::String() : "t" + text;
            });
        }

        void readMasterTrack (const XmlElement& masterTrack)
        {
            auto* automations = findChildIgnoringCase (masterTrack, "Automations");
            if (automations == nullptr)
                return;

            forEachElement (*automations, [this] (const XmlElement& automation)
            {
                auto* type = findChildIgnoringCase (automation, "Type");
                auto* value = findChildIgnoringCase (automation, "Value");
                if (type == nullptr || value == nullptr || textOf (type) != "Tempo")
                    return;
                // The value may hold more than one number separated by spaces; the part before the
                // first space is the tempo, so "120 2" gives 120.
                const int tempo = tabBounds::tempo (parseLeadingInt (textOf (value).upToFirstOccurrenceOf (" ", false, false)));
                // The song's tempo is the one it starts with; later ones are changes at their
                // bars, at the fraction of the bar their position gives.
                if (! songTempoRead)
                    song.tempo = tempo;
                songTempoRead = true;
                auto* bar = findChildIgnoringCase (automation, "Bar");
                auto* position = findChildIgnoringCase (automation, "Position");
                double ratio = position != nullptr ? textOf (position).trim().getDoubleValue() : 0.0;
                // The finite test is needed since NaN would pass both comparisons. A position that
                // is missing or outside 0 up to, but not including, 1 puts the change at the start
                // of its bar.
                if (! std::isfinite (ratio) || ratio < 0.0 || ratio >= 1.0)
                    ratio = 0.0;
                // Changes past this cap are dropped and the document still loads, unlike the caps
                // that lower withinCaps. A change without a bar goes to bar 0, the first.
                if (tempoChanges.size() < (size_t) scoreCaps.maxMeasures)
                    tempoChanges.push_back ({ bar != nullptr ? intOf (bar) : 0, ratio, tempo });
            });
        }

        /** Every header starts at the tempo in force at its bar line (the last change before
            it, or one at the bar's very start), else the song's; a change later in the bar
            takes over from its offset, so the beats before it keep the tempo they had. */
        void applyTempoChanges()
        {
            // Sorting lets one index run through headers and changes together. It has to be
            // stable: of two changes at the same place, the one later in the document must stay
            // later, so that it wins below.
            std::stable_sort (tempoChanges.begin(), tempoChanges.end(), [] (const TempoAutomation& a, const TempoAutomation& b)
                              { return a.bar != b.bar ? a.bar < b.bar : a.ratio < b.ratio; });
            // The tempo in force as the walk moves from bar to bar; it carries over into headers
            // that have no change of their own.
            int running = song.tempo;
            size_t next = 0;
            for (auto& header : song.measureHeaders)
            {
                // Headers count from 1, the bars named by tempo changes from 0.
                const int bar = header.number - 1;
                const int measureTicks = header.timeSignature.getMeasureTicks();
                // Takes up changes that lie before this header, such as those with a negative bar
                // number. Changes past the last header are never reached.
                for (; next < tempoChanges.size() && tempoChanges[next].bar < bar; ++next)
                    running = tempoChanges[next].tempo;
                header.tempo = running;
                header.tempoChanges.clear();
                for (; next < tempoChanges.size() && tempoChanges[next].bar == bar; ++next)
                {
                    const auto& change = tempoChanges[next];
                    // The fraction of the bar becomes ticks: with a measure of 3840 ticks, 0.5
                    // gives 1920. A fraction small enough to round to 0 counts as a change at the
                    // bar line.
                    const int offset = juce::roundToInt (change.ratio * measureTicks);
                    running = change.tempo;
                    // Three cases: at the bar line the change replaces the header's own tempo; at
                    // the tick of the previous change it overwrites that one, so no two entries
                    // share an offset; otherwise it is added, and sorting keeps the offsets
                    // rising.
                    if (offset <= 0)
                        header.tempo = change.tempo;
                    else if (! header.tempoChanges.empty() && header.tempoChanges.back().offset == offset)
                        header.tempoChanges.back().tempo = change.tempo;
                    else
                        header.tempoChanges.push_back ({ offset, change.tempo });
                }
            }
        }

        /** A master bar lists the bar of every staff in track order; when each of them does,
            the tracks take their bars from those lists, not from the order of the bar list
            (a document written track by track keeps each track's bars together). */
        void dealBarsByMasterBars()
        {
            // A single master bar without a list is enough to keep the round-robin order that
            // readBars produced.
            if (masterBarBars.empty() || ! everyMasterBarListsBars || song.tracks.empty())
                return;

            // readBars has already dealt these bars, so its measures and their count are thrown
            // away first; otherwise each bar would stand in its track twice and be counted twice.
            for (auto& track : song.tracks)
                track.measures.clear();
            measureCount = 0;

            for (const auto& barIds : masterBarBars)
            {
                // Walks the tracks beside the ids. A two-staff track stays current for two ids:
                // with a two-staff track followed by a single one, "4 5 6" gives 4 and 5 to the
                // first and 6 to the second.
                size_t t = 0;
                bool toggle = true;
                for (const int id : barIds)
                {
                    // Ids left over when the tracks run out are ignored.
                    if (t >= song.tracks.size())
                        break;
                    // The count covers the measures of all tracks together, not those of one
                    // track.
                    if (++measureCount > scoreCaps.maxMeasures)
                    {
                        withinCaps = false;
                        return;
                    }
                    // A bar without voices still stands in its track, so that the measures
                    // stay in line with the headers.
                    const auto found = barFirstVoice.find (id);
                    TabMeasure measure;
                    // The measure remembers the first voice of the bar, not the bar itself; -1
                    // stands for a bar that is unknown or has no voices.
                    measure.scoreId = found != barFirstVoice.end() ? found->second : -1;
                    song.tracks[t].measures.push_back (std::move (measure));

                    if (song.tracks[t].isTwoStaff && toggle)
                        toggle = false;
                    else
                    {
                        toggle = true;
                        ++t;
                    }
                }
            }
        }

        void readTracks (const XmlElement& tracks)
        {
            forEachChildNamed (tracks, "Track", [this] (const XmlElement& element)
            {
                if (song.tracks.size() >= 10000)
                {
                    // The return below leaves only this callback, so the remaining elements are
                    // still visited and turned away one by one. The lowered flag is what makes the
                    // read fail; the caps on headers, beats and notes work the same way.
                    withinCaps = false;
                    return;
                }

                TabTrack track;
                track.number = parseLeadingInt (element.getStringAttribute ("id"));

                // The two variants keep the same facts in different places. Only this branch can
                // mark a track as two-staff, from the end of the instrument reference, with its
                // case ignored.
                if (variant == ScoreVariant::gpx)
                {
                    if (auto* instrument = findChildIgnoringCase (element, "Instrument"))
                        track.isTwoStaff = instrument->getStringAttribute ("ref").toLowerCase().endsWith ("-gs");
                    if (auto* properties = findChildIgnoringCase (element, "Properties"))
                        readTrackProperties (*properties, track);
                    if (auto* midi = findChildIgnoringCase (element, "GeneralMidi"))
                        track.isPercussion = midi->getStringAttribute ("table") == "Percussion";
                }
                else
                {
                    // Only the first staff is looked at, so its tuning and capo stand for the
                    // whole track.
                    if (auto* staves = findChildIgnoringCase (element, "Staves"))
                        if (auto* staff = findChildIgnoringCase (*staves, "Staff"))
                            if (auto* properties = findChildIgnoringCase (*staff, "Properties"))
                                readTrackProperties (*properties, track);
                    // The search for "drum" respects case and matches anywhere in the text.
                    if (auto* set = findChildIgnoringCase (element, "InstrumentSet"))
                        if (auto* type = findChildIgnoringCase (*set, "Type"))
                            track.isPercussion = textOf (type).contains ("drum");
                }

                song.tracks.push_back (std::move (track));
            });
        }

        void readTrackProperties (const XmlElement& properties, TabTrack& track)
        {
            forEachChildNamed (properties, "Property", [this, &track] (const XmlElement& property)
            {
                const auto name = property.getStringAttribute ("name");
                if (name == "Tuning")
                {
                    auto* pitches = findChildIgnoringCase (property, "Pitches");
                    if (pitches == nullptr)
                        return;
                    // One number more than allowed is asked for, so that a list that is too long
                    // can be told from a full one. Such a list is skipped whole and the strings
                    // the track had stay as they were.
                    const auto numbers = parseNumberList (textOf (pitches), scoreCaps.maxStrings + 1);
                    if (numbers.size() > (size_t) scoreCaps.maxStrings)
                        return;   // more strings than a track can have
                    track.strings.clear();
                    // Strings are numbered from 1 but taken from the end of the list. For "40 45
                    // 50 55 59 64" string 1 is built from 64 and string 6 from 40.
                    for (size_t k = 1; k <= numbers.size(); ++k)
                        track.strings.push_back ({ (int) k, tabBounds::tuning (numbers[numbers.size() - k]) });
                }
                else if (name == "CapoFret")
                {
                    if (auto* fret = findChildIgnoringCase (property, "Fret"))
                        track.capo = tabBounds::capo (intOf (fret));
                }
                else if (name == "FretCount" && variant == ScoreVariant::gp)
                {
                    if (auto* number = findChildIgnoringCase (property, "Number"))
                        track.fretCount = intOf (number);
                }
            });
        }

        void readMasterBars (const XmlElement& masterBars)
        {
            forEachChildNamed (masterBars, "MasterBar", [this] (const XmlElement& masterBar)
            {
                if (song.measureHeaders.size() >= (size_t) scoreCaps.maxMeasures)
                {
                    withinCaps = false;
                    return;
                }

                TabMeasureHeader header;
                // Numbers follow document order from 1; applyTempoChanges relies on this to match
                // tempo bars to headers.
                header.number = (int) song.measureHeaders.size() + 1;
                // Holds no real tempo yet; applyTempoChanges sets it after the walk.
                header.tempo = 0;
                std::vector<int> barIds;

                forEachElement (masterBar, [&header, &barIds] (const XmlElement& child)
                {
                    const auto& name = child.getTagName();
                    const auto text = textOf (&child);
                    if (name == "Time")
                    {
                        // For "6/8" the part before the first slash gives 6 and the part after the
                        // last one gives 8.
                        const int numerator = parseLeadingInt (text.upToFirstOccurrenceOf ("/", false, false));
                        const int denominator = parseLeadingInt (text.fromLastOccurrenceOf ("/", false, false));
                        // Lengths are divided by these: nonsense reads as 4/4.
                        if (TabTimeSignature::isUsable (numerator, denominator))
                        {
                            header.timeSignature.numerator = numerator;
                            header.timeSignature.denominator.value = denominator;
                        }
                        else
                        {
                            header.timeSignature = TabTimeSignature::fourFour();
                        }
                    }
                    else if (name == "Repeat")
                    {
                        header.repeatStart = child.getStringAttribute ("start").equalsIgnoreCase ("true");
                        // The document counts how often the passage is played, the header how
                        // often it is repeated, so a count of 2 is stored as 1. An end without a
                        // count gives -1. The subtraction is done in 64 bits, as the smallest int
                        // minus one would overflow, and the result stays within -1 to 127.
                        if (child.getStringAttribute ("end").equalsIgnoreCase ("true"))
                            header.repeatCount = child.hasAttribute ("count")
                                ? (int) juce::jlimit<std::int64_t> (-1, 127, (std::int64_t) parseLeadingInt (child.getStringAttribute ("count")) - 1)
                                : -1;
                    }
                    else if (name == "AlternateEndings")
                    {
                        // Ending k sets bit k - 1, so "1 3" gives 5. Numbers outside 1 to 31 are
                        // skipped, which keeps the shift inside the positive bits of an int.
                        int mask = 0;
                        for (const int k : parseNumberList (text, 64))
                            if (k >= 1 && k <= 31)
                                mask |= 1 << (k - 1);
                        header.alternateEndings = mask;
                    }
                    else if (name == "Section")
                    {
                        if (auto* sectionText = findChildIgnoringCase (child, "Text"))
                            header.markerName = "t" + textOf (sectionText);
                    }
                    else if (name == "TripletFeel")
                    {
                        // Besides the two named texts, whatever else stands here, even nothing,
                        // counts as 1.
                        header.tripletFeel = text == "NoTripletFeel" ? 0 : (text == "Triplet16th" ? 2 : 1);
                    }
                    else if (name == "Bars")
                    {
                        // Ids past the limit are dropped without failing the read.
                        barIds = parseNumberList (text, maxStavesPerMasterBar);
                    }
                });
                // Once one master bar has no list this stays false for the rest of the document.
                everyMasterBarListsBars = everyMasterBarListsBars && ! barIds.empty();
                masterBarBars.push_back (std::move (barIds));

                song.measureHeaders.push_back (std::move (header));
            });
        }

        void readBars (const XmlElement& bars)
        {
            // Deals bars in document order, going round the tracks: with a two-staff track A and a
            // single-staff track B the order is A, A, B, A, A, B. This result stands unless
            // dealBarsByMasterBars replaces it.
            size_t t = 0;
            bool toggle = true;
            forEachChildNamed (bars, "Bar", [&] (const XmlElement& bar)
            {
                if (song.tracks.empty())
                    return;

                if (auto* voices = findChildIgnoringCase (bar, "Voices"))
                {
                    // Only the first voice id of a bar is used; an empty list counts as voice 0.
                    const auto ids = parseNumberList (textOf (voices), 1);
                    const int v = ids.empty() ? 0 : ids.front();
                    // Fills the map that dealBarsByMasterBars looks bars up in. The first bar with
                    // an id is kept, and no entries are added past the cap.
                    if (barFirstVoice.size() < (size_t) scoreCaps.maxMeasures)
                        barFirstVoice.emplace (parseLeadingInt (bar.getStringAttribute ("id")), v);
                    // A bar whose first voice is negative gets no measure here, yet it still uses
                    // up its turn below, so the bars after it reach the right tracks.
                    if (v >= 0)
                    {
                        if (++measureCount > scoreCaps.maxMeasures)
                        {
                            withinCaps = false;
                            return;
                        }
                        TabMeasure measure;
                        measure.scoreId = v;
                        song.tracks[t].measures.push_back (std::move (measure));
                    }
                }

                // A two-staff track takes two bars in a row.
                if (song.tracks[t].isTwoStaff && toggle)
                    toggle = false;
                else
                {
                    toggle = true;
                    // After the last track the next bar starts again at the first.
                    if (++t >= song.tracks.size())
                        t = 0;
                }
            });
        }

        void readVoices (const XmlElement& voices)
        {
            forEachChildNamed (voices, "Voice", [this] (const XmlElement& element)
            {
                ScoreLists::Voice voice;
                voice.id = parseLeadingInt (element.getStringAttribute ("id"));
                if (auto* beats = findChildIgnoringCase (element, "Beats"))
                    voice.beatIds = takeIds (textOf (beats), placeholderBeats, scoreCaps.maxBeats);
                // The ids of all voices draw on one total, so a beat that many voices name counts
                // once for each mention.
                lists.voices.push_back (std::move (voice));
            });
        }

        /** Ids of a list, counted against a cap on the placeholders of all lists together. */
        std::vector<int> takeIds (const juce::String& text, std::int64_t& counted, std::int64_t cap)
        {
            // Reads at most one id beyond what the cap still allows: with a cap of 100 and 98
            // counted, up to 3 ids, of which the third shows the overrun. The maximum with 0 is
            // for calls after an overrun, when the remainder is negative and would turn into a
            // huge size.
            auto ids = parseNumberList (text, (size_t) std::max<std::int64_t> (0, cap - counted) + 1);
            counted += (std::int64_t) ids.size();
            if (counted > cap)
            {
                // The ids are given up as well, so that a read bound to fail does not go on
                // collecting them.
                withinCaps = false;
                ids.clear();
            }
            return ids;
        }

        void readBeats (const XmlElement& beats)
        {
            forEachChildNamed (beats, "Beat", [this] (const XmlElement& element)
            {
                // Limits the beats defined in the document; the mentions of beats in voices are
                // limited separately in takeIds.
                if ((std::int64_t) lists.beats.size() >= scoreCaps.maxBeats)
                {
                    withinCaps = false;
                    return;
                }
                ScoreLists::Beat record;
                record.beat.scoreId = parseLeadingInt (element.getStringAttribute ("id"));
                readBeat (element, record);
                lists.beats.push_back (std::move (record));
            });
        }

        void readBeat (const XmlElement& element, ScoreLists::Beat& record)
        {
            auto& beat = record.beat;
            forEachElement (element, [&] (const XmlElement& child)
            {
                const auto& name = child.getTagName();
                const auto text = textOf (&child);
                if (name == "Notes")
                {
                    auto ids = takeIds (text, placeholderNotes, scoreCaps.maxNotes);
                    // Appends, so the ids of several Notes elements in one beat add up.
                    record.noteIds.insert (record.noteIds.end(), ids.begin(), ids.end());
                }
                else if (name == "Rhythm")
                {
                    // A reference to an unknown rhythm leaves the duration at its default. Only
                    // the first voice of the beat is filled here.
                    const auto found = rhythmIndex.find (parseLeadingInt (child.getStringAttribute ("ref")));
                    if (found != rhythmIndex.end())
                        beat.voices[0].duration = rhythmList[found->second];
                }
                else if (name == "Tremolo")
                {
                    beat.hasTremoloPicking = true;
                    // "1/2" gives 8, "1/4" gives 16 and other text gives 32.
                    beat.tremoloPickingDuration.value = text == "1/2" ? 8 : (text == "1/4" ? 16 : 32);
                }
                else if (name == "Fadding")
                {
                    if (text == "FadeIn")
                        beat.effects.fadeIn = true;
                }
                else if (name == "Arpeggio")
                {
                    // Writes the same field as the Brush property, with 1 for up and 2 for
                    // anything else. If a beat has both, the later one in the document decides.
                    beat.effects.strokeDirection = text == "Up" ? 1 : 2;
                }
                else if (name == "Properties")
                {
                    readBeatProperties (child, beat);
                }
                else if (name == "FreeText")
                {
                    beat.text = "t" + text;
                }
                else if (name == "Dynamic")
                {
                    static const std::pair<const char*, int> dynamics[] = { { "PPP", 15 }, { "PP", 30 }, { "P", 50 },
                        { "MP", 60 }, { "MF", 80 }, { "F", 100 }, { "FF", 120 }, { "FFF", 127 } };
                    // Set first, so that a word missing from the table plays at 80, the same as
                    // MF.
                    beat.dynamicVelocity = 80;
                    for (const auto& [word, velocity] : dynamics)
                        if (text == word)
                            beat.dynamicVelocity = velocity;
                }
                else if (name == "GraceNotes")
                {
                    beat.isGraceBeat = true;
                }
                else if (name == "Whammy" && variant == ScoreVariant::gp)
                {
                    readWhammy (child, beat);
                }
            });

            // Done after the loop because the direction can come from Arpeggio or from a Brush
            // property, and the XProperties may stand anywhere in the beat.
            if (beat.effects.strokeDirection != 0)
                beat.effects.strokeValue = strokeValueOf (element);
        }

        /** The stroke's note value from the beat's first XProperty: 1920 / n for n above 30
            (64 when that gives 0), else 64. */
        static int strokeValueOf (const XmlElement& beat)
        {
            auto* xProperties = findChildIgnoringCase (beat, "XProperties");
            auto* xProperty = xProperties != nullptr ? findChildIgnoringCase (*xProperties, "XProperty") : nullptr;
            auto* value = xProperty != nullptr ? findChildIgnoringCase (*xProperty, "Int") : nullptr;
            if (value == nullptr)
                return 64;
            const int n = intOf (value);
            // 120 gives 16 and 60 gives 32. The test for more than 30 also keeps zero and negative
            // numbers out of the division, and at 30 itself the quotient would be 64 too, so the
            // two cases meet without a jump. Above 1920 the quotient is 0 and the next line puts
            // 64 back.
            const int stroke = n > 30 ? 1920 / n : 64;
            return stroke > 0 ? stroke : 64;
        }

        void readBeatProperties (const XmlElement& properties, TabBeat& beat)
        {
            // The points are gathered whether or not the whammy is switched on, and written only
            // if the plain WhammyBar property turns up, so the order of the two does not matter.
            PropertyCurve curve;
            bool whammy = false;

            forEachChildNamed (properties, "Property", [&] (const XmlElement& property)
            {
                const auto name = property.getStringAttribute ("name");
                if (name == "Brush")
                {
                    if (auto* direction = findChildIgnoringCase (property, "Direction"))
                        beat.effects.strokeDirection = textOf (direction) == "Up" ? 1 : 2;
                }
                else if (name == "Slapped")         beat.effects.slapping = true;
                else if (name == "Popped")          beat.effects.popping = true;
                else if (name == "VibratoWTremBar") beat.effects.vibrato = true;
                else if (variant == ScoreVariant::gpx && name == "WhammyBar")
                {
                    whammy = true;
                }
                else if (variant == ScoreVariant::gpx && name.startsWith ("WhammyBar"))
                {
                    // The plain name was caught by the branch before, so a suffix follows here.
                    // Cutting the nine letters of "WhammyBar" off "WhammyBarOriginValue" leaves
                    // "OriginValue", as PropertyCurve expects; an unknown suffix changes nothing.
                    if (auto* value = findChildIgnoringCase (property, "Float"))
                        curve.apply (name.substring (9), intOf (value));
                }
            });

            if (whammy)
            {
                beat.effects.tremoloBar.present = true;
                // Every whammy built from properties gets this one type, while readWhammy works
                // the type out from the shape.
                beat.effects.tremoloBar.type = 6;
                curve.appendTo (beat.effects.tremoloBar.points);
            }
        }

        static void readWhammy (const XmlElement& element, TabBeat& beat)
        {
            // A missing attribute reads as 0, so middle points without an offset land at position
            // 0 and not at halfway, as they do in PropertyCurve.
            const auto number = [&element] (const char* name) { return element.getStringAttribute (name).getDoubleValue(); };
            const auto point = [&] (const char* offset, const char* value)
            {
                // Both numbers are limited while still doubles, since casting a double outside the
                // range of int is undefined. Offset 50 becomes 600, and value -100 becomes -4;
                // fractions are cut off, so 30 gives 1.
                const double position = juce::jlimit (0.0, 1200.0, number (offset) * 12.0);
                const double v = juce::jlimit (-1.0e9, 1.0e9, number (value) / 25.0);
                return TabBendPoint { (int) position, (int) v, false };
            };

            auto& bar = beat.effects.tremoloBar;
            bar.present = true;
            const auto origin = point ("originOffset", "originValue");
            const auto middle1 = point ("middleOffset1", "middleValue");
            const auto middle2 = point ("middleOffset2", "middleValue");
            const auto destination = point ("destinationOffset", "destinationValue");

            // Unlike PropertyCurve::appendTo, this keeps the first middle point even when it
            // matches the origin, so there are three or four points.
            bar.points = { origin, middle1 };
            if (middle2.position != middle1.position)
                bar.points.push_back (middle2);
            bar.points.push_back (destination);

            // The type follows from origin, middle and destination: 0, -4, 0 is 6 and 0, 4, 0 is
            // 9, both coming back to the start. When the end is already reached in the middle, 0,
            // -4, -4 is 7 and 0, 4, 4 is 10. Otherwise 0, -2, -4 is 11 and 0, 2, 4 is 8.
            const int o = origin.value, m = middle1.value, d = destination.value;
            if (d == o)
                bar.type = m < o ? 6 : 9;
            else if (m == d)
                bar.type = d < o ? 7 : 10;
            else
                bar.type = d < o ? 11 : 8;
        }

        void readNotes (const XmlElement& notes)
        {
            forEachChildNamed (notes, "Note", [this] (const XmlElement& element)
            {
                // Counts the notes defined in the document; mentions of notes in beats have their
                // own total.
                if ((std::int64_t) lists.notes.size() >= scoreCaps.maxNotes)
                {
                    withinCaps = false;
                    return;
                }
                TabNote note;
                note.scoreId = parseLeadingInt (element.getStringAttribute ("id"));
                readNote (element, note);
                lists.notes.push_back (std::move (note));
            });
        }

        void readNote (const XmlElement& element, TabNote& note)
        {
            auto& e = note.effects;
            forEachElement (element, [&] (const XmlElement& child)
            {
                const auto& name = child.getTagName();
                if (name == "Properties")
                    readNoteProperties (child, note);
                else if (name == "AntiAccent")
                {
                    if (textOf (&child).equalsIgnoreCase ("normal"))
                        e.ghost = true;
                }
                else if (name == "LetRing")
                    e.letRing = true;
                else if (name == "Trill")
                {
                    e.hasTrill = true;
                    // This is still a MIDI note number here; convertTrill turns it into a fret
                    // once the whole element has been read.
                    e.trillFret = intOf (&child);
                    e.trillPeriod.value = 32;
                }
                else if (name == "Accent")
                {
                    // The bits are independent, so 9 sets both staccato and accent.
                    const int bits = intOf (&child);
                    if (bits & 1) e.staccato = true;
                    if (bits & 4) e.heavyAccent = true;
                    if (bits & 8) e.accent = true;
                }
                else if (name == "Tie")
                {
                    // A note in the middle of a tied chain can carry both marks, so each is tested
                    // on its own.
                    if (child.getStringAttribute ("origin").equalsIgnoreCase ("true"))
                        note.isTieStart = true;
                    if (child.getStringAttribute ("destination").equalsIgnoreCase ("true"))
                        note.tie = true;
                }
                else if (name == "Vibrato")
                    e.vibrato = true;
            });

            // Must wait until the loop is over: the string, fret and MIDI note it uses come from
            // Properties, which may follow the Trill element.
            if (e.hasTrill)
                convertTrill (note);
        }

        /** The trill's MIDI note becomes a fret. */
        void convertTrill (TabNote& note) const noexcept
        {
            auto& e = note.effects;
            // Kept on the frets a note may have: the player adds the capo to it.
            const auto wide = [] (std::int64_t v) { return (int) juce::jlimit<std::int64_t> (0, 99, v); };

            if (variant == ScoreVariant::gp)
            {
                // Measured from the note itself, so no tuning is needed: a note at fret 5 sounding
                // 69 with a trill to 71 gives 71 + 5 - 69 = 7. The sum is made in 64 bits because
                // all three numbers come from the document.
                e.trillFret = wide ((std::int64_t) e.trillFret + note.fret - note.midiNote);
                return;
            }

            // MIDI notes of the open strings of a guitar in standard tuning, lowest first, indexed
            // by the note's string number from 0. The track's own tuning is not consulted, as
            // notes are read apart from their tracks.
            static constexpr int standardOpenStrings[] = { 40, 45, 50, 55, 59, 64 };
            const int s = note.string;
            if (s < 0 || s > 5)
            {
                e.hasTrill = false;   // no open-string note to measure the trill from
                return;
            }
            // Without four-string mode the fret is the distance from the open string: on string 5
            // a trill to 67 gives 67 - 64 = 3.
            const std::int64_t open = standardOpenStrings[s];
            e.trillFret = fourStringMode ? wide ((std::int64_t) e.trillFret + note.fret - open + 12)
                                         : wide ((std::int64_t) e.trillFret - open);
        }

        void readNoteProperties (const XmlElement& properties, TabNote& note)
        {
            auto& e = note.effects;
            // Collects the bend points while the properties are read; they reach the note only if
            // a Bended property is present as well.
            PropertyCurve curve;

            forEachChildNamed (properties, "Property", [&] (const XmlElement& property)
            {
                const auto name = property.getStringAttribute ("name");
                const auto valueOf = [&property] (const char* child) { return findChildIgnoringCase (property, child); };

                if (name == "String")
                {
                    if (auto* v = valueOf ("String")) note.string = intOf (v);
                }
                else if (name == "Fret")
                {
                    if (auto* v = valueOf ("Fret")) note.fret = intOf (v);
                }
                else if (name == "Midi" && variant == ScoreVariant::gp)
                {
                    // The gp branch of convertTrill subtracts this from the trill's MIDI note.
                    if (auto* v = valueOf ("Number")) note.midiNote = intOf (v);
                }
                else if (name == "Tapped")
                    note.isTapped = true;
                else if (name == "HarmonicType")
                {
                    if (auto* v = valueOf ("HType"))
                    {
                        // The harmonic is switched on only when its type is given. "Natural" is
                        // stored as 0 and every other type as 1.
                        e.hasHarmonic = true;
                        e.harmonicType = textOf (v) == "Natural" ? 0 : 1;
                    }
                }
                else if (name == "HarmonicFret")
                {
                    if (auto* v = valueOf ("HFret")) e.harmonicFret = intOf (v);
                }
                else if (name == "PalmMuted")
                {
                    // The presence of the Enable child is enough; its text is not looked at.
                    if (valueOf ("Enable") != nullptr) e.palmMute = true;
                }
                else if (name == "Muted")
                {
                    if (valueOf ("Enable") != nullptr) e.dead = true;
                }
                else if (name == "Bended")
                    e.bend.present = true;
                else if (name.startsWith ("Bend"))
                {
                    // "Bended" itself starts with "Bend" too, so it has to be tested before this
                    // branch. Four letters are cut off here: "BendOriginValue" becomes
                    // "OriginValue".
                    if (auto* v = valueOf ("Float"))
                        curve.apply (name.substring (4), intOf (v));
                }
                else if (name == "HopoOrigin")
                    e.hammer = true;
                else if (name == "Slide")
                {
                    e.slide = true;
                    if (auto* v = valueOf ("Flags"))
                    {
                        const int flags = intOf (v);
                        // Pairs of flag bit and slide type. With several bits set the highest one
                        // wins, since the table rises and each match overwrites the last: 18 is 2
                        // + 16 and ends as type 4. Without a known bit the note is still a slide
                        // and its type stays as it was.
                        static constexpr std::pair<int, int> kinds[] = { { 1, 1 }, { 2, 0 }, { 4, 2 }, { 8, 3 }, { 16, 4 }, { 32, 5 } };
                        for (const auto& [bit, type] : kinds)
                            if (flags & bit)
                                e.slideType = type;
                    }
                }
            });

            // Checked after the loop, so the curve properties may come before or after Bended.
            if (e.bend.present)
            {
                curve.appendTo (e.bend.points);
                if (variant == ScoreVariant::gp)
                    classifyBend (curve, e.bend);
            }
            else if (variant == ScoreVariant::gp)
            {
                e.bend.type = 0;
            }
        }

        // Picks the type from the values of the four points alone; positions play no part. A shape
        // that no branch matches leaves the type as it was.
        static void classifyBend (const PropertyCurve& curve, TabBend& bend) noexcept
        {
            const int o = curve.origin.value, m1 = curve.middle1.value, m2 = curve.middle2.value, d = curve.destination.value;
            // Undoes the division by 25 made in PropertyCurve, so a bend from 0 to 4 is stored as
            // 100. The difference of two such quotients fits an int, but multiplied by 25 it may
            // not, hence the saturating product.
            bend.value = saturatingMultiply (d - o, 25);

            if (o > 0)
            {
                // The order of the tests matters. Values 4, 2, 0 fall all the way and give 5
                // before the test for an end at 0 can claim them; 4, 4, 8 gives 12, and 4, 4, 0
                // gives 11.
                if (m1 < o && d < m1)  bend.type = 5;
                else if (d > o)        bend.type = 12;
                else if (d == 0)       bend.type = 11;
            }
            else if (o == 0)
            {
                // From 0, an end at 0 gives 2 whatever the middle does, so a bend that rises and
                // is released, such as 0, 4, 0, ends there.
                if (d > 0)             bend.type = (m1 > 0 && m2 < m1) ? 3 : 1;
                else if (d == 0)       bend.type = 2;
            }
            else if (d == 0)
            {
                // Only a negative origin gets this far, so this is a curve that rises back to 0.
                bend.type = 8;
            }
        }

        ScoreVariant variant;
        bool fourStringMode;
        // Belongs to the caller and must outlive the reader.
        TabSong& song;
        // Voices, beats and notes as read, still linked only by ids, until assembleScore takes
        // them.
        ScoreLists lists;
        std::vector<TabDuration> rhythmList;
        // Rhythm id to its place in rhythmList.
        std::unordered_map<int, size_t> rhythmIndex;
        // Beat ids named so far by all voices together, repeats included; placeholderNotes does
        // the same for the note ids of all beats.
        std::int64_t placeholderBeats = 0;
        std::int64_t placeholderNotes = 0;
        // Measures given out over all tracks; reset when the bars are dealt anew.
        std::int64_t measureCount = 0;
        // Only ever goes from true to false, so one overrun anywhere fails the whole read.
        bool withinCaps = true;
        bool songTempoRead = false;
        struct TempoAutomation
        {
            // Counted from 0, unlike MeasureHeader numbers.
            int bar = 0;
            double ratio = 0.0;     ///< where in the bar, 0 (its start) up to 1
            int tempo = 0;
        };
        std::vector<TempoAutomation> tempoChanges;           ///< document order
        static constexpr std::size_t maxStavesPerMasterBar = 512;
        std::vector<std::vector<int>> masterBarBars;        ///< per master bar, its bar ids
        // Starts true, so a document without master bars has to be caught by the test for an empty
        // list in dealBarsByMasterBars.
        bool everyMasterBarListsBars = true;
        std::unordered_map<int, int> barFirstVoice;         ///< bar id -> its first voice id
    };
}

// Returns the first match among the direct children, or null. The pointer belongs to the parent's
// tree and lasts no longer than that tree.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const char* name) noexcept
{
    for (auto* child = parent.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (! child->isTextElement() && child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

void readScoreDocument (const void* data, std::size_t size, ScoreVariant variant, bool fourStringMode, TabSong& song)
{
    // Big scores hold a few million elements; the depth stays at the reader's 64 levels.
    SafeXmlLimits limits;
    // The same cap as for a document unpacked from an archive, so bare and zipped scores are held
    // to one size.
    limits.maxBytes = GpxReader::maxDecodedBytes;
    limits.maxNodes = 8000000;
    limits.maxAttributes = 8000000;

    const auto parsed = parseSafeXml (data, size, limits);
    // Input that does not parse leaves the song as the caller passed it in.
    if (! parsed)
        return;

    ScoreReader reader (variant, fourStringMode, song);
    // The reader writes into the song as it goes, so a failure part of the way is wiped here
    // instead of leaving half a score.
    if (! reader.read (*parsed.root))
        song = TabSong();
}

void readGp7Data (const void* data, std::size_t size, bool fourStringMode, TabSong& song)
{
    // The stream reads the caller's memory without copying it, and the archive refers to the
    // stream, so the stream is declared first and is destroyed last.
    juce::MemoryInputStream archiveStream (data, size, false);
    juce::ZipFile archive (archiveStream);

    // The name must match in case as well. An archive without this entry leaves the song
    // untouched.
    const int index = archive.getIndexOfFileName ("Content/score.gpif", false);
    if (index < 0)
        return;

    std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (index));
    if (entry == nullptr)
        return;

    // Read under the decoded-size cap whatever the entry claims, so a zip bomb stops.
    juce::MemoryBlock document;
    constexpr int chunk = 1 << 16;
    std::vector<char> buffer (chunk);
    for (;;)
    {
        // Zero marks the end and a negative result an error; both stop the loop, and what has been
        // read by then is parsed.
        const int got = entry->read (buffer.data(), chunk);
        if (got <= 0)
            break;
        document.append (buffer.data(), (size_t) got);
        // Tested after each append, so the block passes the cap by one chunk at most before
        // reading stops. The song is left untouched in that case.
        if (document.getSize() > GpxReader::maxDecodedBytes)
            return;
    }

    readScoreDocument (document.getData(), document.getSize(), ScoreVariant::gp, fourStringMode, song);
}
