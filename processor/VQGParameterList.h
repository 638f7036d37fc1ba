#pragma once

#include "processor/VQGParameterTable.h"
#include "processor/VTParameterList.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class VTPluginController;

/** The instrument's concrete parameter list: the 332 product parameters of the table in
    VQGParameterTable.cpp, the name lookup the state document uses, the view and MIDI
    options read from the settings store, and the working state the pages, the control
    module and the state document share.

    This class stores values; the side effects of a change (engine, control module,
    effects, players) are the dispatch's, which overrides `parameterChanged`.

    Threads: construction and destruction on the message thread (they read and write the
    settings store). `getParameter`, `getParameterValue`, the set operations of the base and
    `parameterChanged` may run on any thread, the audio thread included: no lock, allocation
    or I/O. The option members are written on the message thread and read elsewhere as plain
    values.
*/
class VQGParameterList : public VTParameterList
{
public:
    VQGParameterList (VTPluginExtAPI* processor = nullptr, VTSamplerEngine* engine = nullptr,
                      VTPluginController* controller = nullptr);

    /** Writes the riff-view options back to settings section "info". */
    ~VQGParameterList() override;

    /** Stores a value (clamped to the row's range). Indices outside 0..331, and 233, do
        nothing. Any thread. */
    void parameterChanged (int index, float value) override;

    /** Float rows: the value; int rows: the integer; bool rows: 1 when on, and when off -1
        for the effects' switches listed in the dispatch, 0 for the others; 233 and indices
        outside 0..331: 0. Any thread. */
    float getParameterValue (int index) override;

    //==============================================================================
    /** The state-document "Value" text of one parameter: the sound mode name for 202, the
        decimal text of the value otherwise. */
    juce::String formatStateValue (int index, float value) const;

    /** Reads the "Value" attribute of a state-document "Parameter" element. 202 accepts a
        sound mode name, or the old numbers 1 ("Mono") and 0 ("MS2"). */
    float parseStateValue (const juce::XmlElement& element, int index) const;

    /** Sets the string-assignment export flag and the channel flag to its opposite. */
    void setStringAssignmentExport (bool on);

    /** The index of a host id, or -1. */
    int indexOfName (const juce::String& name) const;

    /** The sound mode names of parameter 202. */
    static const juce::StringArray& getSoundModeNames();

    //==============================================================================
    struct NameHash { size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); } };
    std::unordered_map<juce::String, int, NameHash> nameToIndex;

    /** Smoothed like float parameters; parameter 3 drives them. */
    VTParamFloat panGainLeft, panGainRight;

    struct FretState
    {
        bool sounding = false;
        int index = -1;
    };
    std::array<std::array<FretState, 21>, 6> fretStateTable {};

    juce::String editorPageName { "main" };
    juce::String chordBankFolder, strumPatternFolder, riffPath, tabFilePath, tuningFilePath;
    int riffMetronomeSound = 0;
    int riffMetronomeVel = 100;

    VTPluginController* controller = nullptr;

    // View and MIDI options of settings section "info", named after their keys.
    bool dlgAlwaysOnTop = true;
    bool animationDisabled = false;
    bool tooltipsDisabled = false;
    int kbSkin = 1;
    int scalingFactor = 2;
    bool riffInDark = true;
    int riffExportMode = -1;
    int riffStayAtStop = 0;
    bool riffInfoBarFeedbackEnabled = false;
    int riffNoteDisp = 1;
    bool riffFullsize = false, riffCCVisible = false, riffRightPanelVisible = false,
         riffStringView = false, riffNoteInStringColour = false;
    bool riffTopPanelVisible = true, riffConnectNotesOfSameString = true;
    int riffCCHeight = 160, riffTabHeight = 222, riffPianoHeight = 308, riffPanelHeight = 748,
        riffPanelWidth = 1280, riffRightPanelIndex = 1;
    /** Per-string MIDI output channels (0-based), element 0 for string 6 (lowest). */
    std::array<int, 6> midiGuitarChannels { 5, 4, 3, 2, 1, 0 };
    bool midiExportChannelMode = false;
    bool stringAssignmentExport = true;
    bool midiGuitarMode = false;
    bool midiOut = false;

    /** The factory MIDI assignments: MIDI source index (3 pitch bend, 4 + n controller n)
        -> parameter index. */
    static constexpr std::array<std::pair<int, int>, 7> factoryControllerAssignments {
        { { 3, 15 }, { 5, 16 }, { 6, 10 }, { 11, 2 }, { 14, 3 }, { 68, 210 }, { 76, 13 } }
    };

private:
    void readOptions();
    void writeOptions() const;

    std::vector<std::unique_ptr<VTParam>> ownedParameters;

    JUCE_DECLARE_NON_COPYABLE (VQGParameterList)
};
