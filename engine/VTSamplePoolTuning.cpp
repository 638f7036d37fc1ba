// Tuning files: per-sample tune (cents) and gain corrections of loaded instruments.
#include "engine/VTSamplePool.h"

#include "vocabulary/SafeXml.h"

#include "platform/SharedReadFile.h"
#include "platform/XmlContentFile.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    // A path that is not absolute is resolved against the current working directory, since
    // juce::File is meant to be built from absolute paths.
    juce::File fileFromPath (const std::string& path)
    {
        const auto text = juce::String::fromUTF8 (path.c_str());
        return juce::File::isAbsolutePath (text) ? juce::File (text)
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile (text);
    }

    /** The shortest decimal text that reads back as the same float. */
    juce::String floatText (float value)
    {
        // Nine significant digits are enough to tell any two floats apart, so the last try reads
        // back exactly. For one third, 0.333333 and 0.3333333 read back as other floats and
        // 0.33333334 ends the loop; 0.5 already matches at the first try, because %g drops
        // trailing zeros.
        char buffer[32];
        for (int digits = 6; digits <= 9; ++digits)
        {
            std::snprintf (buffer, sizeof (buffer), "%.*g", digits, (double) value);
            if (std::strtof (buffer, nullptr) == value)
                break;
        }
        return juce::String (buffer);
    }

    /** The instrument a tuning file belongs to: its extension, when the last dot follows the
        last folder separator. */
    std::string instrumentOfTuningFile (const std::string& path)
    {
        // "tunes/mine.Lead" gives "Lead", while "set.1/mine" gives an empty name, because its last
        // dot belongs to a folder.
        const auto dot = path.rfind ('.');
        if (dot == std::string::npos)
            return {};

        const auto separator = path.find_last_of ("\\/");
        if (separator != std::string::npos && separator > dot)
            return {};

        return path.substr (dot + 1);
    }
}

bool VTSamplePool::saveTuning (const std::vector<Sample*>& samples, const std::string& path,
                               const std::string& authorName) const
{
    auto sorted = samples;
    // Null entries must go before the sort, whose comparison dereferences both samples.
    sorted.erase (std::remove (sorted.begin(), sorted.end(), nullptr), sorted.end());
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Sample* a, const Sample* b)
    {
        return a->getSampleId() < b->getSampleId();
    });

    juce::XmlElement root ("Infos");
    auto* author = root.createNewChildElement ("AuthorInfo");
    author->setAttribute ("Name", juce::String::fromUTF8 (authorName.c_str()));
    auto* info = root.createNewChildElement ("SampleInfo");

    for (const auto* sample : sorted)
    {
        const auto tune = sample->getTune();
        const auto gain = sample->getGain();
        // Samples with neutral tune and gain get no entry. This relies on loadTuning calling
        // resetTuning before it applies the entries.
        if (tune == 0 && std::abs ((double) gain - 1.0) <= 1.0e-9)
            continue;

        const auto& record = sample->getRecord();
        auto* entry = info->createNewChildElement ("Sample");
        entry->setAttribute ("ID", sample->getSampleId());
        // DBName, Articulation, RootNote, VelLayer and Cycle are the key with which loadTuning
        // finds the sample again, so both methods must keep the same names. ID is not part of that
        // key; it is written back to the sample found.
        entry->setAttribute ("DBName", juce::String::fromUTF8 (record.dbName.c_str()));
        entry->setAttribute ("Articulation", juce::String::fromUTF8 (record.groupName.c_str()));
        entry->setAttribute ("RootNote", record.rootNote);
        entry->setAttribute ("VelLayer", record.velocityLayer);
        entry->setAttribute ("Cycle", record.cycleIndex);
        entry->setAttribute ("Tune", tune);
        entry->setAttribute ("Gain", floatText (gain));
    }

    // Every byte checked before it replaces the file.
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 999;
    return vgk::xmlfile::writeAtomically (root, fileFromPath (path), format);
}

bool VTSamplePool::loadTuning (const std::string& path, const std::string& companionName)
{
    vgk::platform::SharedReadFile file;
    // The size is checked before the text buffer of that size is allocated.
    if (! file.open (path) || (std::int64_t) file.size() > maximumDatabaseBytes)
        return false;

    std::string text (file.size(), '\0');
    if (file.readAt (0, text.data(), text.size()) != text.size())
        return false;

    const auto root = parseSafeXml (text).root;
    if (root == nullptr || root->getTagName() != "Infos")
        return false;

    // Whatever can make the load fail comes before this reset, so a bad file leaves the present
    // tuning alone. From here on the result is true, even for a file without a "SampleInfo"
    // section.
    resetTuning (instrumentOfTuningFile (path), companionName);

    const auto* info = root->getChildByName ("SampleInfo");
    if (info == nullptr)
        return true;

    for (auto* entry : info->getChildIterator())
    {
        // A missing number attribute reads as an empty string and so as 0; an entry without "Tune"
        // sets the tune to 0.
        const auto dbName = entry->getStringAttribute ("DBName").toStdString();
        const auto articulation = entry->getStringAttribute ("Articulation").toStdString();
        const int rootNote = entry->getStringAttribute ("RootNote").getIntValue();
        const int layer = entry->getStringAttribute ("VelLayer").getIntValue();
        const int cycle = entry->getStringAttribute ("Cycle").getIntValue();
        const int tune = entry->getStringAttribute ("Tune").getIntValue();
        const int id = entry->getStringAttribute ("ID").getIntValue();
        // A file without a gain keeps the sample at unity rather than silencing it.
        const float gain = entry->hasAttribute ("Gain") ? entry->getStringAttribute ("Gain").getFloatValue() : 1.0f;

        auto apply = [&] (Sample* sample)
        {
            if (sample == nullptr)
                return;
            sample->setTune (tune);
            sample->setSampleId (id);
            sample->setGain (gain);
        };

        // Held over both the search and the writes, so that no release can destroy the sample in
        // between. It is taken anew for each entry, which lets loads and releases in between
        // entries.
        const std::lock_guard<std::recursive_mutex> hold (poolLock);
        apply (findSampleLocked (dbName, articulation, rootNote, layer, cycle));

        // Layered companion instruments ("Com" and a layer number) follow the main tuning.
        const auto layered = dbName + "Com";
        // The text may stand anywhere in the name: an entry for "Lead" is also applied to
        // "LeadCom1" and "LeadCom2", with the same articulation, root note, layer and cycle.
        for (auto& instrument : instruments)
            if (instrument.second->dbName.find (layered) != std::string::npos)
                apply (findSampleLocked (instrument.second->dbName, articulation, rootNote, layer, cycle));
    }

    return true;
}
