/*
 * Builds the instrument's parameter table in memory, loads the view and MIDI options from the
 * settings store, and converts parameter values to and from state-document text. Construction goes
 * in stages: options, parameter objects, content folders and pattern slots, and last the name
 * lookup and change callbacks, so a callback finds the rest in place. After that, an edit travels
 * from a parameter's onChange to parameterChanged, while getParameterValue and the text functions
 * serve readers. Destruction writes back part of the options under the keys they were read from.
 */
#include "instrument/VQGParameterList.h"

#include "engine/VTSamplerEngine.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "parameters/VTPropertyV3.h"
#include "presets/VTPresetManagerSet.h"
#include "vocabulary/VocabularyTables.h"

#include <cmath>
#include <cstdio>

namespace
{
// The scalingFactor option holds a position in this list, not a percentage, so reordering the list
// changes what the number means to its users.
const int scalingFactors[] = { 50, 75, 100, 125, 150, 175, 200 };
const char* const keyboardSkins[] = { "Control Keys", "Seaboard Keys", "Dark Keys" };

// Bool rows that report -1 rather than 0 when off (the effects' switches).
bool offReadsMinusOne (int index)
{
    using namespace params;
    // Half-open range: `first` counts, `first + length` does not.
    auto inRun = [index] (int first, int length) { return index >= first && index < first + length; };
    return index == fxBypassed || index == compressorToggle || index == eqToggle || inRun (eqActivated1, eqBands)
        || inRun (eqEnabled1, eqBands) || index == delayToggle || index == delayTempoSync
        || inRun (delayActivated1, delayTaps) || inRun (delayEnabled1, delayTaps) || inRun (delayHighCutOn1, delayTaps)
        || inRun (delayLowCutOn1, delayTaps) || index == reverbToggle || index == reverbBassOn || index == reverbTrebleOn;
}

const juce::String section ("info");

// A missing key also comes back as text, so the callers' comparisons decide which default it gets.
juce::String readInfo (const char* key)
{
    return VTPropertyV3::getValue (section, LocalAppInfo::getInstance().getProductCode(), key).toString();
}

bool absent (const juce::String& text) { return text.contains ("NotFound"); }

/** Position of `text` in a list of names (exact comparison), or -1. */
template <size_t N>
int positionOf (const char* const (&names)[N], const juce::String& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == names[i])
            return (int) i;
    return -1;
}

/** A whole decimal number, or `fallback` when the text is not one. */
int readInteger (const juce::String& text, int fallback)
{
    const auto t = text.trim();
    // Accepts digits with an optional leading minus; "+5", "1.5" and "12px" all give the fallback.
    // The limit of ten characters includes the minus sign.
    if (t.isEmpty() || ! t.substring (t[0] == '-' ? 1 : 0).containsOnly ("0123456789") || t.length() > 10)
        return fallback;
    return t.getIntValue();
}

/** An integer option kept only inside its range; anything else gives the default. */
int readRangedInteger (const char* key, int lo, int hi, int fallback)
{
    const int v = readInteger (readInfo (key), fallback);
    // An out-of-range value is replaced by the default, not pulled to the nearest bound: a
    // riffCCHeight of 5000 becomes 160, not 4999.
    return (v >= lo && v <= hi) ? v : fallback;
}
} // namespace

VQGParameterList::VQGParameterList (VTInstrumentAPI* processorToUse, VTSamplerEngine* engineToUse,
                                    VTPluginController* controllerToUse)
    : VTParameterList (processorToUse, engineToUse),
      controller (controllerToUse)
{
    const auto& table = getProductParameterTable();
    // Sized before the creation loop, which passes this vector along with each table row. The last
    // loop of the constructor dereferences every entry unchecked, so by then no entry may still be
    // null.
    parameters.assign ((size_t) productParameterCount, nullptr);
    ownedParameters.reserve ((size_t) productParameterCount);
    chordNotesScratch.reserve (12);   // a full chord: rebuilt on the audio thread without allocating

    // Needs the engine pointer the base constructor received, because reading the MIDI export mode
    // already passes a setting to the engine.
    readOptions();

    userName = VTPropertyV3::getValue ("user", LocalAppInfo::getInstance().getProductCode(), "UserID").toString();
    // Without this check, the placeholder text of a missing key would be taken as the user's name.
    if (absent (userName))
        userName = {};

    for (const auto& def : table)
        ownedParameters.push_back (createParameterFromDef (def, parameters));

    auto& info = LocalAppInfo::getInstance();
    chordBankFolder = info.getChordBankFolder();
    strumPatternFolder = info.getStrumPatternFolder();
    chordBank.folder = chordBankFolder;

    // Labels the slots Default1 to Default8 and gives them a folder; no pattern file is opened
    // here.
    for (int i = 0; i < numPatternSlots; ++i)
    {
        auto& slot = strumPatternSlots[(size_t) i];
        slot.folder = strumPatternFolder;
        slot.name = "Default" + juce::String (i + 1);
        slot.saved = true;
        slot.author = "Veltrane Sound";
    }
    tabFilePath = info.getTabFolder() + juce::File::getSeparatorString() + "Welcome to Guitar Tab Player.gp";

    if (engine != nullptr)
        engine->setVelocityThresholds ({ 95, 63, 31 });

    for (const auto& [source, index] : factoryControllerAssignments)
        controllerMap[(size_t) source].store (index, std::memory_order_relaxed);

    for (int i = 0; i < productParameterCount; ++i)
    {
        auto* p = parameters[(size_t) i];
        // Should two rows share an id, the later index would win, since the assignment overwrites.
        nameToIndex[p->id] = i;
        p->owner = this;
        // Capturing `this` works because the list owns its parameters and cannot be copied, so the
        // callback does not outlive the object it points to.
        p->onChange = [this] (int index, float value) { parameterChanged (index, value); };
    }

    parameterCount = productParameterCount;
}

VQGParameterList::~VQGParameterList()
{
    writeOptions();
}

//==============================================================================
void VQGParameterList::readOptions()
{
    // These two helpers differ in their default: a missing or unknown text counts as on for the
    // first and off for the second. The match is exact, so "False" does not switch an option off.
    auto onUnlessFalse = [] (const char* key) { return readInfo (key) != "false"; };
    auto onWhenTrue = [] (const char* key) { return readInfo (key) == "true"; };

    dlgAlwaysOnTop = onUnlessFalse ("DlgAlwaysOnTop");
    // The stored key has the positive sense and the member the negative one, so a missing key
    // leaves animation enabled.
    animationDisabled = readInfo ("AnimationEnabled") == "false";
    tooltipsDisabled = readInfo ("TooltipEnabled") == "false";

    {
        const int skin = positionOf (keyboardSkins, readInfo ("KBSkin"));
        kbSkin = skin >= 0 ? skin : 1;
    }
    {
        // The fallback -1 matches no entry, so an unreadable or unlisted percentage keeps position
        // 2, which is 100. A stored "125" gives position 3.
        const int percent = readInteger (readInfo ("ScalingFactor"), -1);
        scalingFactor = 2;
        for (int i = 0; i < (int) std::size (scalingFactors); ++i)
            if (scalingFactors[i] == percent)
                scalingFactor = i;
    }

    riffInDark = onUnlessFalse ("riffInDark");

    {
        const auto mode = readInfo ("riffExportMode");
        // The yes/no key is consulted only when the mode key is missing; a stored mode name takes
        // precedence.
        if (mode == VTPropertyV3::keyNotFound)
            riffExportMode = readInfo ("riffDoesExportStrF") == "false" ? 0 : 1;
        else
            riffExportMode = vocabIndexOf (stringAssignmentModeNames, mode.toRawUTF8());
    }

    riffStayAtStop = readInfo ("riffAutoBackToStart") == "false" ? 1 : 0;
    riffInfoBarFeedbackEnabled = onWhenTrue ("riffInfoBarFeedbackEnabled");

    {
        const int disp = vocabIndexOf (riffNoteDisplayIds, readInfo ("riffNoteDisp").toRawUTF8());
        riffNoteDisp = disp >= 0 ? disp : 1;
    }

    riffFullsize = onWhenTrue ("riffFullsize");
    riffCCVisible = onWhenTrue ("riffCCVisible");
    riffRightPanelVisible = onWhenTrue ("riffRightPanelVisible");
    riffStringView = onWhenTrue ("riffStringView");
    riffNoteInStringColour = onWhenTrue ("riffNoteInStringColour");
    riffTopPanelVisible = onUnlessFalse ("riffTopPanelVisible");
    riffConnectNotesOfSameString = onUnlessFalse ("riffConnectNotesOfSameString");

    riffCCHeight = readRangedInteger ("riffCCHeight", 160, 4999, 160);
    riffTabHeight = readRangedInteger ("riffTabHeight", 222, 4999, 222);
    riffPianoHeight = readRangedInteger ("riffPianoHeight", 222, 4999, 308);
    riffPanelHeight = readRangedInteger ("riffPanelHeight", 748, 4999, 748);
    riffPanelWidth = readRangedInteger ("riffPanelWidth", 1280, 4999, 1280);

    {
        const auto text = readInfo ("riffRightPanelIndex");
        // Unlike the sizes above, this one is clamped: "7" gives 2, while unreadable text gives 1.
        riffRightPanelIndex = juce::jlimit (0, 2, readInteger (text, 1));
    }

    // From string 6 (element 0) down to string 1 (element 5).
    for (int element = 0; element < 6; ++element)
    {
        const int stringNumber = 6 - element;
        const juce::String key = "midiGuitarChannel" + juce::String (stringNumber);
        const int channel = readInteger (readInfo (key.toRawUTF8()), 0);
        // Stored channels count from 1, the array from 0: "3" for string 6 puts 2 in element 0. A
        // missing or invalid channel falls back to the string's own number, so string 6 gets 5.
        midiGuitarChannels[(size_t) element] = (channel >= 1 && channel <= 16) ? channel - 1 : stringNumber - 1;
    }

    // Goes through the setter so that both flags and the engine agree; any text but "channel"
    // selects string assignment.
    setStringAssignmentExport (readInfo ("midiExportMode") != "channel");
    midiGuitarMode = onWhenTrue ("midiGuitarMode");
    midiOut = onWhenTrue ("midiOut");
}

void VQGParameterList::writeOptions() const
{
    const auto store = LocalAppInfo::getInstance().getProductCode();
    // readOptions compares against exactly these two words, so the spelling must match on both
    // sides.
    auto writeBool = [&] (const char* key, bool v) { VTPropertyV3::setValue (section, store, key, v ? "true" : "false"); };
    auto writeInt = [&] (const char* key, int v) { VTPropertyV3::setValue (section, store, key, juce::String (v)); };

    writeBool ("riffFullsize", riffFullsize);
    writeBool ("riffCCVisible", riffCCVisible);
    writeBool ("riffRightPanelVisible", riffRightPanelVisible);
    writeBool ("riffTopPanelVisible", riffTopPanelVisible);
    writeBool ("riffStringView", riffStringView);
    writeBool ("riffConnectNotesOfSameString", riffConnectNotesOfSameString);
    writeBool ("riffNoteInStringColour", riffNoteInStringColour);
    writeInt ("riffCCHeight", riffCCHeight);
    writeInt ("riffTabHeight", riffTabHeight);
    writeInt ("riffPianoHeight", riffPianoHeight);
    writeInt ("riffPanelHeight", riffPanelHeight);
    writeInt ("riffPanelWidth", riffPanelWidth);
    writeInt ("riffRightPanelIndex", riffRightPanelIndex);
}

void VQGParameterList::setStringAssignmentExport (bool on)
{
    stringAssignmentExport = on;
    // getMidiExportMode looks at this flag alone, so the two flags must change together.
    midiExportChannelMode = ! on;
    // The engine echoes live notes on the strings' channels only in the by-channel mode.
    if (engine != nullptr)
        engine->setMidiGuitarMode (! on);
}

void VQGParameterList::setMidiExportMode (int index)
{
    // Any index other than 0, negative ones included, selects string assignment.
    setStringAssignmentExport (index != 0);
}

//==============================================================================
float VQGParameterList::getParameterValue (int index)
{
    if (index == params::hostParameterCount)
        return 0.0f;

    auto* p = getParameter (index);
    if (p == nullptr)
        return 0.0f;

    // The kind check is what makes the static_cast valid. An off compressorToggle reports -1; an
    // off bool row outside the effects' list reports 0.
    if (p->isBoolKind())
        return static_cast<VTParamBool*> (p)->getValue() ? 1.0f : (offReadsMinusOne (index) ? -1.0f : 0.0f);

    return p->getValueAsFloat();
}

int VQGParameterList::indexOfName (const juce::String& name) const
{
    auto it = nameToIndex.find (name);
    return it != nameToIndex.end() ? it->second : -1;
}

const juce::StringArray& VQGParameterList::getSoundModeNames()
{
    // The order is the parameter's numeric value: 0 is "Mono", 3 is "AB". Both state-text
    // functions depend on it.
    static const juce::StringArray names { "Mono", "MS1", "MS2", "AB" };
    return names;
}

juce::String VQGParameterList::formatStateValue (int index, float value) const
{
    if (index == params::soundMode)
    {
        // NaN is replaced first because converting it to int is undefined. Fractions are cut off,
        // so 2.9 gives "MS2", and 7 is limited to "AB".
        const int position = juce::jlimit (0, 3, (int) (std::isnan (value) ? 0.0f : value));
        return getSoundModeNames()[position];
    }

    // Nine significant digits read back as the same float.
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    return juce::String (text);
}

float VQGParameterList::parseStateValue (const juce::XmlElement& element, int index) const
{
    const auto text = element.getStringAttribute ("Value");

    if (index == params::soundMode)
    {
        // Any letter marks the text as a name, so "MS1" is looked up despite its digit. The lookup
        // is case-sensitive, and an unknown name gives 0, "Mono".
        if (text.containsAnyOf ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            return (float) juce::jmax (0, getSoundModeNames().indexOf (text));

        // Bare numbers are not positions in the name list: "0" means position 2, and "3" gives 0.
        // This is why formatStateValue must write the name for this row.
        const float number = text.getFloatValue();
        if (number == 1.0f) return 0.0f; // "Mono"
        if (number == 0.0f) return 2.0f; // "MS2"
        return 0.0f;
    }

    return text.getFloatValue();
}

VTPresetManager* VQGParameterList::presetManagerForKind (int kind, const juce::String& partId) const
{
    return presetManagers != nullptr ? presetManagers->forKind (kind, partId) : nullptr;
}
