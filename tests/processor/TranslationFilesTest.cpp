// The shipped translation files: each one reads cleanly line by line, names every key once,
// all three name the same keys, and the keys of every page have real words behind them.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <vector>

namespace
{
// The first entry is the reference that AllLanguagesNameTheSameKeys compares the others with, and
// the English name is matched literally in EveryPageShowsWordsNotKeys.
const char* const languageFiles[] = { "Translation_EN.txt", "Translation_FR.txt", "Translation_CN.txt" };

// Resolved from the source directory given at compile time, so the result does not depend on the
// working directory. getSiblingFile() steps out of the test directory to the resources folder
// beside it.
juce::File translationFolder()
{
    return juce::File (VGK_TEST_SOURCE_DIR).getSiblingFile ("resources").getChildFile ("translations");
}

// One key and its text as written in the file, without the outer quotes. The line number counts
// from 1, as editors show it.
struct Entry
{
    juce::String key, text;
    int line = 0;
};

// A bad line adds an error and parsing goes on, so one run reports each bad line of a file.
// Repeated keys are all kept in entries; finding them is left to the caller.
struct ParsedFile
{
    std::vector<Entry> entries;
    juce::StringArray errors;
};

/** Reads a quoted text starting at `pos` (the opening quote); backslash escapes are kept as
    written, the way the framework's reader takes them. Returns the index after the closing
    quote, or -1 when the text is not closed. */
int readQuoted (const juce::String& line, int pos, juce::String& out)
{
    // pos may equal the length when nothing follows the "=". JUCE's String gives the terminating
    // zero there, which is not a quote, so the text counts as not closed.
    if (line[pos] != '"')
        return -1;
    for (int i = pos + 1; i < line.length(); ++i)
    {
        if (line[i] == '\\')
        {
            // Steps over the escaped character, so \" does not end the text. A backslash at the
            // very end of the line runs the index past the length, and the text is reported as not
            // closed.
            ++i;
            continue;
        }
        if (line[i] == '"')
        {
            // out is written only when the closing quote is found; on failure it keeps its old
            // value.
            out = line.substring (pos + 1, i);
            return i + 1;
        }
    }
    return -1;
}

// Returns the line length when nothing but blanks remain, which the parser uses to tell that a
// line is finished.
int skipBlanks (const juce::String& line, int pos)
{
    while (pos < line.length() && juce::CharacterFunctions::isWhitespace (line[pos]))
        ++pos;
    return pos;
}

/** A stricter reader than the framework's: a line is blank, a "#" comment, the "language:" or
    "countries:" header, or exactly "key" = "text" with both texts non-empty. Anything else is
    an error, so a stray quote cannot silently drop or merge entries. */
ParsedFile parseTranslationFile (const juce::File& file)
{
    ParsedFile parsed;
    juce::StringArray lines;
    // A file that does not exist reads as an empty string and gives neither entries nor errors, so
    // callers cannot take an empty error list as proof that the file was there.
    lines.addLines (file.loadFileAsString());

    for (int n = 0; n < lines.size(); ++n)
    {
        // Trimmed first, so indented lines are accepted and the positions below count from the
        // first visible character.
        const auto line = lines[n].trim();
        const auto where = file.getFileName() + ":" + juce::String (n + 1) + ": ";
        if (line.isEmpty() || line.startsWithChar ('#') || line.startsWith ("language:") || line.startsWith ("countries:"))
            continue;

        Entry entry;
        entry.line = n + 1;
        int pos = readQuoted (line, 0, entry.key);
        // A successful read returns at least 2, the index after an empty pair of quotes, so a
        // positive value means the key was closed.
        if (pos > 0)
        {
            pos = skipBlanks (line, pos);
            // For "Main" = "Main" the key ends at 6, the "=" is found at 7, the text starts at 9
            // and reading returns 15, the length of the line. Any other character in place of the
            // "=" gives -1.
            pos = line[pos] == '=' ? readQuoted (line, skipBlanks (line, pos + 1), entry.text) : -1;
        }
        // The negative case is tested first, so skipBlanks() is not called with -1. The second
        // half refuses lines with something left after the closing quote.
        if (pos < 0 || skipBlanks (line, pos) != line.length())
            parsed.errors.add (where + "not of the form \"key\" = \"text\": " + line);
        else if (entry.key.isEmpty() || entry.text.trim().isEmpty())
            parsed.errors.add (where + "empty key or text: " + line);
        else
            parsed.entries.push_back (entry);
    }
    return parsed;
}
} // namespace

TEST (TranslationFiles, EachFileParsesWithEveryKeyOnce)
{
    for (const auto* name : languageFiles)
    {
        const auto file = translationFolder().getChildFile (name);
        // Has to stop the test here, because a missing file would parse without errors.
        ASSERT_TRUE (file.existsAsFile()) << name;
        const auto parsed = parseTranslationFile (file);
        EXPECT_TRUE (parsed.errors.isEmpty()) << parsed.errors.joinIntoString ("\n");
        // A floor on the count, so a file that was emptied or cut short does not pass merely for
        // having no bad lines.
        EXPECT_GT (parsed.entries.size(), 300u) << name;

        std::map<juce::String, int> firstLine;
        for (const auto& e : parsed.entries)
        {
            // emplace() leaves an existing entry alone, so for a repeated key it->second is still
            // the line where the key first appeared.
            const auto [it, added] = firstLine.emplace (e.key, e.line);
            EXPECT_TRUE (added) << name << ": \"" << e.key << "\" on line " << e.line << " repeats line " << it->second;
        }

        // The framework's own reader must see exactly the entries this one sees.
        const juce::LocalisedStrings framework (file, false);
        // Compared with the number of different keys, since the framework keeps one text per key.
        // The false given above makes its keys case-sensitive, as they are in this map. The sizes
        // are compared, not the texts.
        EXPECT_EQ (framework.getMappings().size(), (int) firstLine.size()) << name;
    }
}

// Compares each later file with the first in both directions. When the first holds the same keys
// as every other file, the others also agree among themselves, so no further pairs are needed.
TEST (TranslationFiles, AllLanguagesNameTheSameKeys)
{
    std::vector<std::set<juce::String>> keySets;
    for (const auto* name : languageFiles)
    {
        std::set<juce::String> keys;
        for (const auto& e : parseTranslationFile (translationFolder().getChildFile (name)).entries)
            keys.insert (e.key);
        keySets.push_back (std::move (keys));
    }

    for (size_t other = 1; other < keySets.size(); ++other)
    {
        // Finds keys the other file lacks; the loop after it finds keys that only the other file
        // has.
        for (const auto& key : keySets[0])
            EXPECT_EQ (keySets[other].count (key), 1u) << languageFiles[other] << " lacks \"" << key << "\"";
        for (const auto& key : keySets[other])
            EXPECT_EQ (keySets[0].count (key), 1u) << languageFiles[0] << " lacks \"" << key << "\" of " << languageFiles[other];
    }
}

// JUCE returns the key itself when a text is missing, so a page would show a raw key instead of
// failing. This test therefore asks for a text that differs from the key. The page names are used
// in the failure messages.
TEST (TranslationFiles, EveryPageShowsWordsNotKeys)
{
    // A few keys of each page, as the pages pass them to translate(): tooltips, captions,
    // menu items, accessibility titles and keys built from a base and a number.
    const std::map<juce::String, juce::StringArray> keysByPage {
        { "editor shell", { "Main", "Riffer", "Strummer", "Tab", "FX", "Settings", "Editor", "LibFinger", "DB",
                            "LoadSamplesFailed" } },
        { "main page", { "SusC", "SGC", "Middle", "PAN", "DoublingWidth", "FSR", "ResTime", "ManualVibratoWheel",
                         "PlayingModeSwitchC", "octaveMode", "MicModeC_Acoustic", "abMode", "CapoLogicModeC", "tuner" } },
        { "keyboard", { "StringForce6C", "CapoForceC", "HitRimC", "PolyRepeater1C", "StrumChord1", "StrumChord24",
                        "StrumPlaySEQ8", "ArpStr6", "StrumUSMute", "StrumTimeC", "ChordModeC" } },
        { "strummer", { "Sequencer", "Chord Detection", "StrumTimeModeC", "BodyResC", "HumStrumVelC", "TransposeC",
                        "ChordUnsavedWarning", "SeqIconC1", "SeqIconC14", "PatternSwitchC1", "PatternSwitchC8", "SeqSwingC",
                        "HostBpmC", "IncompatibleTsAndQuantize", "__strumSlotSelect", "__strumSlotRoot",
                        "__strumSlotType", "__strumSlotPos" } },
        { "note label", { "__notePosition", "__tunerPosition" } },
        { "effects", { "Compressor", "EQ", "Echo", "Reverb", "Bypass", "ManuGain", "EQFreqEx", "EQFreqLf", "EQQ",
                       "EQRemove", "LCF", "BPF", "EQLoad", "CompLoad", "AutoRel", "PeakRms", "GainMeter", "Threshold" } },
        { "settings", { "System", "MIDI", "__masterTune", "PolyBendC", "VelLayThresC", "CycleX3C", "DisableGLC", "CopyRightAt",
                        "EnvHold" } },
        { "sample editor", { "Fret", "VelLayer", "Cycle", "Tune", "Gain", "TableArtFilter", "EditUnsavedWarning" } },
        { "tab", { "TabLoad", "TabSwing", "TabConvert2Strum", "Pattern 8", "Failed2OpenTab" } },
        { "controller lanes", { "__controllerLane", "__riffCCPresets", "__riffCCStair", "__riffCCCurve" } },
        { "riff editor", { "__pianoRollMap", "__stringMapHelp", "__RiffCutWin", "__RiffStrumRefresh", "__RiffSel",
                           "__RiffExportAudioWin", "__RiffFxHR", "__strumMute1", "__RiffLegatoHP", "__riffUntitledName" } },
        { "riff midi tools", { "__RiffRootNote", "__RiffScale", "__RiffNoteNumber", "__RiffStyle", "__RiffVelVar",
                               "__riffTimeSwing", "__riffGen", "__riffTimeStretch", "Swing", "__RiffQuanSwing",
                               "__RiffMidiHum", "__RiffGridSwing" } },
        { "riff right pane", { "__riffHistBtn", "__riffMidiBtn", "__riffOptBtn", "Export", "NoteDisp", "Metronome",
                               "MetronomeVel", "CursorMode", "FeedbackOfInfoBar", "riffMoveToStart", "riffStayAtCurrent",
                               "Yes", "No" } },
        { "preset windows", { "PresetSave", "PSBPMLbl", "SearchLbl", "LMTime", "RiffTS", "__expandOrCollapse", "MIDI CC",
                              "Controller", "__cpcMidiLearn", "__filterAll", "__presetRootFolder",
                              "__saveFileAs" } },
    };

    // Keys that are already the English words: only the other languages must differ.
    const juce::StringArray plainEnglishKeys { "Main", "Riffer", "Strummer", "Tab", "Settings", "System", "Sequencer",
                                               "Chord Detection", "Compressor", "Echo", "Reverb", "MIDI", "Fret",
                                               "Cycle", "Tune", "Gain", "Pattern 8", "MIDI CC", "Threshold", "Yes", "No" };

    for (const auto* name : languageFiles)
    {
        std::map<juce::String, juce::String> texts;
        for (const auto& e : parseTranslationFile (translationFolder().getChildFile (name)).entries)
            texts[e.key] = e.text;

        for (const auto& [page, keys] : keysByPage)
        {
            for (const auto& key : keys)
            {
                const auto found = texts.find (key);
                // An ASSERT, because found is dereferenced just below and must not be the end of
                // the map.
                ASSERT_NE (found, texts.end()) << name << ", " << page << ": no text for \"" << key << "\"";
                EXPECT_TRUE (found->second.trim().isNotEmpty()) << name << " " << key;
                // "Yes" may stay "Yes" in the English file but has to change in the other two. A
                // key outside the plain list, such as "EQ", needs a different text in English as
                // well.
                const bool englishWordKey = juce::String (name) == "Translation_EN.txt" && plainEnglishKeys.contains (key);
                if (! englishWordKey)
                {
                    EXPECT_NE (found->second, key) << name << ", " << page << ": \"" << key << "\" shows the key itself";
                }
            }
        }
    }
}
