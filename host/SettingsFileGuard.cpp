#include "host/SettingsFileGuard.h"

#include "platform/AtomicFileWriter.h"
#include "parameters/VTPropertyV3.h"
#include "vocabulary/SafeXml.h"

namespace tesselon
{
juce::File hostSettingsFolder()
{
    return VTPropertyV3::getSettingsFile ("info", "Tesselon").getParentDirectory();
}

juce::PropertiesFile::Options hostSettingsOptions (const juce::String& name, const juce::String& suffix,
                                                   int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = suffix;
    // The framework puts a settings file in a folder of this name under the home folder on
    // this system; a full path puts it where the product's other settings are instead.
    options.folderName = hostSettingsFolder().getFullPathName();
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    return options;
}

std::unique_ptr<juce::PropertiesFile> openGuardedPropertiesFile (const juce::PropertiesFile::Options& options)
{
    const auto file = options.getDefaultFile();
    if (file.exists())
    {
        SafeXmlLimits limits;
        limits.maxBytes = (std::size_t) maximumSettingsFileBytes;
        limits.maxDepth = 32;
        if (! readSafeXmlFile (file, limits))
        {
            if (vgk::xmlfile::setAsideDamagedFile (file) == juce::File())
                return std::make_unique<juce::PropertiesFile> (juce::File(), options); // neither read nor written
        }
    }
    return std::make_unique<juce::PropertiesFile> (options);
}

bool saveGuardedPropertiesFile (juce::PropertiesFile& settings, juce::String* error)
{
    if (! settings.needsToBeSaved())
        return true;
    settings.setNeedsToBeSaved (false);

    const auto file = settings.getFile();
    if (file == juce::File())
        return true;   // a file set aside as damaged: neither read nor written

    // The document the framework's own writer makes: a value that is XML is kept as an
    // element, any other as the "val" attribute; its reader takes both back as text.
    juce::XmlElement document ("PROPERTIES");
    {
        const juce::ScopedLock lock (settings.getLock());
        const auto& values = settings.getAllProperties();
        for (int i = 0; i < values.size(); ++i)
        {
            auto* element = document.createNewChildElement ("VALUE");
            element->setAttribute ("name", values.getAllKeys()[i]);
            const auto& value = values.getAllValues()[i];
            auto parsed = value.trimStart().startsWithChar ('<') ? parseSafeXml (value.toStdString()) : SafeXmlResult {};
            if (parsed.root != nullptr)
                element->addChildElement (parsed.root.release());
            else
                element->setAttribute ("val", value);
        }
    }
    // The framework's default text form (its writer's), every byte checked.
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());
    file.getParentDirectory().createDirectory();
    return vgk::xmlfile::writeBytesAtomically (file, text.getData(), text.getDataSize(), error);
}

//==============================================================================
SettingsSaveScheduler::SettingsSaveScheduler (juce::PropertiesFile& f, int delay,
                                              std::function<void (const juce::String&)> failure)
    : file (f), delayMilliseconds (juce::jmax (0, delay)), onFailure (std::move (failure))
{
    file.addChangeListener (this);
}

SettingsSaveScheduler::~SettingsSaveScheduler()
{
    file.removeChangeListener (this);
    stopTimer();
    saveNow();
}

void SettingsSaveScheduler::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (file.needsToBeSaved() || unsavedAfterFailure)
        startTimer (juce::jmax (1, delayMilliseconds));
}

void SettingsSaveScheduler::timerCallback()
{
    stopTimer();
    juce::String why;
    if (! saveNow (&why) && ! failureReported)
    {
        failureReported = true;
        if (onFailure)
            onFailure (why);
    }
}

bool SettingsSaveScheduler::saveNow (juce::String* error)
{
    stopTimer();
    // A write that failed left the file marked saved (so that the framework's writer never
    // runs); mark it again so that this write tries the whole content once more.
    if (unsavedAfterFailure)
        file.setNeedsToBeSaved (true);
    juce::String why;
    const bool ok = saveGuardedPropertiesFile (file, &why);
    unsavedAfterFailure = ! ok;
    if (ok)
        failureReported = false;
    if (error != nullptr)
        *error = why;
    return ok;
}
} // namespace tesselon
