#pragma once

#include "engine/UpdateFlags.h"

/** The instrument's parameter numbers by name: each is the index of its row in the product
    table (VQGParameterTable.cpp), whose host id is given beside it. Saved projects and host
    automation store these numbers, so none of them may change; ParameterIdsTest checks each
    name against its row.

    A run of like rows (EQ bands, delay taps, chord slots, strings) is named by its first row
    and its length; `stringsDown` runs list the lowest string (6) first.
*/
namespace params
{
// Main page
constexpr int mic1Volume = 0;               ///< "M-Mic 1 Vol"
constexpr int mic2Volume = 1;               ///< "M-Mic 2 Vol"
constexpr int masterVolume = 2;             ///< "M-Master Vol"
constexpr int pan = 3;                      ///< "M-Pan"
constexpr int width = 4;                    ///< "M-Width"
constexpr int doublingWidth = 5;            ///< "M-Doubling Wid"
constexpr int doublingToggle = 6;           ///< "M-Doubling Tog"
constexpr int releaseGain = 7;              ///< "M-Rel Gain"
constexpr int fxSoundGain = 8;              ///< "M-Fx Gain"
constexpr int resonanceGain = 9;            ///< "M-Res Gain"
constexpr int fretAttackGain = 10;          ///< "M-FA Gain"
constexpr int fretReleaseGain = 11;         ///< "M-FR Gain"
constexpr int fretSound = 12;               ///< "M-Fret Sound"
constexpr int resonanceRelease = 13;        ///< "M-Res Release"
constexpr int capo = 14;                    ///< "M-Capo"
constexpr int pitchBend = 15;               ///< "M-Pitch Bend"
constexpr int vibratoWheel = 16;            ///< "M-Vibrato"

// Strummer
constexpr int strumToggle = 17;             ///< "S-Strum Toggle"
constexpr int strumTimeMode = 18;           ///< "S-Strum T Mode"
constexpr int strumTime = 19;               ///< "S-Strum Time"
constexpr int strumAdsrSwitch = 20;         ///< "S-ADSR Switch"
constexpr int bodyResonance = 21;           ///< "S-Body Response"
constexpr int muteDepth = 22;               ///< "S-Mute Depth"
constexpr int strokeVolume = 23;            ///< "S-Stroke Vol"
constexpr int humaniseStrumAll = 24;        ///< "S-Hum ST All"
constexpr int humaniseStrumEach = 25;       ///< "S-Hum ST Each"
constexpr int humaniseStrumVelocity = 26;   ///< "S-Hum Strum Vel"
constexpr int chordMode = 27;               ///< "S-Chord Mode"
constexpr int chordBankTranspose = 28;      ///< "S-Transpose"
constexpr int sequencerSync = 29;           ///< "S-SEQ Sync Tog"
constexpr int sequencerSwing = 30;          ///< "S-SEQ Swing"
constexpr int sequencerQuantize = 31;       ///< "S-SEQ Quantize"
constexpr int sequencerTimeSignature = 32;  ///< "S-SEQ Time Sig"

// Riffer
constexpr int riffFeedback = 33;            ///< "R-Feedback"
constexpr int riffMetronome = 34;           ///< "R-Metronome"
constexpr int riffInsertVelocity = 35;      ///< "R-Insert Vel"
constexpr int riffSync = 36;                ///< "R-Sync Toggle"
constexpr int riffTimeSignature = 37;       ///< "R-Time Sig"
constexpr int riffQuantize = 38;            ///< "R-Quantize"

// Tab player
constexpr int tabSync = 39;                 ///< "T-Sync Toggle"
constexpr int tabLoop = 40;                 ///< "T-Loop Toggle"
constexpr int tabVelocityProportion = 41;   ///< "T-Vel Prop"
constexpr int tabVelocityHumanise = 42;     ///< "T-Vel Hum"
constexpr int tabSwing = 43;                ///< "T-Swing"
constexpr int tabStrumTimeProportion = 44;  ///< "T-Strum T Prop"
constexpr int tabFixedByStrum = 45;         ///< "T-Fixed by Strum"

// Effects: rows 46..200 go to the effects module as they are
constexpr int firstEffectRow = 46;
constexpr int lastEffectRow = 200;
constexpr int fxBypassed = 46;              ///< "FX-Bypassed"
constexpr int compressorToggle = 47;        ///< "FX-Comp-Toggle"
constexpr int compressorAttack = 48;        ///< "FX-Comp-AttackTime"
constexpr int compressorRelease = 49;       ///< "FX-Comp-ReleaseTime"
constexpr int compressorSoftKnee = 50;      ///< "FX-Comp-SoftKnee"
constexpr int compressorThreshold = 51;     ///< "FX-Comp-Thres"
constexpr int compressorRatio = 52;         ///< "FX-Comp-Ratio"
constexpr int compressorRms = 53;           ///< "FX-Comp-RMSDetection"
constexpr int compressorAutoGain = 54;      ///< "FX-Comp-AutoGain"
constexpr int compressorAutoRelease = 55;   ///< "FX-Comp-AutoRelease"
constexpr int compressorMakeup = 56;        ///< "FX-Comp-MakeupGain"
constexpr int compressorDetectAttack = 57;  ///< "FX-Comp-CFAttackTime"
constexpr int compressorDetectRelease = 58; ///< "FX-Comp-CFReleaseTime"
constexpr int eqToggle = 59;                ///< "FX-EQ-Toggle"
constexpr int eqMakeupGain = 60;            ///< "FX-EQ-MakeupGain"
constexpr int eqBands = 8;
constexpr int eqFilterType1 = 61;           ///< "FX-EQ-FilterType1", bands 1..8
constexpr int eqFrequency1 = 69;            ///< "FX-EQ-Freq1"
constexpr int eqQ1 = 77;                    ///< "FX-EQ-Q1"
constexpr int eqGain1 = 85;                 ///< "FX-EQ-Gain1"
constexpr int eqOrder1 = 93;                ///< "FX-EQ-Order1"
constexpr int eqActivated1 = 101;           ///< "FX-EQ-Activated1"
constexpr int eqEnabled1 = 109;             ///< "FX-EQ-Enabled1"
constexpr int eqUpperFrequency1 = 117;      ///< "FX-EQ-Freq-Ex1"
constexpr int delayToggle = 125;            ///< "FX-Delay-Toggle"
constexpr int delayGrid = 126;              ///< "FX-Delay-Grid"
constexpr int delayTempo = 127;             ///< "FX-Delay-BPM"
constexpr int delayTempoSync = 128;         ///< "FX-Delay-BPMSync"
constexpr int delaySend = 129;              ///< "FX-Delay-Send"
constexpr int delayReverbSend = 130;        ///< "FX-Delay-Send-Reverb"
constexpr int delayTaps = 6;
constexpr int delayActivated1 = 131;        ///< "FX-Delay-Activated1", taps 1..6
constexpr int delayEnabled1 = 137;          ///< "FX-Delay-Enabled1"
constexpr int delayTime1 = 143;             ///< "FX-Delay-Time1"
constexpr int delayFeedback1 = 149;         ///< "FX-Delay-Feedback1"
constexpr int delayPan1 = 155;              ///< "FX-Delay-Pan1"
constexpr int delayVolume1 = 161;           ///< "FX-Delay-VolumeGain1"
constexpr int delayHighCutOn1 = 167;        ///< "FX-Delay-Highcut-Enabled1"
constexpr int delayLowCutOn1 = 173;         ///< "FX-Delay-Lowcut-Enabled1"
constexpr int delayHighCut1 = 179;          ///< "FX-Delay-Highcut-Freq1"
constexpr int delayLowCut1 = 185;           ///< "FX-Delay-Lowcut-Freq1"
constexpr int reverbToggle = 191;           ///< "FX-Reverb-Toggle"
constexpr int reverbBassOn = 192;           ///< "FX-Reverb-BassGainEnabled"
constexpr int reverbTrebleOn = 193;         ///< "FX-Reverb-TrebleGainEnabled"
constexpr int reverbImpulse = 194;          ///< "FX-Reverb-IRType"
constexpr int reverbSize = 195;             ///< "FX-Reverb-Size"
constexpr int reverbPreDelay = 196;         ///< "FX-Reverb-PreDelay"
constexpr int reverbBass = 197;             ///< "FX-Reverb-BassGain"
constexpr int reverbTreble = 198;           ///< "FX-Reverb-TrebleGain"
constexpr int reverbVolume = 199;           ///< "FX-Reverb-VolumeGain"
constexpr int reverbSend = 200;             ///< "FX-Reverb-Send"

// Playing
constexpr int bendMode = 201;               ///< "S-Bend Mode"
constexpr int soundMode = 202;              ///< "Sound Mode"
constexpr int stringTuner6 = 203;           ///< "Str 6 Tuner": 203..208, strings 6 down to 1
constexpr int stringTuners = 6;
constexpr int openStringFirst = 209;        ///< "Open Str First"
constexpr int holdPedal = 210;              ///< "Hold Pedal Tog"
constexpr int playMode = 211;               ///< "Play Mode"
constexpr int autoLegato = 212;             ///< "Auto Legato"
constexpr int strokeNoise = 213;            ///< "Strok Noise Tog"
constexpr int bendRange = 214;              ///< "Bend Range"
constexpr int polyBender = 215;             ///< "Poly Bender Tog"
constexpr int modPitchRange = 216;          ///< "S-Mod Pitch Range"
constexpr int modVolumeRange = 217;         ///< "S-Mod Volume Range"
constexpr int modTime = 218;                ///< "S-Mod Time"
constexpr int autoMod = 219;                ///< "S-Auto Mod Toggle"
constexpr int cycleMode = 220;              ///< "Cycle Mode Switch"
constexpr int cyclePlus = 221;              ///< "Cycle Plus Tog"
constexpr int capoLogic = 222;              ///< "M-Capo Logic Switch"
constexpr int sampleStartTime = 223;        ///< "M-Start Time"
constexpr int sampleAttackTime = 224;       ///< "M-Attack Time"
constexpr int sampleDecayTime = 225;        ///< "M-Decay Time"
constexpr int sampleSustain = 226;          ///< "M-Sustain DB"
constexpr int sampleReleaseTime = 227;      ///< "M-Release Time"
constexpr int modStartTime = 228;           ///< "S-Mod Start Time"
constexpr int modAttackTime = 229;          ///< "S-Mod Attack Time"
constexpr int modHoldTime = 230;            ///< "S-Mod Hold Time"
constexpr int modDecayTime = 231;           ///< "S-Mod Decay Time"
constexpr int modSustain = 232;             ///< "S-Mod Sustain"
constexpr int hostParameterCount = 233;     ///< "Num Host Params": a marker row, never a value

// Chord slots and the detected chord
constexpr int chordSlots = 24;
constexpr int chordRoot1 = 234;             ///< "S-Chord Root 1", slots 1..24
constexpr int detectedChordRoot = 258;      ///< "S-Dt Chord R"
constexpr int chordType1 = 259;             ///< "S-Chord Type 1"
constexpr int detectedChordType = 283;      ///< "S-Dt Chord T"
constexpr int chordPosition1 = 284;         ///< "S-Chord Pos 1"
constexpr int detectedChordPosition = 308;  ///< "S-Dt Chord P"
constexpr int detectedChordBass = 309;      ///< "S-Dt Chord Bass"
constexpr int detectedChordTreble = 310;    ///< "S-Dt Chord Treble"
constexpr int chordIndex = 311;             ///< "S-Chord Index"
constexpr int chordPage = 312;              ///< "S-Chord Page"
constexpr int patternIndex = 313;           ///< "S-Pattern Index"
constexpr int sequencerTempoMode = 314;     ///< "S-TempoMode"
constexpr int sequencerPlay = 315;          ///< "S-SEQ Play Tog"

// Play toggles and the system page
constexpr int riffPlay = 316;               ///< "R-Play Toggle"
constexpr int riffFollowsHost = 317;        ///< "R-Sync Host Playback Toggle"
constexpr int tabPlay = 318;                ///< "T-Play Toggle"
constexpr int tabFollowsHost = 319;         ///< "T-Playback Toggle"
constexpr int tabTrack = 320;               ///< "T-Track Index"
constexpr int masterTune = 321;             ///< "Master Tune"
constexpr int maxVoices = 322;              ///< "Max Voices"
constexpr int velocitySensitivity = 323;    ///< "Vel Sensitivity"
constexpr int offVelocity = 324;            ///< "Off Velocity"
constexpr int autoOffVelocity = 325;        ///< "Auto Off Velocity"
constexpr int openString6 = 326;            ///< "Open String 6": 326..331, strings 6 down to 1
constexpr int openStrings = 6;
} // namespace params
