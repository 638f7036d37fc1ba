#pragma once

#include "vocabulary/VocabularyTables.h"

/** The riff subsystem's constant texts: riff types, the ids of the riff panel's detail fields
    and commands, the bend and vibrato names of old riff files and the choices of the riff
    editor's MIDI tools. An entry's index is the value it stands for; `vocabText` gives the
    empty text outside a table. constexpr: any thread, no allocation. */
namespace riffVocabulary
{
inline constexpr VocabTable<4> riffTypeNames { "Riff", "Fill", "ARP", "Strum" };

inline constexpr VocabTable<4> noteOnDetailIds { "NoteOnDetailMeasure", "NoteOnDetailBeat", "NoteOnDetail16thNote",
                                                 "NoteOnDetailTick" };
inline constexpr VocabTable<4> controlPointDetailIds { "CCPosDetailMeasure", "CCPosDetailBeat", "CCPosDetail16thNote",
                                                       "CCPosDetailTick" };

/** Entry 0 is "no command". */
inline constexpr VocabTable<8> riffFileCommandIds { "", "__RiffNew", "__RiffLoad", "__RiffSave", "__RiffSaveAs",
                                                    "__RiffImportMIDI", "__RiffExportMIDI", "__RiffExportAudio" };
inline constexpr VocabTable<2> controllerShapeCommandIds { "__riffCCStair", "__riffCCCurve" };

/** "Bend-Type" and "Vibrato-Type" of notes in riff files older than version 2.1. */
inline constexpr VocabTable<4> bendTypeNames { "No Bend", "Bend", "Bend/Release", "Release" };
inline constexpr VocabTable<5> vibratoTypeNames { "NV", "Vib Rate 1/8", "Vib Rate 1/16", "Vib Rate 1/32", "Vib Rate 1/64" };

/** Choices of the MIDI tools' random riff generation. */
inline constexpr VocabTable<17> diceNoteCounts { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                                 "13", "14", "15", "16", "Random" };
inline constexpr VocabTable<4> diceStyles { "Arp1", "Arp2", "Strum1", "Strum2" };
inline constexpr VocabTable<11> diceVelocityVariations { "0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50" };

/** The time-stretch choice, in menu order (item k carries id k + 1). */
inline constexpr VocabTable<6> timeStretchFactors { "0.5", "0.75", "2/3", "4/3", "3/2", "2" };
} // namespace riffVocabulary
