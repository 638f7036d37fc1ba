#include "processor/FactoryStrummerContent.h"

#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "platform/XmlContentFile.h"
#include "vocabulary/VocabularyTables.h"

#include <initializer_list>

namespace
{
// Strum-mode keys of the pattern grid.
constexpr int downBass = 72, downTreble = 74, upOpen = 76, mute1 = 77;
constexpr int downBassMuted = 79, upMuted = 83;
constexpr int string6 = 62, string5 = 64, string4 = 65, string3 = 67, string2 = 69, string1 = 71;

struct FactoryChord
{
    int root;
    const char* type;
};

// Page one (keys C1..B1): the open chords of C, G and D major; page two (C2..B2): their
// colours and the dominant sevenths that lead between them.
const FactoryChord factoryChords[VQGParameterList::numChordSlots] = {
    { 0, "Maj" }, { 2, "min" }, { 4, "min" }, { 5, "Maj" }, { 7, "Maj" }, { 9, "min" },
    { 7, "7" }, { 2, "Maj" }, { 4, "Maj" }, { 9, "Maj" }, { 4, "7" }, { 11, "min" },
    { 0, "M7" }, { 2, "m7" }, { 4, "m7" }, { 5, "M7" }, { 7, "sus4" }, { 9, "m7" },
    { 2, "sus2" }, { 9, "sus4" }, { 2, "7" }, { 9, "7" }, { 11, "7" }, { 0, "add9" },
};

using Step = VTSEQPattern::Note;

VTSEQPattern pattern (const char* category, int timeSignature, int quantize, int tempo,
                          std::initializer_list<Step> steps)
{
    VTSEQPattern slot;
    slot.author = "Veltrane Sound";
    slot.category = vocabIndexOf (musicStyleNames, category);
    slot.timeSignature = timeSignature;
    slot.quantize = quantize;
    slot.tempo = tempo;
    slot.notes = steps;
    return slot;
}

std::vector<VTSEQPattern> factoryPatterns()
{
    std::vector<VTSEQPattern> list;

    // 1. Rock: steady down strokes on the eighths, accents on the beats.
    {
        auto p = pattern ("Rock", 2, 2, 120, {});
        for (int s = 0; s < 16; s += 2)
            p.notes.push_back ({ downBass, s % 4 == 0 ? 112 : 92, s, s + 1 });
        list.push_back (p);
    }

    // 2. Pop / folk: D - D U - U D U in eighths.
    list.push_back (pattern ("Pop", 2, 2, 100, {
        { downBass, 110, 0, 3 }, { downBass, 96, 4, 5 }, { upOpen, 80, 6, 9 },
        { upOpen, 84, 10, 11 }, { downTreble, 100, 12, 13 }, { upOpen, 82, 14, 15 } }));

    // 3. Funk: sixteenth down-up motion, muted scratches with open accents.
    {
        auto p = pattern ("Funk", 2, 2, 96, {});
        for (int s = 0; s < 16; ++s)
        {
            const bool accent = (s == 0 || s == 6 || s == 10);
            const bool down = (s % 2 == 0);
            const int key = accent ? (down ? downTreble : upOpen) : (down ? downBassMuted : upMuted);
            p.notes.push_back ({ key, accent ? 112 : 70, s, s });
        }
        list.push_back (p);
    }

    // 4. Ballad arpeggio: bass then the treble strings, each left to ring to the bar's end.
    list.push_back (pattern ("Pop", 2, 2, 70, {
        { string5, 92, 0, 15 }, { string3, 78, 2, 15 }, { string2, 80, 4, 15 }, { string1, 84, 6, 15 },
        { string2, 76, 8, 15 }, { string3, 74, 10, 15 }, { string4, 82, 12, 15 }, { string3, 74, 14, 15 } }));

    // 5. Country waltz in 3/4: bass note, then two treble strums.
    list.push_back (pattern ("Country", 1, 2, 90, {
        { string6, 100, 0, 3 }, { downTreble, 84, 4, 7 }, { downTreble, 80, 8, 11 } }));

    // 6. Reggae skank: short treble chops on the off-beats, stopped by the mute key.
    list.push_back (pattern ("Reggae", 2, 2, 80, {
        { downTreble, 104, 4, 4 }, { mute1, 60, 5, 5 }, { downTreble, 104, 12, 12 }, { mute1, 60, 13, 13 } }));

    // 7. Metal: palm-muted eighths driving the bass strings, open accent on the one.
    {
        auto p = pattern ("Metal", 2, 2, 140, { { downBass, 120, 0, 1 } });
        for (int s = 2; s < 16; s += 2)
            p.notes.push_back ({ downBassMuted, 104, s, s + 1 });
        list.push_back (p);
    }

    // 8. Blues shuffle on the triplet grid (4/4Tri, eighth triplets): long down, short up.
    {
        auto p = pattern ("Blues", 4, 3, 110, {});
        for (int beat = 0; beat < 4; ++beat)
        {
            p.notes.push_back ({ downBass, beat % 2 == 0 ? 108 : 96, beat * 3, beat * 3 + 1 });
            p.notes.push_back ({ upOpen, 78, beat * 3 + 2, beat * 3 + 2 });
        }
        list.push_back (p);
    }

    return list;
}

/** 1 when written, 0 when kept, -1 on failure. */
int writeFile (const juce::XmlElement& element, const juce::File& file, bool overwrite)
{
    if (file.existsAsFile() && ! overwrite)
        return 0;
    return vgk::xmlfile::writeAtomically (element, file) ? 1 : -1;
}
} // namespace

namespace vgk::factory
{
int writeStrummerContent (const juce::File& chordBankFolder, const juce::File& strumPatternFolder, bool overwrite)
{
    if (! chordBankFolder.createDirectory().wasOk() || ! strumPatternFolder.createDirectory().wasOk())
        return -1;

    int written = 0;
    bool failed = false;
    auto count = [&] (int result) { if (result < 0) failed = true; else written += result; };

    {
        ChordBankInfo info;
        info.folder = chordBankFolder.getFullPathName();
        info.categoryIndex = vocabIndexOf (musicStyleNames, "Pop");

        std::array<GuitarChord, VQGParameterList::numChordSlots> chords;
        std::array<int, VQGParameterList::numChordSlots> positions {};
        for (size_t i = 0; i < chords.size(); ++i)
            chords[i].setAll (factoryChords[i].root, vocabIndexOf (chordTypeNames, factoryChords[i].type), 0, -1);

        auto element = VQGParameterList::chordBankElement (info, chords.data(), positions.data());
        count (writeFile (*element, VQGParameterList::chordBankFile (info), overwrite));
    }

    const auto patterns = factoryPatterns();
    for (size_t i = 0; i < patterns.size(); ++i)
    {
        auto slot = patterns[i];
        slot.folder = strumPatternFolder.getFullPathName();
        slot.name = "Default" + juce::String ((int) i + 1);
        count (writeFile (*VQGParameterList::strumPatternToXml (slot), VQGParameterList::strumPatternFile (slot), overwrite));
    }

    return failed ? -1 : written;
}

int writeStrummerContent (bool overwrite)
{
    auto& info = LocalAppInfo::getInstance();
    return writeStrummerContent (juce::File (info.getChordBankFolder()), juce::File (info.getStrumPatternFolder()), overwrite);
}
} // namespace vgk::factory
