#pragma once

// The fixture of the preset-window tests: a parameter list whose preset libraries (over a
// fake host) live in a temporary folder, a fake riff player, small preset files with their
// metadata and dates, and helpers that answer the alerts and file choosers as a user would.

#include "presets/RiffPresetFace.h"
#include "presets/VTPresetManagerSet.h"
#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "widgets/VTAlertWindow.h"

#include "tests/presets/PresetTestSupport.h"
#include "tests/processor/ScopedDocumentsFolder.h"
#include "tests/support/GuiTestSupport.h"

#include <vector>

namespace vgk::test
{
/** The riff player as the preset windows see it, recording the documents it was given. */
struct FakeRiffFace final : VTRiffPresetFace
{
    void loadRiffXml (const juce::XmlElement& element, const juce::String& extension) override
    {
        loads.push_back (element.getTagName() + extension);
    }
    RiffFileRecord& currentRiff() override { return record; }
    void resetAfterLoad() override { ++resets; }
    int playPositionTicks() const override { return position; }
    int lengthTicks() const override { return length; }

    RiffFileRecord record;
    std::vector<juce::String> loads;
    int resets = 0;
    int position = 0, length = 0;
};

/** Answers the file choosers of the preset windows with `path` while alive. */
struct ScopedChooserAnswer
{
    explicit ScopedChooserAnswer (juce::String answer) : path (std::move (answer))
    {
        vgk::presetui::chooserLauncher() = [this] (const vgk::presetui::ChooserRequest& r, vgk::presetui::ChooserResult done)
        {
            requests.push_back (r);
            done (path);
        };
    }
    ~ScopedChooserAnswer() { vgk::presetui::chooserLauncher() = nullptr; }

    juce::String path;
    std::vector<vgk::presetui::ChooserRequest> requests;
};

/** The message box now open (the top modal alert), or null. */
inline VTAlertWindow* openAlert()
{
    pumpMessages (5);
    return dynamic_cast<VTAlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

/** Clicks the open alert's button for `result`: 1 the first (OK, Replace), 2 the second of a
    three-button question (Merge), 0 the cancel (the second button of two, else the close
    button). False without an alert. */
inline bool answerAlertWith (int result)
{
    auto* alert = openAlert();
    if (alert == nullptr)
        return false;
    pumpUntil ([alert] { return alert->isShowing(); });
    juce::Button* button = alert->getCloseButton();
    if (result == 1 || alert->getSecondButton() == nullptr)
        button = alert->getFirstButton();
    else if (result == 2 || alert->getButtonCount() == 2)
        button = alert->getSecondButton();
    click (*button);
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 1000);
    return true;
}

/** Clicks the first (OK) button of the open alert, or cancels it; false without one. */
inline bool answerAlert (bool ok) { return answerAlertWith (ok ? 1 : 0); }

/** Cancels every alert and ends every modal window a test left open: they would take the
    next test's clicks. */
inline void closeLeftoverWindows()
{
    while (answerAlert (false)) {}
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->exitModalState (0);
        pumpMessages (5);
        if (modal == juce::Component::getCurrentlyModalComponent())
            break;
    }
}

class PresetWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        for (const auto& [key, folder] : { std::pair<const char*, const char*> { "GlobalPath", "global" }, { "CompPath", "comp" },
                                           { "EchoPath", "echo" }, { "EQPath", "eq" }, { "ReverbPath", "reverb" },
                                           { "ChordPath", "chords" }, { "PatternPath", "patterns" }, { "RiffPath", "riffs" },
                                           { "TunePath", "tune" } })
            host.settings[key] = files.folder (folder);
    }

    void TearDown() override
    {
        closeLeftoverWindows();
        GuiTest::TearDown();
    }

    /** Builds the libraries (they scan their folders now) and hands them to the list. */
    void buildLibraries()
    {
        managers = std::make_unique<VTPresetManagerSet> (host, "Me", strings ({ "VGKFg", "VGKSt", "VGKPk" }));
        list.presetManagers = managers.get();
        list.riffPresetFace = &riff;
    }

    VTPresetManager& library (int kind) { return *managers->forKind (kind); }

    /** Writes folder/name.ext holding <tag attributes/> modified at the given date. */
    juce::String writePreset (const juce::String& relative, const juce::String& tag, const juce::String& attributes,
                              int year = 2022, int month = 0, int day = 1)
    {
        const auto path = files.write (relative, "<?xml version=\"1.0\"?>\n<" + tag + " " + attributes + "/>\n");
        juce::File (path).setLastModificationTime (juce::Time (year, month, day, 12, 0));
        return path;
    }

    static juce::StringArray names (const std::vector<PresetFileInfo>& records)
    {
        juce::StringArray result;
        for (const auto& r : records)
            result.add (r.name);
        return result;
    }

    ScopedDocumentsFolder documents;
    TempTree files;
    FakePresetHost host;
    VQGParameterList list;
    FakeRiffFace riff;
    std::unique_ptr<VTPresetManagerSet> managers;
};
} // namespace vgk::test
