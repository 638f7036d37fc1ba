/*
 * Checks the constants in params against the product's parameter table through two hand-written
 * lists, one of single names and one of the far ends of runs. Both lists go through the same
 * helper, which uses each constant as an index and compares the host id found there with the id
 * written beside it. A last test looks only at the first list and makes sure that its numbers are
 * all different. Nothing is shared or changed between the tests, so their order does not matter.
 */
#include "parameters/ParameterIds.h"
#include "parameters/VQGParameterTable.h"

#include <gtest/gtest.h>

#include <map>

// Every named parameter number against the product table: the name's number is the row
// whose host id the name stands for, so a name that drifts from its row fails here.

namespace
{
// One expectation: a constant, its spelling for messages and the host id that must stand at its
// row. The fields are filled by position, and two of them are plain strings, so swapping name and
// id would still compile and show up only as a failed comparison.
struct NamedRow
{
    // Used only in failure messages. The compiler does not tie it to the constant beside it, so
    // after renaming a constant this text has to be changed by hand.
    const char* name;
    // Taken from the constant itself rather than typed as a number, so a changed constant is
    // tested with its new value. It is signed, which lets the helper catch a negative number
    // before using it as an index.
    int index;
    // The independent half of the check. It has to be typed out as the table spells it; reading it
    // from the table would compare the table with itself and pass for any number.
    const char* id;
};

// Holds one entry for each row that has a name of its own. For a run of equal rows, such as the
// equaliser bands, only the first row stands here and the last one is in runEnds. Each number may
// appear once, because NoTwoNamesShareARow walks this list: a second name for a row already
// listed, such as firstEffectRow beside fxBypassed, belongs in runEnds instead. A new constant is
// covered only once it has been added here, as nothing collects the names automatically.
const NamedRow namedRows[] = {
    { "mic1Volume", params::mic1Volume, "M-Mic 1 Vol" },
    { "mic2Volume", params::mic2Volume, "M-Mic 2 Vol" },
    { "masterVolume", params::masterVolume, "M-Master Vol" },
    { "pan", params::pan, "M-Pan" },
    { "width", params::width, "M-Width" },
    { "doublingWidth", params::doublingWidth, "M-Doubling Wid" },
    { "doublingToggle", params::doublingToggle, "M-Doubling Tog" },
    { "releaseGain", params::releaseGain, "M-Rel Gain" },
    { "fxSoundGain", params::fxSoundGain, "M-Fx Gain" },
    { "resonanceGain", params::resonanceGain, "M-Res Gain" },
    { "fretAttackGain", params::fretAttackGain, "M-FA Gain" },
    { "fretReleaseGain", params::fretReleaseGain, "M-FR Gain" },
    { "fretSound", params::fretSound, "M-Fret Sound" },
    { "resonanceRelease", params::resonanceRelease, "M-Res Release" },
    { "capo", params::capo, "M-Capo" },
    { "pitchBend", params::pitchBend, "M-Pitch Bend" },
    { "vibratoWheel", params::vibratoWheel, "M-Vibrato" },
    { "strumToggle", params::strumToggle, "S-Strum Toggle" },
    { "strumTimeMode", params::strumTimeMode, "S-Strum T Mode" },
    { "strumTime", params::strumTime, "S-Strum Time" },
    { "strumAdsrSwitch", params::strumAdsrSwitch, "S-ADSR Switch" },
    { "bodyResonance", params::bodyResonance, "S-Body Response" },
    { "muteDepth", params::muteDepth, "S-Mute Depth" },
    { "strokeVolume", params::strokeVolume, "S-Stroke Vol" },
    { "humaniseStrumAll", params::humaniseStrumAll, "S-Hum ST All" },
    { "humaniseStrumEach", params::humaniseStrumEach, "S-Hum ST Each" },
    { "humaniseStrumVelocity", params::humaniseStrumVelocity, "S-Hum Strum Vel" },
    { "chordMode", params::chordMode, "S-Chord Mode" },
    { "chordBankTranspose", params::chordBankTranspose, "S-Transpose" },
    { "sequencerSync", params::sequencerSync, "S-SEQ Sync Tog" },
    { "sequencerSwing", params::sequencerSwing, "S-SEQ Swing" },
    { "sequencerQuantize", params::sequencerQuantize, "S-SEQ Quantize" },
    { "sequencerTimeSignature", params::sequencerTimeSignature, "S-SEQ Time Sig" },
    { "riffFeedback", params::riffFeedback, "R-Feedback" },
    { "riffMetronome", params::riffMetronome, "R-Metronome" },
    { "riffInsertVelocity", params::riffInsertVelocity, "R-Insert Vel" },
    { "riffSync", params::riffSync, "R-Sync Toggle" },
    { "riffTimeSignature", params::riffTimeSignature, "R-Time Sig" },
    { "riffQuantize", params::riffQuantize, "R-Quantize" },
    { "tabSync", params::tabSync, "T-Sync Toggle" },
    { "tabLoop", params::tabLoop, "T-Loop Toggle" },
    { "tabVelocityProportion", params::tabVelocityProportion, "T-Vel Prop" },
    { "tabVelocityHumanise", params::tabVelocityHumanise, "T-Vel Hum" },
    { "tabSwing", params::tabSwing, "T-Swing" },
    { "tabStrumTimeProportion", params::tabStrumTimeProportion, "T-Strum T Prop" },
    { "tabFixedByStrum", params::tabFixedByStrum, "T-Fixed by Strum" },
    { "fxBypassed", params::fxBypassed, "FX-Bypassed" },
    { "compressorToggle", params::compressorToggle, "FX-Comp-Toggle" },
    { "compressorAttack", params::compressorAttack, "FX-Comp-AttackTime" },
    { "compressorRelease", params::compressorRelease, "FX-Comp-ReleaseTime" },
    { "compressorSoftKnee", params::compressorSoftKnee, "FX-Comp-SoftKnee" },
    { "compressorThreshold", params::compressorThreshold, "FX-Comp-Thres" },
    { "compressorRatio", params::compressorRatio, "FX-Comp-Ratio" },
    { "compressorRms", params::compressorRms, "FX-Comp-RMSDetection" },
    { "compressorAutoGain", params::compressorAutoGain, "FX-Comp-AutoGain" },
    { "compressorAutoRelease", params::compressorAutoRelease, "FX-Comp-AutoRelease" },
    { "compressorMakeup", params::compressorMakeup, "FX-Comp-MakeupGain" },
    { "compressorDetectAttack", params::compressorDetectAttack, "FX-Comp-CFAttackTime" },
    { "compressorDetectRelease", params::compressorDetectRelease, "FX-Comp-CFReleaseTime" },
    { "eqToggle", params::eqToggle, "FX-EQ-Toggle" },
    { "eqMakeupGain", params::eqMakeupGain, "FX-EQ-MakeupGain" },
    { "eqFilterType1", params::eqFilterType1, "FX-EQ-FilterType1" },
    { "eqFrequency1", params::eqFrequency1, "FX-EQ-Freq1" },
    { "eqQ1", params::eqQ1, "FX-EQ-Q1" },
    { "eqGain1", params::eqGain1, "FX-EQ-Gain1" },
    { "eqOrder1", params::eqOrder1, "FX-EQ-Order1" },
    { "eqActivated1", params::eqActivated1, "FX-EQ-Activated1" },
    { "eqEnabled1", params::eqEnabled1, "FX-EQ-Enabled1" },
    { "eqUpperFrequency1", params::eqUpperFrequency1, "FX-EQ-Freq-Ex1" },
    { "delayToggle", params::delayToggle, "FX-Delay-Toggle" },
    { "delayGrid", params::delayGrid, "FX-Delay-Grid" },
    { "delayTempo", params::delayTempo, "FX-Delay-BPM" },
    { "delayTempoSync", params::delayTempoSync, "FX-Delay-BPMSync" },
    { "delaySend", params::delaySend, "FX-Delay-Send" },
    { "delayReverbSend", params::delayReverbSend, "FX-Delay-Send-Reverb" },
    { "delayActivated1", params::delayActivated1, "FX-Delay-Activated1" },
    { "delayEnabled1", params::delayEnabled1, "FX-Delay-Enabled1" },
    { "delayTime1", params::delayTime1, "FX-Delay-Time1" },
    { "delayFeedback1", params::delayFeedback1, "FX-Delay-Feedback1" },
    { "delayPan1", params::delayPan1, "FX-Delay-Pan1" },
    { "delayVolume1", params::delayVolume1, "FX-Delay-VolumeGain1" },
    { "delayHighCutOn1", params::delayHighCutOn1, "FX-Delay-Highcut-Enabled1" },
    { "delayLowCutOn1", params::delayLowCutOn1, "FX-Delay-Lowcut-Enabled1" },
    { "delayHighCut1", params::delayHighCut1, "FX-Delay-Highcut-Freq1" },
    { "delayLowCut1", params::delayLowCut1, "FX-Delay-Lowcut-Freq1" },
    { "reverbToggle", params::reverbToggle, "FX-Reverb-Toggle" },
    { "reverbBassOn", params::reverbBassOn, "FX-Reverb-BassGainEnabled" },
    { "reverbTrebleOn", params::reverbTrebleOn, "FX-Reverb-TrebleGainEnabled" },
    { "reverbImpulse", params::reverbImpulse, "FX-Reverb-IRType" },
    { "reverbSize", params::reverbSize, "FX-Reverb-Size" },
    { "reverbPreDelay", params::reverbPreDelay, "FX-Reverb-PreDelay" },
    { "reverbBass", params::reverbBass, "FX-Reverb-BassGain" },
    { "reverbTreble", params::reverbTreble, "FX-Reverb-TrebleGain" },
    { "reverbVolume", params::reverbVolume, "FX-Reverb-VolumeGain" },
    { "reverbSend", params::reverbSend, "FX-Reverb-Send" },
    { "bendMode", params::bendMode, "S-Bend Mode" },
    { "soundMode", params::soundMode, "Sound Mode" },
    { "stringTuner6", params::stringTuner6, "Str 6 Tuner" },
    { "openStringFirst", params::openStringFirst, "Open Str First" },
    { "holdPedal", params::holdPedal, "Hold Pedal Tog" },
    { "playMode", params::playMode, "Play Mode" },
    { "autoLegato", params::autoLegato, "Auto Legato" },
    { "strokeNoise", params::strokeNoise, "Strok Noise Tog" },
    { "bendRange", params::bendRange, "Bend Range" },
    { "polyBender", params::polyBender, "Poly Bender Tog" },
    { "modPitchRange", params::modPitchRange, "S-Mod Pitch Range" },
    { "modVolumeRange", params::modVolumeRange, "S-Mod Volume Range" },
    { "modTime", params::modTime, "S-Mod Time" },
    { "autoMod", params::autoMod, "S-Auto Mod Toggle" },
    { "cycleMode", params::cycleMode, "Cycle Mode Switch" },
    { "cyclePlus", params::cyclePlus, "Cycle Plus Tog" },
    { "capoLogic", params::capoLogic, "M-Capo Logic Switch" },
    { "sampleStartTime", params::sampleStartTime, "M-Start Time" },
    { "sampleAttackTime", params::sampleAttackTime, "M-Attack Time" },
    { "sampleDecayTime", params::sampleDecayTime, "M-Decay Time" },
    { "sampleSustain", params::sampleSustain, "M-Sustain DB" },
    { "sampleReleaseTime", params::sampleReleaseTime, "M-Release Time" },
    { "modStartTime", params::modStartTime, "S-Mod Start Time" },
    { "modAttackTime", params::modAttackTime, "S-Mod Attack Time" },
    { "modHoldTime", params::modHoldTime, "S-Mod Hold Time" },
    { "modDecayTime", params::modDecayTime, "S-Mod Decay Time" },
    { "modSustain", params::modSustain, "S-Mod Sustain" },
    { "hostParameterCount", params::hostParameterCount, "Num Host Params" },
    { "chordRoot1", params::chordRoot1, "S-Chord Root 1" },
    { "detectedChordRoot", params::detectedChordRoot, "S-Dt Chord R" },
    { "chordType1", params::chordType1, "S-Chord Type 1" },
    { "detectedChordType", params::detectedChordType, "S-Dt Chord T" },
    { "chordPosition1", params::chordPosition1, "S-Chord Pos 1" },
    { "detectedChordPosition", params::detectedChordPosition, "S-Dt Chord P" },
    { "detectedChordBass", params::detectedChordBass, "S-Dt Chord Bass" },
    { "detectedChordTreble", params::detectedChordTreble, "S-Dt Chord Treble" },
    { "chordIndex", params::chordIndex, "S-Chord Index" },
    { "chordPage", params::chordPage, "S-Chord Page" },
    { "patternIndex", params::patternIndex, "S-Pattern Index" },
    { "sequencerTempoMode", params::sequencerTempoMode, "S-TempoMode" },
    { "sequencerPlay", params::sequencerPlay, "S-SEQ Play Tog" },
    { "riffPlay", params::riffPlay, "R-Play Toggle" },
    { "riffFollowsHost", params::riffFollowsHost, "R-Sync Host Playback Toggle" },
    { "tabPlay", params::tabPlay, "T-Play Toggle" },
    { "tabFollowsHost", params::tabFollowsHost, "T-Playback Toggle" },
    { "tabTrack", params::tabTrack, "T-Track Index" },
    { "masterTune", params::masterTune, "Master Tune" },
    { "maxVoices", params::maxVoices, "Max Voices" },
    { "velocitySensitivity", params::velocitySensitivity, "Vel Sensitivity" },
    { "offVelocity", params::offVelocity, "Off Velocity" },
    { "autoOffVelocity", params::autoOffVelocity, "Auto Off Velocity" },
    { "openString6", params::openString6, "Open String 6" },
};

// A run is named by its first row and its length: its last row closes it.
const NamedRow runEnds[] = {
    { "eqFilterType1 + eqBands - 1", params::eqFilterType1 + params::eqBands - 1, "FX-EQ-FilterType8" },
    { "eqFrequency1 + eqBands - 1", params::eqFrequency1 + params::eqBands - 1, "FX-EQ-Freq8" },
    { "eqQ1 + eqBands - 1", params::eqQ1 + params::eqBands - 1, "FX-EQ-Q8" },
    { "eqGain1 + eqBands - 1", params::eqGain1 + params::eqBands - 1, "FX-EQ-Gain8" },
    { "eqOrder1 + eqBands - 1", params::eqOrder1 + params::eqBands - 1, "FX-EQ-Order8" },
    { "eqActivated1 + eqBands - 1", params::eqActivated1 + params::eqBands - 1, "FX-EQ-Activated8" },
    { "eqEnabled1 + eqBands - 1", params::eqEnabled1 + params::eqBands - 1, "FX-EQ-Enabled8" },
    { "eqUpperFrequency1 + eqBands - 1", params::eqUpperFrequency1 + params::eqBands - 1, "FX-EQ-Freq-Ex8" },
    { "delayActivated1 + delayTaps - 1", params::delayActivated1 + params::delayTaps - 1, "FX-Delay-Activated6" },
    { "delayEnabled1 + delayTaps - 1", params::delayEnabled1 + params::delayTaps - 1, "FX-Delay-Enabled6" },
    { "delayTime1 + delayTaps - 1", params::delayTime1 + params::delayTaps - 1, "FX-Delay-Time6" },
    { "delayFeedback1 + delayTaps - 1", params::delayFeedback1 + params::delayTaps - 1, "FX-Delay-Feedback6" },
    { "delayPan1 + delayTaps - 1", params::delayPan1 + params::delayTaps - 1, "FX-Delay-Pan6" },
    { "delayVolume1 + delayTaps - 1", params::delayVolume1 + params::delayTaps - 1, "FX-Delay-VolumeGain6" },
    { "delayHighCutOn1 + delayTaps - 1", params::delayHighCutOn1 + params::delayTaps - 1, "FX-Delay-HighcutEnabled6" },
    { "delayLowCutOn1 + delayTaps - 1", params::delayLowCutOn1 + params::delayTaps - 1, "FX-Delay-LowcutEnabled6" },
    { "delayHighCut1 + delayTaps - 1", params::delayHighCut1 + params::delayTaps - 1, "FX-Delay-HighcutFreq6" },
    { "delayLowCut1 + delayTaps - 1", params::delayLowCut1 + params::delayTaps - 1, "FX-Delay-LowcutFreq6" },
    { "stringTuner6 + stringTuners - 1", params::stringTuner6 + params::stringTuners - 1, "Str 1 Tuner" },
    { "chordRoot1 + chordSlots - 1", params::chordRoot1 + params::chordSlots - 1, "S-Chord Root 24" },
    { "chordType1 + chordSlots - 1", params::chordType1 + params::chordSlots - 1, "S-Chord Type 24" },
    { "chordPosition1 + chordSlots - 1", params::chordPosition1 + params::chordSlots - 1, "S-Chord Pos 24" },
    { "openString6 + openStrings - 1", params::openString6 + params::openStrings - 1, "Open String 1" },
    { "firstEffectRow", params::firstEffectRow, "FX-Bypassed" },
    { "lastEffectRow", params::lastEffectRow, "FX-Reverb-Send" },
};

// Walks the half-open range from begin up to, but not including, end, so an empty range passes. A
// wrong id is reported and the walk goes on, which shows every drifted name in one go. A number
// outside the table ends the walk at once, and the rows after it stay unchecked until that one is
// put right. The function must return void, because the ASSERT macros leave it with a plain
// return.
void expectRowsMatch (const NamedRow* begin, const NamedRow* end)
{
    const auto& table = getProductParameterTable();
    for (auto* row = begin; row != end; ++row)
    {
        // Both bounds must hold before the lookup below, which would otherwise read outside the
        // table. They have to be the fatal kind: EXPECT would report the problem and then carry on
        // into the bad access.
        ASSERT_GE (row->index, 0) << row->name;
        // The size is cast to int so that the comparison stays signed on both sides.
        ASSERT_LT (row->index, (int) table.size()) << row->name;
        // Wrapping the expected id in a juce::String makes this a comparison of text and not of
        // addresses. The message adds the number, which tells whether the constant slipped by one
        // row or points somewhere else entirely.
        EXPECT_EQ (table[(size_t) row->index].id, juce::String (row->id)) << row->name << " = " << row->index;
    }
}
} // namespace

// Catches a constant that is off by one as well as a row inserted into or removed from the table,
// since every later row then moves away from its name. In that second case many names fail
// together, and the first one reported lies nearest to the change.
TEST (ParameterIds, EveryNameIsTheRowOfItsHostId)
{
    // The bounds come from the array itself, so entries can be added without keeping a count.
    expectRowsMatch (std::begin (namedRows), std::end (namedRows));
}

// Together with the first rows in namedRows this pins both ends of a run, and so its length. With
// 24 chord slots starting at row 234 the last root is 234 + 24 - 1 = 257, which must be "S-Chord
// Root 24"; a length of 23 would land on the root of slot 23 and fail. Some delay ids are spelled
// differently for the first and the sixth tap, so an end cannot be made by swapping the digit.
TEST (ParameterIds, EveryRunEndsAtItsLastRow)
{
    expectRowsMatch (std::begin (runEnds), std::end (runEnds));
}

// Two names for one row could both pass the id check if the same id was written beside each, for
// instance after copying an entry. This test finds such pairs from the numbers alone. It leaves
// runEnds out, because firstEffectRow and lastEffectRow deliberately repeat rows that have their
// own names.
TEST (ParameterIds, NoTwoNamesShareARow)
{
    // Maps a row number to the first name that claimed it.
    std::map<int, const char*> seen;
    for (const auto& row : namedRows)
    {
        // emplace never overwrites: for a number already present it returns false together with
        // the existing entry. The iterator therefore leads to the earlier name, and the message
        // can give both. With three names on one row, the second and the third are each reported
        // against the first.
        const auto [it, inserted] = seen.emplace (row.index, row.name);
        EXPECT_TRUE (inserted) << row.name << " and " << it->second << " both name row " << row.index;
    }
}
