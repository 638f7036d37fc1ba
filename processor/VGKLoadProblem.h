#pragma once

#include <juce_core/juce_core.h>

/** Why an instance has no samples, or cannot sound at the host's rate, in the words a
    musician reads: the key of the message in the translation files ("SettingsFileLostError",
    "SettingsFileReadError", "LoadSamplesFailed", "SampleRateUnsupported") and the file,
    folder or rate concerned. A silent instrument then always
    says why: the processor keeps the problem of its last load for the editor, and reports it
    once to standard error, which hosts show in their log or console.

    Built by the loader thread; a copy is read by any thread under the processor's lock.
    Nothing here runs on the audio thread.
*/
struct VGKLoadProblem
{
    juce::String key;             // empty: the last load succeeded (or none has ended yet)
    juce::String detail;          // the file or folder concerned, in plain English words
    juce::String detailKey;       // the detail's own translation key ("LoadDetail...")
    juce::StringArray detailArgs; // the paths and names that fill its %1, %2, %3

    bool exists() const noexcept { return key.isNotEmpty(); }

    /** A problem whose English detail is the detail key's English text filled with args. */
    static VGKLoadProblem make (const juce::String& key, const juce::String& detailKey,
                                const juce::StringArray& args);

    /** The message in the interface language (English when no translation is installed),
        followed by the detail; empty when there is no problem. */
    juce::String message() const;

    /** The detail in the interface language, English when no translation supplies it. */
    juce::String translatedDetail() const;

    /** What the editor's red banner says: the translated "LoadSamplesFailed" sentence (a
        rate problem's own sentence) and, on a line of its own, the translated detail. Never a translation key, and the
        sentence once (the settings problems' own sentences would only repeat it). */
    juce::String bannerText() const;

    /** The translation of key, or its English text when the installed translation (or the
        lack of one) leaves the key itself. */
    static juce::String translatedText (const juce::String& key);

    /** The sample folder the settings text names. A relative folder is taken from the
        Documents folder (so the settings of a library kept inside it survive moving it);
        an absolute one, and the settings store's "...NotFound" answers, stay as they are. */
    static juce::String resolveInstrumentFolder (const juce::String& settingText);

    /** What went wrong in a load: settingText is what the settings gave for the sample
        folder, folder the resolved folder, databaseFile the main instrument's database,
        status the sum of the load status codes (0: loaded). */
    static VGKLoadProblem diagnose (const juce::String& settingText, const juce::String& folder,
                                    const juce::String& databaseFile, int status);

    /** The rates the instrument plays at: every rate an audio device offers. A host that
        asks for another gets silence and this problem, never a render that takes seconds
        per block (a 1 Hz rate would make the engine render 44100 frames for each one). */
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;

    static bool isPlayableSampleRate (double rate) noexcept
    {
        return rate >= lowestSampleRate && rate <= highestSampleRate;   // false for NaN
    }

    /** The problem of a host rate outside the playable ones. */
    static VGKLoadProblem unsupportedSampleRate (double rate);

    /** Writes "VGK3: " and the message to standard error, once per process for each
        distinct message (many instances, or a retry, do not repeat it). Loader thread. */
    static void reportOnce (const VGKLoadProblem& problem);

    /** The English text of a key when no translation file supplies one. */
    static juce::String englishText (const juce::String& key);
};
