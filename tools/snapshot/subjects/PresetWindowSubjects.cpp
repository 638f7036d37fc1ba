// Snapshot subjects of the preset windows: the browsers of every kind over a small library
// of nested folders with ratings and dates, the save dialogs, the preset bars (plain,
// modified, with the riff progress) and the preset windows' message boxes.

#include "tools/snapshot/SnapshotSubject.h"

#include "presets/RiffPresetFace.h"
#include "presets/VTPresetHost.h"
#include "presets/VTPresetManagerSet.h"
#include "presetui/ChordPresetContent.h"
#include "presetui/FXPresetContent.h"
#include "presetui/GlobalPresetComponent.h"
#include "presetui/GlobalPresetContent.h"
#include "presetui/PatternPresetContent.h"
#include "presetui/PresetComponent.h"
#include "presetui/PresetWindowSupport.h"
#include "presetui/RiffPresetContent.h"
#include "presetui/SamplesComponent.h"
#include "presetui/VTChordFileSaveWindowV1.h"
#include "presetui/VTRiffSaveWindowV1.h"
#include "presetui/VTSEQPatternSaveWindowV1.h"
#include "control/VTSEQPattern.h"
#include "engine/VTSamplerEngine.h"
#include "instrument/VQGParameterList.h"
#include "widgets/VTAlertWindow.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace vgk::snapshot::presets
{
namespace
{

/** A small library of every kind in a temporary folder, written once per run. */
struct SampleLibrary
{
    // createTempFile only picks an unused path in the temporary folder and creates nothing there.
    // The root itself comes into being with the first row's parent folders, so nothing may be read
    // below it before the loop has run.
    SampleLibrary() : root (juce::File::createTempFile ("vgk_snapshot_presets"))
    {
        // A row becomes one file with a single XML element: the path below the root, the element's
        // name, its attributes as raw XML text, and the date. The month goes straight into
        // juce::Time, which counts from 0, so 2023, 4 means May 2023 and 2021, 11 means December
        // 2021.
        struct Row { const char* file; const char* tag; const char* attributes; int year, month; };
        // The first part of a path has to be a folder name that readSetting maps a key to, or no
        // setting leads to the file. The rows below global/Factory and global/User give the tree
        // nested folders, and a few rows leave out Type or Rating so that presets with missing
        // fields are covered too.
        const Row rows[] = {
            { "global/Campfire Strum.vgkstate", "VQG_STATE", "Author=\"Veltrane Sound\" Category=\"Folk\" Type=\"Strum\" Lib=\"Strum\" Rating=\"4\"", 2023, 4 },
            { "global/Clean Picking.vgkstate", "VQG_STATE", "Author=\"Veltrane Sound\" Category=\"Pop\" Type=\"Lead\" Lib=\"Pick\" Rating=\"5\"", 2023, 9 },
            { "global/Fingerstyle Ballad.vgkstate", "VQG_STATE", "Author=\"M. Ortega\" Category=\"Pop\" Type=\"Rhythm\" Lib=\"Finger\" Rating=\"3\"", 2022, 1 },
            { "global/Night Drive.vgkstate", "VQG_STATE", "Author=\"Veltrane Sound\" Category=\"Alternative\" Type=\"Ambience\" Lib=\"Finger\" Rating=\"2\"", 2021, 6 },
            { "global/Stadium Chords.vgkstate", "VQG_STATE", "Author=\"K. Lind\" Category=\"Rock\" Type=\"Rhythm\" Lib=\"Strum\" Rating=\"4\"", 2024, 2 },
            { "global/Factory/Bright Arpeggio.vgkstate", "VQG_STATE", "Author=\"Veltrane Sound\" Category=\"Pop\" Type=\"Lead\" Lib=\"Pick\" Rating=\"1\"", 2020, 3 },
            { "global/Factory/Country Road.vgkstate", "VQG_STATE", "Author=\"Veltrane Sound\" Category=\"Country\" Lib=\"Pick\"", 2020, 3 },
            { "global/Factory/Jazz/Smoky Room.vgkstate", "VQG_STATE", "Author=\"Veltrane Sound\" Category=\"Jazz\" Lib=\"Finger\"", 2020, 3 },
            { "global/User/My Sound.vgkstate", "VQG_STATE", "Author=\"Me\" Category=\"Other\" Type=\"Other\" Rating=\"0\"", 2024, 5 },
            { "comp/Gentle Glue.fxcompstate", "Compressor", "Author=\"Veltrane Sound\" Category=\"Pop\" Rating=\"4\"", 2023, 2 },
            { "comp/Punchy Strum.fxcompstate", "Compressor", "Author=\"Veltrane Sound\" Category=\"Rock\" Rating=\"5\"", 2023, 3 },
            { "comp/Soft Knee.fxcompstate", "Compressor", "Author=\"K. Lind\" Category=\"Jazz\" Rating=\"2\"", 2022, 8 },
            { "chords/Pop Progressions.chords", "Chords", "Author=\"Veltrane Sound\" Category=\"Pop\" Key=\"C\" Rating=\"4\"", 2023, 1 },
            { "chords/Open Tunings.chords", "Chords", "Author=\"Veltrane Sound\" Category=\"Folk\" Key=\"D\" Rating=\"3\"", 2022, 7 },
            { "chords/Blues in A.chords", "Chords", "Author=\"M. Ortega\" Category=\"Blues\" Key=\"A\" Rating=\"5\"", 2021, 11 },
            { "patterns/Eighth Strum.strumseq", "Pattern", "Author=\"Veltrane Sound\" Category=\"Pop\" BPM=\"100\" Time-Signature=\"4/4\" Quantize=\"1/8\" Rating=\"4\"", 2023, 5 },
            { "patterns/Waltz.strumseq", "Pattern", "Author=\"Veltrane Sound\" Category=\"Folk\" BPM=\"90\" Time-Signature=\"3/4\" Quantize=\"1/8\" Rating=\"3\"", 2022, 5 },
            { "patterns/Shuffle.strumseq", "Pattern", "Author=\"K. Lind\" Category=\"Blues\" BPM=\"120\" Time-Signature=\"4/4Tri\" Quantize=\"1/16\" Rating=\"5\"", 2024, 1 },
            { "riffs/Intro Lick.griff", "Riff", "Author=\"Veltrane Sound\" Category=\"Rock\" Type=\"Riff\" Tempo=\"120\" Time-Signature=\"4/4\" Key=\"E\" Inst=\"VGKPk\" Rating=\"4\"", 2023, 6 },
            { "riffs/Turnaround.griff", "Riff", "Author=\"M. Ortega\" Category=\"Blues\" Type=\"Fill\" Tempo=\"96\" Time-Signature=\"4/4\" Key=\"A\" Inst=\"VGKFg\" Rating=\"5\"", 2022, 10 },
            { "riffs/Arpeggio Run.griff", "Riff", "Author=\"Veltrane Sound\" Category=\"Pop\" Type=\"ARP\" Tempo=\"100\" Time-Signature=\"3/4\" Key=\"G\" Inst=\"VGKFg\" Rating=\"3\"", 2021, 4 },
        };
        for (const auto& row : rows)
        {
            const auto file = root.getChildFile (row.file);
            // Missing ancestors are created as well, so global/Factory/Jazz needs no step of its
            // own for the levels above it. For a folder that already exists this changes nothing.
            file.getParentDirectory().createDirectory();
            // Tag and attributes are pasted in unescaped, so a row's text must already be valid
            // XML, with balanced quotes and any ampersand written as an entity.
            file.replaceWithText ("<?xml version=\"1.0\"?>\n<" + juce::String (row.tag) + " " + row.attributes + "/>\n");
            // Has to follow the write, which would stamp the file with the current time. Fixed
            // dates keep a date column the same from run to run.
            file.setLastModificationTime (juce::Time (row.year, row.month, 12, 14, 30));
        }
        // These three kinds get a folder but no files: their paths exist, and their browsers find
        // nothing to list.
        for (const auto* folder : { "echo", "eq", "reverb" })
            root.getChildFile (folder).createDirectory();
    }
    // Runs for the one static instance at normal program exit, so the files stay in place while
    // subjects are being built.
    ~SampleLibrary() { root.deleteRecursively(); }

    juce::File root;
};

// The function-local static puts off writing the files until the first call and does it once, even
// if several threads call. The files are shared by all the windows, so a subject that changed them
// would also change what later subjects show.
const SampleLibrary& sampleLibrary()
{
    static const SampleLibrary library;
    return library;
}

/** Every kind's folder in the sample library; nothing is loaded or saved. */
struct SnapshotHost final : VTFolderPresetHost
{
    // Gives the full path of a kind's folder, for example EQPath gives the eq folder below the
    // temporary root. A known key builds the library if it does not exist yet; an unknown key
    // gives the text KeyNotFound and touches no file.
    juce::String readSetting (const juce::String& key) const override
    {
        static const std::map<juce::String, const char*> folders {
            { "GlobalPath", "global" }, { "CompPath", "comp" }, { "EchoPath", "echo" }, { "EQPath", "eq" },
            { "ReverbPath", "reverb" }, { "ChordPath", "chords" }, { "PatternPath", "patterns" }, { "RiffPath", "riffs" }
        };
        const auto found = folders.find (key);
        return found == folders.end() ? juce::String ("KeyNotFound")
                                      : sampleLibrary().root.getChildFile (found->second).getFullPathName();
    }
};

// A riff source that stands still: loading and resetting do nothing, and the position is whatever
// a subject last wrote into it, so no playback is needed to show progress.
struct ProgressRiff final : VTRiffPresetFace
{
    void loadRiffXml (const juce::XmlElement&, const juce::String&) override {}
    RiffFileRecord& currentRiff() override { return record; }
    void resetAfterLoad() override {}
    int playPositionTicks() const override { return position; }
    // With a length of 1000, a position counts tenths of a percent: 250 is 25 %.
    int lengthTicks() const override { return 1000; }
    RiffFileRecord record;
    int position = 0;
};

/** Owns the libraries and parameter list a preset window needs, and shows one window. */
class PresetHolder : public juce::Component
{
public:
    // The list gets plain pointers to the holder's own members, so nothing that uses the list may
    // outlive the holder.
    PresetHolder()
    {
        list.presetManagers = &managers;
        list.riffPresetFace = &riff;
    }
    // juce::Component does not own the children added to it, so they are deleted here. This body
    // runs before the members are destroyed, so a window can still reach the list and the managers
    // while it is being deleted.
    ~PresetHolder() override { deleteAllChildren(); }

    // Takes over the child, which the destructor later deletes, and gives the holder the child's
    // size. The child must have its final size by now, because the holder does not follow later
    // changes.
    void show (juce::Component* child)
    {
        addAndMakeVisible (child);
        setSize (child->getWidth(), child->getHeight());
    }

    // Declared ahead of the managers, which are constructed with it and are therefore destroyed
    // before it.
    SnapshotHost host;
    VTPresetManagerSet managers { host, "Me", juce::StringArray { "VGKFg", "VGKSt", "VGKPk" } };
    VQGParameterList list;
    ProgressRiff riff;
};

// Works in a fixed order: build the window, fill its list, select a preset, update the rows, then
// let the message loop run. The Content constructor gets the holder, the list and whatever follows
// kind in the call. The kind itself is not passed on, so a window that needs it must be given it
// again in args.
template <typename Content, typename... Args>
std::unique_ptr<juce::Component> browser (int kind, Args... args)
{
    auto holder = std::make_unique<PresetHolder>();
    auto* content = new Content (holder.get(), holder->list, args...);
    holder->show (content);
    content->refreshPresetList (false);
    juce::ignoreUnused (kind);
    // The current preset's row shows selected.
    auto& library = content->getManager();
    // Calling front() on an empty list is undefined, and the echo, equaliser and reverb libraries
    // are empty, so those browsers go on without a selection. The check comes after
    // refreshPresetList so that it sees the filled list.
    if (! library.getPresets().empty())
        library.selectPresetByPath (library.getPresets().front().path, false);
    // Called again after the selection, so that the rows take in the change.
    content->updatePresetList();
    // The tree lays out its rows on the message loop.
    SnapshotContext::pumpMessages (20);
    return holder;
}

std::unique_ptr<juce::Component> instrumentBrowser (SnapshotContext&)
{
    auto holder = browser<GlobalPresetContent> (0);
    return holder;
}

// With the kind as a template argument, effectBrowser<1> to effectBrowser<4> are four separate
// functions that take only the context, the form in which the registrations below use them.
template <int kind>
std::unique_ptr<juce::Component> effectBrowser (SnapshotContext&)
{
    // The first kind is browser's own parameter; the second ends up in args and reaches the
    // FXPresetContent constructor.
    return browser<FXPresetContent> (kind, kind);
}

std::unique_ptr<juce::Component> chordBrowser (SnapshotContext&) { return browser<ChordPresetContent> (7); }
std::unique_ptr<juce::Component> patternBrowser (SnapshotContext&) { return browser<PatternPresetContent> (8); }
std::unique_ptr<juce::Component> riffBrowser (SnapshotContext&) { return browser<RiffPresetContent> (9); }

//==============================================================================
template <typename Dialog, typename Setup>
std::unique_ptr<juce::Component> saveDialog (Setup makeDialog)
{
    // The setup function gets a finished holder, so it can prepare the managers or the list before
    // it constructs the dialog from them.
    auto holder = std::make_unique<PresetHolder>();
    // release() gives up the unique_ptr's ownership, since the holder deletes its children itself;
    // keeping both would delete the dialog twice.
    holder->show (makeDialog (*holder).release());
    return holder;
}

std::unique_ptr<juce::Component> instrumentSaveDialog (SnapshotContext&)
{
    return saveDialog<GlobalPresetSaveDialog> ([] (PresetHolder& h)
    {
        // Done before the dialog is constructed, so that the manager of kind 0 already has its
        // selection by then. The path is built from the same root that SnapshotHost reports, so it
        // names a file inside that manager's folder.
        h.managers.forKind (0)->selectPresetByPath (sampleLibrary().root.getChildFile ("global/Clean Picking.vgkstate").getFullPathName(), false);
        return std::make_unique<GlobalPresetSaveDialog> (nullptr, h.list, nullptr);
    });
}

std::unique_ptr<juce::Component> effectSaveDialog (SnapshotContext&)
{
    // Kind 1 is the compressor, as in effectBrowser<1>.
    return saveDialog<FXPresetSaveDialog> ([] (PresetHolder& h) { return std::make_unique<FXPresetSaveDialog> (nullptr, h.list, 1); });
}

std::unique_ptr<juce::Component> chordSaveDialog (SnapshotContext&)
{
    return saveDialog<VTChordFileSaveWindowV1> ([] (PresetHolder& h)
    {
        // The list is the dialog's only argument, so the name, key and category have to be in its
        // chord bank before the constructor is called.
        h.list.chordBank.name = "Pop Progressions*";
        h.list.chordBank.keyIndex = 7;
        h.list.chordBank.categoryIndex = 1;
        return std::make_unique<VTChordFileSaveWindowV1> (h.list);
    });
}

std::unique_ptr<juce::Component> patternSaveDialog (SnapshotContext&)
{
    return saveDialog<VTSEQPatternSaveWindowV1> ([] (PresetHolder& h)
    {
        VTSEQPattern pattern;
        pattern.category = 6;
        // The name goes into whichever slot the list reports as current, so the subject does not
        // rely on a fixed slot number.
        h.list.strumPatternSlots[(size_t) h.list.currentPatternSlot()].name = "Eighth Strum";
        return std::make_unique<VTSEQPatternSaveWindowV1> (h.list, pattern, 2, 3, 100);
    });
}

std::unique_ptr<juce::Component> riffSaveDialog (SnapshotContext&)
{
    return saveDialog<VTRiffSaveWindowV1> ([] (PresetHolder& h)
    {
        // Here the values travel in a record of their own beside the list, not inside the list as
        // with the chord bank.
        RiffFileRecord record;
        record.name = "Intro Lick*";
        record.categoryIndex = 0;
        record.typeIndex = 0;
        return std::make_unique<VTRiffSaveWindowV1> (h.list, record);
    });
}

//==============================================================================
/** A dark strip with the bars on it, as the editor's pages show them. */
class BarPage : public PresetHolder
{
public:
    // The bars must go before the riffs array, which the list points into. Members of this class
    // are destroyed before the base destructor runs, so leaving the deletion to PresetHolder would
    // come too late; its own call then finds no children left.
    ~BarPage() override { deleteAllChildren(); }
    /** One riff per bar, so each bar keeps its own progress. */
    ProgressRiff riffs[5];

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff232428));
    }
};

std::unique_ptr<juce::Component> instrumentBars (SnapshotContext&)
{
    auto page = std::make_unique<BarPage>();
    // Rows of 40 below a margin of 10 give the registered height of 250, and the five bars sit at
    // y 10, 50, 90, 130 and 170.
    page->setSize (360, 6 * 40 + 10);
    // Positions out of the 1000 ticks of ProgressRiff: the third, fourth and fifth bars stand at
    // 25, 50 and 100 %.
    const int progress[] = { 0, 0, 250, 500, 1000, 0 };
    const bool modified[] = { false, true, false, false, false, false };
    for (int i = 0; i < 5; ++i)
    {
        page->riffs[i].position = progress[i];
        // All the bars share one list, so its riff and modified flag are switched over before each
        // bar is constructed.
        page->list.riffPresetFace = &page->riffs[i];
        page->list.parametersModified = modified[i];
        auto* bar = new GlobalPresetComponent (page->list, nullptr, nullptr);
        page->addAndMakeVisible (bar);
        bar->setBounds (20, 10 + i * 40, 320, 26);
        // Called inside the loop while the list still points to this bar's riff; once the loop is
        // over it points to the last one.
        bar->getLoadButton()->updateProgress();
    }
    page->list.parametersModified = false;
    return page;
}

std::unique_ptr<juce::Component> effectBar (SnapshotContext&)
{
    auto page = std::make_unique<BarPage>();
    page->setSize (330, 46);
    auto* bar = new PresetComponent (page->list, 1);
    page->addAndMakeVisible (bar);
    bar->setBounds (20, 10, 290, 26);
    // The text is set directly, so the bar carries a preset name although nothing has been
    // selected or loaded in this subject.
    bar->setLoadButtonText ("Punchy Strum");
    return page;
}

std::unique_ptr<juce::Component> samplesBar (SnapshotContext&)
{
    // A plain PresetHolder, so no dark ground is painted behind these bars as BarPage would do.
    auto page = std::make_unique<PresetHolder>();
    page->setSize (330, 86);
    // The bars keep company with a pointer to the engine, and the page is handed to the caller.
    // Being static, the engine is built once on the first call and outlives the page.
    static VTSamplerEngine engine (2, 512, nullptr, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        // True for the first bar and false for the second. The flag belongs to the shared list, so
        // it is set before each bar is constructed.
        page->list.tuningSaved = i == 0;
        auto* bar = new SamplesComponent (page->list, &engine, nullptr);
        page->addAndMakeVisible (bar);
        bar->setBounds (20, 14 + i * 40, 290, 26);
    }
    return page;
}

//==============================================================================
template <int buttons>
std::unique_ptr<juce::Component> alert (const char* title, const char* key)
{
    // Both strings go through juce::translate, which returns its input unchanged if no translation
    // is found, so a key may appear as it is written. The icon follows the number of buttons and
    // not the title: one button gives the info icon, two give the warning icon.
    auto window = std::make_unique<VTAlertWindow> (juce::translate (title), juce::translate (key),
                                                   juce::translate ("OK"), juce::translate ("Cancel"),
                                                   buttons == 1 ? juce::MessageBoxIconType::InfoIcon
                                                                : juce::MessageBoxIconType::WarningIcon,
                                                   buttons, nullptr);
    // The window only refers to the look-and-feel and does not own it, so the shared instance has
    // to outlive the window.
    window->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    return window;
}

/** The question a dropped folder asks when a folder of its name is already there, built by
    the look-and-feel from the same options the folder tree shows. */
std::unique_ptr<juce::Component> folderClashAlert (SnapshotContext&)
{
    const auto options = vgk::presetui::makeFolderClashQuestion ("/home/user/Documents/Presets/Factory/Pack", nullptr);
    // createAlertWindow returns a raw pointer that the caller must delete, hence the unique_ptr
    // around it. Asking for the third button's text is harmless with fewer buttons, as an index
    // out of range gives an empty string.
    return std::unique_ptr<juce::Component> (VTLookAndFeelWhite::getInstance().createAlertWindow (
        options.getTitle(), options.getMessage(), options.getButtonText (0), options.getButtonText (1),
        options.getButtonText (2), options.getIconType(), options.getNumButtons(), nullptr));
}

// Each registration is given a function that builds its component, not a finished component, along
// with a name, a size and a description.
const SubjectRegistration instrumentSubject ("window/presetBrowser/instrument", 1320, 420, instrumentBrowser,
    "the instrument preset browser with type, library and category filters");
const SubjectRegistration compSubject ("window/presetBrowser/compressor", 820, 420, effectBrowser<1>, "the compressor preset browser");
const SubjectRegistration echoSubject ("window/presetBrowser/echo", 820, 420, effectBrowser<2>, "the echo preset browser (an empty library)");
const SubjectRegistration eqSubject ("window/presetBrowser/eq", 820, 420, effectBrowser<3>, "the equaliser preset browser (an empty library)");
const SubjectRegistration reverbSubject ("window/presetBrowser/reverb", 820, 420, effectBrowser<4>, "the reverb preset browser (an empty library)");
const SubjectRegistration chordSubject ("window/presetBrowser/chord", 820, 420, chordBrowser, "the chord-bank browser");
const SubjectRegistration patternSubject ("window/presetBrowser/pattern", 1220, 420, patternBrowser, "the strum-pattern browser");
const SubjectRegistration riffSubject ("window/presetBrowser/riff", 1220, 420, riffBrowser, "the riff browser");

const SubjectRegistration instrumentSave ("window/saveDialog/instrument", 520, 342, instrumentSaveDialog, "the instrument preset save dialog");
const SubjectRegistration effectSave ("window/saveDialog/effect", 520, 316, effectSaveDialog, "the effect preset save dialog");
const SubjectRegistration chordSave ("window/saveDialog/chord", 520, 306, chordSaveDialog, "the chord-bank save dialog");
const SubjectRegistration patternSave ("window/saveDialog/pattern", 520, 336, patternSaveDialog, "the strum-pattern save dialog");
const SubjectRegistration riffSave ("window/saveDialog/riff", 520, 300, riffSaveDialog, "the riff save dialog");

const SubjectRegistration instrumentBarSubject ("bar/instrument", 360, 250, instrumentBars,
    "the instrument bar: plain, modified, riff progress 25, 50 and 100 %");
const SubjectRegistration effectBarSubject ("bar/effect", 330, 46, effectBar, "an effect editor's preset bar");
const SubjectRegistration samplesBarSubject ("bar/samples", 330, 86, samplesBar, "the sample-tune bar, saved and with unsaved edits");

// alert takes two strings and not the context, so a small lambda adapts it to the form of the
// other factories.
const SubjectRegistration emptyName ("window/alert/EmptyNameWarning", 460, 180,
    [] (SnapshotContext&) { return alert<1> ("Info", "EmptyNameWarning"); }, "a save dialog's empty-name message");
const SubjectRegistration invalidName ("window/alert/InvalidNameWarning", 460, 180,
    [] (SnapshotContext&) { return alert<1> ("Info", "InvalidNameWarning"); }, "a save dialog's refused-name message");
const SubjectRegistration fileExists ("window/alert/FileAlreadyExisted", 460, 180,
    [] (SnapshotContext&) { return alert<2> ("Warning", "FileAlreadyExisted"); }, "the question before a file is replaced");
const SubjectRegistration folderClash ("window/alert/DirAlreadyExisted", 460, 180, folderClashAlert,
    "the Replace / Merge question when a dropped folder meets one of its name");
// A single button, so the info icon is used here although the title is Warning.
const SubjectRegistration saveFailed ("window/alert/Failed2SavePreset", 460, 180,
    [] (SnapshotContext&) { return alert<1> ("Warning", "Failed2SavePreset"); }, "a failed save");
const SubjectRegistration presetUnsaved ("window/alert/PresetUnsavedWarning", 460, 180,
    [] (SnapshotContext&) { return alert<2> ("Warning", "PresetUnsavedWarning"); }, "the question before unsaved changes are dropped");
const SubjectRegistration riffUnsaved ("window/alert/RiffUnsavedWarning", 460, 180,
    [] (SnapshotContext&) { return alert<2> ("Warning", "RiffUnsavedWarning"); }, "the question before unsaved riff edits are dropped");
const SubjectRegistration editUnsaved ("window/alert/EditUnsavedWarning", 460, 180,
    [] (SnapshotContext&) { return alert<2> ("Warning", "EditUnsavedWarning"); }, "the question before unsaved sample edits are dropped");

} // namespace
} // namespace vgk::snapshot::presets
