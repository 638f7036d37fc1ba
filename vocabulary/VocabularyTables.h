#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstring>

/** The instrument's shared vocabulary: constant, ordered lists of texts whose position is the
    code stored wherever a number is written (files, parameters, menus).

    Every table is a constexpr array of string literals, so it exists before any code runs
    (no static-initialisation order to worry about), is never written, and may be read from
    any thread, the audio thread included, without locking or allocation. Texts are stored
    in files exactly as they stand here and found again by exact, case-sensitive comparison
    (`vocabIndexOf`).

    Use `vocabText` for a bounds-checked read (empty text out of range) and `toStringArray`
    to fill a menu or combo box (that one allocates: message thread only).
*/
template <std::size_t N>
using VocabTable = std::array<const char*, N>;

/** Twelve pitch-class names, sharps only. */
inline constexpr VocabTable<12> noteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

inline constexpr VocabTable<12> semitoneOffsetNames { "+0", "+1", "+2", "+3", "+4", "+5",
                                                      "+6", "+7", "+8", "+9", "+10", "+11" };

/** `noteNames`, then "--" (no note) at position 12. */
inline constexpr VocabTable<13> noteNamesWithNone { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "--" };

/** The "Category" of presets, pattern, chord-bank and riff files. */
inline constexpr VocabTable<13> musicStyleNames { "Rock", "Pop", "Metal", "Jazz", "Blues", "Funk", "Folk", "R&B",
                                                  "Country", "Alternative", "Classical", "Reggae", "Other" };

/** Sync rates, shortest first, no triplets. */
inline constexpr VocabTable<7> syncRateNames { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1" };

/** Metres; note "4/4Tri" (4) comes before "3/4Tri" (5). */
inline constexpr VocabTable<11> timeSignatureNames { "2/4", "3/4", "4/4", "6/8", "4/4Tri", "3/4Tri",
                                                     "5/4", "6/4", "7/4", "8/4", "8/4Tri" };

/** Note values, longest first, then the triplets. */
inline constexpr VocabTable<14> noteValueNames { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128",
                                                 "1/2Tri", "1/4Tri", "1/8Tri", "1/16Tri", "1/32Tri", "1/64Tri" };

/** The twelve major keys (the note names), then the twelve minor keys from "Cm" at 12. */
inline constexpr VocabTable<24> keyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
                                           "Cm", "C#m", "Dm", "D#m", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "A#m", "Bm" };

/** Controller names for menus: entry 0 is pitch bend, entry n + 1 is MIDI controller n. */
inline constexpr VocabTable<129> midiControllerNames {
    "Bend", "0.BankSel MSB", "1.Mod", "2.Breath", "3.Control", "4.Foot", "5.Portamento",
    "6.DataEnt MSB", "7.Volume", "8.Balance", "9.Control", "10.Pan", "11.Exp", "12.Control",
    "13.Control", "14.Control", "15.Control", "16.Gen Purp 1", "17.Gen Purp 2",
    "18.Gen Purp 3", "19.Gen Purp 4", "20.Control", "21.Control", "22.Control", "23.Control",
    "24.Control", "25.Control", "26.Control", "27.Control", "28.Control", "29.Control",
    "30.Control", "31.Control", "32.BankSel LSB", "33.Modulation LSB", "34.Breath LSB",
    "35.Control", "36.Foot LSB", "37.Porta LSB", "38.DataEnt LSB", "39.Volume LSB",
    "40.Balance LSB", "41.Control", "42.Pan LSB", "43.Expr LSB", "44.Control", "45.Control",
    "46.Control", "47.Control", "48.Control", "49.Control", "50.Control", "51.Control",
    "52.Control", "53.Control", "54.Control", "55.Control", "56.Control", "57.Control",
    "58.Control", "59.Control", "60.Control", "61.Control", "62.Control", "63.Control",
    "64.Hold", "65.Porta On/Off", "66.Sostenuto", "67.Soft Pedal", "68.Legato FS", "69.Hold 2",
    "70.Sound Var", "71.Harmonic", "72.Release Time", "73.Attack Time", "74.Brightness",
    "75.Control", "76.Control", "77.Control", "78.Control", "79.Control", "80.Gen Purp 5",
    "81.Gen Purp 6", "82.Gen Purp 7", "83.Gen Purp 8", "84.Porta Ctrl", "85.Control",
    "86.Control", "87.Control", "88.Control", "89.Control", "90.Control", "91.ExtEff 1 Depth",
    "92.ExtEff 2 Depth", "93.ExtEff 3 Depth", "94.ExtEff 4 Depth", "95.ExtEff 5 Depth",
    "96.DataIncr", "97.DataDecr", "98.NRPN LSB", "99.NRPN MSB", "100.RPN LSB", "101.RPN MSB",
    "102.Control", "103.Control", "104.Control", "105.Control", "106.Control", "107.Control",
    "108.Control", "109.Control", "110.Control", "111.Control", "112.Control", "113.Control",
    "114.Control", "115.Control", "116.Control", "117.Control", "118.Control", "119.Control",
    "120.AllSndOff", "121.Reset Ctrl", "122.Local Ctrl", "123.AllNoteOff", "124.Omni Mode Off",
    "125.Omni Mode On", "126.Mono Mode On", "127.Poly Mode On"
};

/** `midiControllerNames` with every blank and "/" removed: what riff files store. */
inline constexpr VocabTable<129> midiControllerIds {
    "Bend", "0.BankSelMSB", "1.Mod", "2.Breath", "3.Control", "4.Foot", "5.Portamento",
    "6.DataEntMSB", "7.Volume", "8.Balance", "9.Control", "10.Pan", "11.Exp", "12.Control",
    "13.Control", "14.Control", "15.Control", "16.GenPurp1", "17.GenPurp2", "18.GenPurp3",
    "19.GenPurp4", "20.Control", "21.Control", "22.Control", "23.Control", "24.Control",
    "25.Control", "26.Control", "27.Control", "28.Control", "29.Control", "30.Control",
    "31.Control", "32.BankSelLSB", "33.ModulationLSB", "34.BreathLSB", "35.Control",
    "36.FootLSB", "37.PortaLSB", "38.DataEntLSB", "39.VolumeLSB", "40.BalanceLSB",
    "41.Control", "42.PanLSB", "43.ExprLSB", "44.Control", "45.Control", "46.Control",
    "47.Control", "48.Control", "49.Control", "50.Control", "51.Control", "52.Control",
    "53.Control", "54.Control", "55.Control", "56.Control", "57.Control", "58.Control",
    "59.Control", "60.Control", "61.Control", "62.Control", "63.Control", "64.Hold",
    "65.PortaOnOff", "66.Sostenuto", "67.SoftPedal", "68.LegatoFS", "69.Hold2", "70.SoundVar",
    "71.Harmonic", "72.ReleaseTime", "73.AttackTime", "74.Brightness", "75.Control",
    "76.Control", "77.Control", "78.Control", "79.Control", "80.GenPurp5", "81.GenPurp6",
    "82.GenPurp7", "83.GenPurp8", "84.PortaCtrl", "85.Control", "86.Control", "87.Control",
    "88.Control", "89.Control", "90.Control", "91.ExtEff1Depth", "92.ExtEff2Depth",
    "93.ExtEff3Depth", "94.ExtEff4Depth", "95.ExtEff5Depth", "96.DataIncr", "97.DataDecr",
    "98.NRPNLSB", "99.NRPNMSB", "100.RPNLSB", "101.RPNMSB", "102.Control", "103.Control",
    "104.Control", "105.Control", "106.Control", "107.Control", "108.Control", "109.Control",
    "110.Control", "111.Control", "112.Control", "113.Control", "114.Control", "115.Control",
    "116.Control", "117.Control", "118.Control", "119.Control", "120.AllSndOff",
    "121.ResetCtrl", "122.LocalCtrl", "123.AllNoteOff", "124.OmniModeOff", "125.OmniModeOn",
    "126.MonoModeOn", "127.PolyModeOn"
};

inline constexpr VocabTable<4> layerSlotNames { "1", "2", "3", "User" };

/** Semitones of the seven major-scale degrees above the tonic. */
inline constexpr std::array<int, 7> majorScaleSteps { 0, 2, 4, 5, 7, 9, 11 };

inline constexpr VocabTable<3> stringAssignmentModeNames { "None", "StringAssignment", "Channel" };

/** Menu command ids of the three string-assignment modes. */
inline constexpr VocabTable<3> stringAssignmentModeIds { "__RiffNone", "__RiffStrAss", "__RiffChannel" };

inline constexpr VocabTable<7> riffNoteDisplayIds { "__RiffFret", "__RiffPitch", "__RiffPitchFret", "__RiffVel",
                                                    "__RiffOffVel", "__RiffDispPos", "__RiffDispNone" };

inline constexpr VocabTable<10> riffToolIds { "__RiffSel", "__RiffMove", "__RiffMute", "__RiffDraw", "__RiffErase",
                                              "__RiffCopyMove", "__RiffLengthDrag", "__RiffSplit", "__RiffGlue",
                                              "__RiffStrum" };

inline constexpr const char* riffFileExtension = ".griff";
/** The riff files of the family's other instruments, which the riff editor also opens. */
inline constexpr const char* familyRiffFileExtension = ".vriff";

/** The two fixed parts of the MIDI widgets' key hints. */
inline constexpr VocabTable<2> keyHintTexts { "(Ctrl + ", "Backspace / Delete)" };

//==============================================================================
/** Entry `index` of a table as text; empty text when the index is out of range. Allocates. */
template <std::size_t N>
juce::String vocabText (const VocabTable<N>& table, int index)
{
    if (index < 0 || static_cast<std::size_t> (index) >= N)
        return {};
    return juce::String (juce::CharPointer_UTF8 (table[static_cast<std::size_t> (index)]));
}

/** Entry `index` as a raw literal; "" when out of range. No allocation (audio-thread safe). */
template <std::size_t N>
constexpr const char* vocabLiteral (const VocabTable<N>& table, int index) noexcept
{
    return (index < 0 || static_cast<std::size_t> (index) >= N) ? "" : table[static_cast<std::size_t> (index)];
}

/** Position of `text` in a table by exact, case-sensitive comparison; -1 when absent. */
template <std::size_t N>
int vocabIndexOf (const VocabTable<N>& table, const char* text) noexcept
{
    if (text == nullptr)
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp (table[i], text) == 0)
            return static_cast<int> (i);
    return -1;
}

template <std::size_t N>
int vocabIndexOf (const VocabTable<N>& table, const juce::String& text) noexcept
{
    return vocabIndexOf (table, text.toRawUTF8());
}

/** The whole table as a JUCE string array (for menus and combo boxes). Allocates. */
template <std::size_t N>
juce::StringArray toStringArray (const VocabTable<N>& table)
{
    juce::StringArray result;
    result.ensureStorageAllocated (static_cast<int> (N));
    for (auto* text : table)
        result.add (juce::String (juce::CharPointer_UTF8 (text)));
    return result;
}
