/*
 * Turns a failed load or an unplayable host rate into translation keys and arguments, so that the
 * wording can be chosen when it is shown. diagnose and unsupportedSampleRate pick the keys and
 * build the problem through make. message and bannerText look the keys up again, fall back to the
 * English table and fill the numbered placeholders. reportOnce works on the finished message and
 * shares one set of texts, guarded by a mutex, across the process.
 */
#include "processor/VGKLoadProblem.h"

#include "platform/UserDocumentsFolder.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"

#include <cmath>
#include <iostream>
#include <mutex>
#include <set>

juce::String VGKLoadProblem::englishText (const juce::String& key)
{
    // The same texts as the English translation file, for when none is installed.
    if (key == "SettingsFileLostError")
        return "The settings file could not be found.";
    if (key == "SettingsFileReadError")
        return "The settings file could not be read.";
    if (key == "LoadSamplesFailed")
        return "The samples could not be loaded. Please check the sample folder in the settings.";
    if (key == "LoadDetailSettingsMissing")
        return "%1 is missing: no sample folder is set";
    if (key == "LoadDetailSettingsNoFolder")
        return "%1 names no sample folder (\"%2\")";
    if (key == "LoadDetailFolderMissing")
        return "the sample folder \"%1\" does not exist";
    if (key == "LoadDetailNoDatabase")
        return "the sample folder \"%1\" holds no %2";
    if (key == "LoadDetailDamaged")
        return "%1 in \"%2\" or its sample files are damaged (status %3)";
    if (key == "SampleRateUnsupported")
        return "The instrument cannot play at this sample rate. Please choose another rate in the host's audio settings.";
    if (key == "LoadDetailSampleRate")
        return "the host asks for %1 Hz; the instrument plays at %2 Hz to %3 Hz";
    // An unknown key comes back unchanged, so a forgotten entry shows up as its key and not as an
    // empty text.
    return key;
}

namespace
{
juce::String fill (juce::String text, const juce::StringArray& args)
{
    // From the last placeholder down, so "%1" never eats the start of a "%10".
    for (int i = args.size(); --i >= 0;)
        text = text.replace ("%" + juce::String (i + 1), args[i]);
    return text;
}
}

VGKLoadProblem VGKLoadProblem::make (const juce::String& key, const juce::String& detailKey,
                                     const juce::StringArray& args)
{
    // The detail is filled in English now, while its key and arguments are kept so that
    // translatedDetail can fill another language's text with the same values.
    return { key, fill (englishText (detailKey), args), detailKey, args };
}

juce::String VGKLoadProblem::translatedText (const juce::String& key)
{
    const auto text = juce::translate (key);
    // juce::translate hands back its input when it finds no translation, so an equal text means a
    // miss and the English table answers.
    return text == key ? englishText (key) : text;
}

juce::String VGKLoadProblem::translatedDetail() const
{
    // A problem without a detail key has nothing to translate and shows its plain detail.
    return detailKey.isEmpty() ? detail : fill (translatedText (detailKey), detailArgs);
}

juce::String VGKLoadProblem::message() const
{
    if (! exists())
        return {};

    const auto text = translatedText (key);
    const auto what = translatedDetail();
    return what.isEmpty() ? text : text + " (" + what + ")";
}

// Unlike message, this does not test exists: an empty problem would still give the samples
// sentence, so ask only when there is a problem.
juce::String VGKLoadProblem::bannerText() const
{
    // A rate the instrument cannot play is no problem of the samples: it says so itself.
    const auto text = translatedText (key == "SampleRateUnsupported" ? key : juce::String ("LoadSamplesFailed"));
    const auto what = translatedDetail();
    return what.isEmpty() ? text : text + "\n" + what;
}

juce::String VGKLoadProblem::resolveInstrumentFolder (const juce::String& settingText)
{
    // The settings store's "absent" answers must leave here untouched; joined to the Documents
    // folder they would look like a real path.
    if (settingText.isEmpty() || VTPropertyV3::isAbsent (settingText) || juce::File::isAbsolutePath (settingText))
        return settingText;

    const auto documents = vgk::platform::getUserDocumentsFolder();
    // With no Documents folder there is nothing to resolve against, so the text stays relative,
    // and diagnose then treats it as a missing folder.
    if (documents.isEmpty())
        return settingText;
    return juce::File (documents).getChildFile (settingText).getFullPathName();
}

VGKLoadProblem VGKLoadProblem::diagnose (const juce::String& settingText, const juce::String& folder,
                                         const juce::String& databaseFile, int status)
{
    const auto settingsFile = VTPropertyV3::getSettingsFile ("inst", LocalAppInfo::getInstance().getProductCode());
    const auto key = LocalAppInfo::getInstance().getInstrumentDirKey();

    // "FileNotFound" also contains "NotFound", so the narrower test has to come first. Both come
    // before the status test, so a settings problem is reported even when status is 0.
    if (settingText.contains ("FileNotFound"))
        return make ("SettingsFileLostError", "LoadDetailSettingsMissing", { settingsFile.getFullPathName() });
    if (settingText.contains ("NotFound"))
        return make ("SettingsFileReadError", "LoadDetailSettingsNoFolder", { settingsFile.getFullPathName(), key });
    if (status == 0)
        return {};

    // juce::File expects an absolute path, so a relative folder becomes an empty File here. The
    // next test reports it as missing, and the message still quotes the folder as it was given.
    const juce::File folderFile (juce::File::isAbsolutePath (folder) ? folder : juce::String());
    const auto databaseName = juce::File (databaseFile).getFileName();
    if (folderFile == juce::File() || ! folderFile.isDirectory())
        return make ("LoadSamplesFailed", "LoadDetailFolderMissing", { folder });
    if (! juce::File (databaseFile).existsAsFile())
        return make ("LoadSamplesFailed", "LoadDetailNoDatabase", { folder, databaseName });
    // The folder and the database both exist by now, so what remains is their content; the status
    // sum goes into the text as %3.
    return make ("LoadSamplesFailed", "LoadDetailDamaged", { databaseName, folder, juce::String (status) });
}

VGKLoadProblem VGKLoadProblem::unsupportedSampleRate (double rate)
{
    const auto hertz = [] (double r)
    {
        // NaN and the infinities get words of their own, so the message does not depend on how a
        // number conversion prints them.
        if (std::isnan (r))
            return juce::String ("NaN");
        if (std::isinf (r))
            return juce::String (r > 0 ? "infinite" : "-infinite");
        // A fractional rate gets three decimals, so 22050.5 reads 22050.500; a whole rate asks for
        // none.
        return juce::String (r, r == std::floor (r) ? 0 : 3);
    };
    return make ("SampleRateUnsupported", "LoadDetailSampleRate",
                 { hertz (rate), juce::String ((int) lowestSampleRate), juce::String ((int) highestSampleRate) });
}

namespace
{
// Built as the module loads and destroyed last: a loader thread may report while the
// process exits, until the instances' threads have been stopped.
std::mutex reportLock;
std::set<juce::String> reported;
} // namespace

void VGKLoadProblem::reportOnce (const VGKLoadProblem& problem)
{
    if (! problem.exists())
        return;

    // The text is built before the lock is taken, so translating never holds up another reporting
    // thread.
    const auto text = problem.message();

    const std::lock_guard<std::mutex> guard (reportLock);
    // insert reports false when the text is already in the set. The comparison is on the finished
    // text, so the same failure with another folder or in another language is written again.
    if (! reported.insert (text).second)
        return;
    // Writing while the lock is held keeps the lines of two loader threads from mixing.
    std::cerr << "VGK3: " << text << std::endl;
}
