// A silent instrument says why: with the settings file, the sample folder or the library
// missing, the processor's load problem names the message a musician reads and the file or
// folder concerned, reports it once to standard error, and keeps its status text and the
// standard-output diagnostic as they were. A library named relative to the Documents folder
// loads from wherever that folder is.

#include "tests/support/CapturedStream.h"
#include "tests/support/OwnedEditor.h"
#include "ProcessorLibraryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>

namespace
{
using namespace vgk::test;

// Counts matches by searching again one character past the start of the last one, so overlapping
// matches count too: "aa" occurs twice in "aaa". indexOf gives -1 when nothing is left, which ends
// the loop.
int occurrences (const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + 1, part))
        ++count;
    return count;
}

// Runs each case in its own Documents folder with two processors in a row, while both output
// streams are captured. The inner loop checks what each instance tells its caller, and the checks
// after it compare what the two printed together.
TEST (Vgk2AudioProcessorLoadProblem, SaysWhyThereAreNoSamplesOnceAndKeepsTheStatusText)
{
    struct Case
    {
        const char* name;
        std::function<void (ScopedDocumentsFolder&)> setUp;
        const char* key;
        const char* english;
        // A fragment of the detail text. Where it begins with the end of a path and its closing
        // quote, as in gone" does not exist, the temporary root in front of it need not be known
        // here.
        const char* detail;
        bool settingsMissing;   // the status text and standard output say so as they always did
    };

    // The rows fail one step later each time: no settings file, a file without "InstDir", a folder
    // that is not there, a folder without a database, and a database that cannot be read. The last
    // three share one key, so only the detail tells them apart.
    const Case cases[] = {
        { "no settings file", [] (ScopedDocumentsFolder&) {},
          "SettingsFileLostError", "The settings file could not be found.", "VGK_inst.xml is missing", true },
        { "no sample folder in the settings", [] (ScopedDocumentsFolder& d)
          {
              juce::StringPairArray keys;
              // Another key is written so that the settings file exists and "InstDir" alone is
              // lacking; with no file at all this would be the first case again.
              keys.set ("SampleVersion", "1");
              d.writeSettings ("inst", keys);
          },
          "SettingsFileReadError", "The settings file could not be read.", "names no sample folder (\"InstDir\")", true },
        { "sample folder gone", [] (ScopedDocumentsFolder& d)
          {
              juce::StringPairArray keys;
              // The path is absolute and the folder is never created, so the settings read well
              // and the failure comes from the folder itself.
              keys.set ("InstDir", d.root.getChildFile ("gone").getFullPathName());
              d.writeSettings ("inst", keys);
          },
          "LoadSamplesFailed", "The samples could not be loaded.", "gone\" does not exist", false },
        { "no library in the folder", [] (ScopedDocumentsFolder& d)
          {
              d.root.getChildFile ("empty").createDirectory();
              juce::StringPairArray keys;
              keys.set ("InstDir", "empty");   // relative: inside the Documents folder
              d.writeSettings ("inst", keys);
          },
          "LoadSamplesFailed", "The samples could not be loaded.", "empty\" holds no VGKFg_DBConfig.cf", false },
        { "damaged library", [] (ScopedDocumentsFolder& d)
          {
              d.root.getChildFile ("junk").createDirectory();
              // The file has the name the loader looks for but unusable content, which gets past
              // the "holds no" case and fails while reading.
              d.root.getChildFile ("junk/VGKFg_DBConfig.cf").replaceWithText ("not a database");
              juce::StringPairArray keys;
              keys.set ("InstDir", d.root.getChildFile ("junk").getFullPathName());
              d.writeSettings ("inst", keys);
          },
          "LoadSamplesFailed", "The samples could not be loaded.", "VGKFg_DBConfig.cf in", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedDocumentsFolder documents;
        c.setUp (documents);

        // Declared outside the instance loop, so one capture covers both processors and a repeated
        // report would show up as a second match.
        CapturedStream out (STDOUT_FILENO, stdout), err (STDERR_FILENO, stderr);
        juce::String firstMessage, firstStatus;
        for (int instance = 0; instance < 2; ++instance)   // a second instance repeats nothing
        {
            Vgk2AudioProcessor p;
            // The load problem and status are read only after the loader has finished; sooner,
            // they could still describe an unfinished load.
            p.waitForLoader();
            const auto problem = p.getLoadProblem();
            EXPECT_EQ (problem.key, c.key);
            EXPECT_TRUE (problem.detail.contains (c.detail)) << problem.detail;
            EXPECT_TRUE (p.getLoadStatusMessage().startsWith (c.english)) << p.getLoadStatusMessage();
            EXPECT_TRUE (p.getLoadStatusMessage().contains (problem.detail));
            // Each pass overwrites both strings, so after the loop they hold the second instance's
            // texts. The search below therefore also requires that the reported line matches what
            // the second instance says.
            firstMessage = p.getLoadStatusMessage();
            firstStatus = p.getLoadStatusText();
        }
        // Both processors are destroyed by now, so the texts include whatever they printed while
        // closing down.
        const auto printed = out.text(), reported = err.text();

        // The prefix and the newline make the match run to the end of the line. A count of 0 would
        // mean no report, and 2 that the second instance repeated it.
        EXPECT_EQ (occurrences (reported, "VGK3: " + firstMessage + "\n"), 1) << reported;
        EXPECT_NE (firstStatus, "Success");
        // Comparing with the flag tests both directions: the old wording must appear in the two
        // settings cases and must be absent in the other three.
        EXPECT_EQ (firstStatus.startsWith ("InstDir Read Error; "), c.settingsMissing) << firstStatus;
        EXPECT_EQ (printed.contains ("Get Inst Dir Error\n"), c.settingsMissing) << printed;
    }
}

TEST (Vgk2AudioProcessorLoadProblem, ALibraryNamedRelativeToTheDocumentsFolderMovesWithIt)
{
    ScopedDocumentsFolder documents;
    const auto library = documents.root.getChildFile (vgk::demo::installedLibraryFolder);
    // Only the parent is created, because the next step needs the library's own name free for the
    // link.
    ASSERT_TRUE (library.getParentDirectory().createDirectory());
    // The link sits inside the Documents folder and moves with it, while the demo library it
    // points to stays where it is.
    ASSERT_TRUE (juce::File (demoLibraryFolder()).createSymbolicLink (library, true));
    ASSERT_TRUE (vgk::demo::writeDemoSettings (documents.root.getFullPathName().toStdString(),
                                               library.getFullPathName().toStdString(), 4096, true));
    // The settings writer was given the full path, yet the stored value must be the relative one;
    // an absolute path would stop working after the move below.
    EXPECT_EQ (Vgk2AudioProcessor::readSetting ("inst", "InstDir"), juce::String (vgk::demo::installedLibraryFolder));

    {
        Vgk2AudioProcessor p;
        p.waitForLoader();
        EXPECT_EQ (p.getLoadStatusText(), "Success");
        EXPECT_FALSE (p.getLoadProblem().exists());
        EXPECT_TRUE (p.getLoadStatusMessage().isEmpty());
    }

    // The whole Documents folder moves; the settings still find the library.
    const auto moved = documents.root.getSiblingFile (documents.root.getFileName() + "-moved");
    // The processor above has gone out of scope, so no instance is using the folder while it is
    // renamed.
    ASSERT_TRUE (documents.root.moveFileTo (moved));
    ::setenv (vgk::platform::documentsFolderVariable, moved.getFullPathName().toRawUTF8(), 1);
    // The variable has to be set before this call, which makes the shared LocalAppInfo take up the
    // new location for the next processor.
    LocalAppInfo::getInstance().reloadFolders();
    {
        Vgk2AudioProcessor p;
        p.waitForLoader();
        EXPECT_EQ (p.getLoadStatusText(), "Success");
    }
    ASSERT_TRUE (moved.moveFileTo (documents.root));   // the guard cleans up its own folder
    ::setenv (vgk::platform::documentsFolderVariable, documents.root.getFullPathName().toRawUTF8(), 1);
    LocalAppInfo::getInstance().reloadFolders();
}
} // namespace

namespace
{
// Draws the editor into an image and judges a single pixel: red above 80 with green and blue below
// 40. A dark red of (139, 0, 0) passes, while white fails on green. The position is fixed, so a
// change to the editor's layout or size can require a new one. Without an editor the answer is
// false.
bool showsTheRedBox (Vgk2AudioProcessor& p)
{
    vgk::test::OwnedEditor<> editor (p.createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    // Inside the message box over the instrument view.
    const auto pixel = image.getPixelAt (300, 90);
    // The pixel is a colour held by value, so the editor can be closed before the colour is
    // judged.
    editor.reset();
    return pixel.getRed() > 80 && pixel.getGreen() < 40 && pixel.getBlue() < 40;
}

TEST (Vgk2AudioProcessorLoadProblem, TheEditorSaysWhyTooAndOnlyThen)
{
    {
        ScopedDocumentsFolder documents;
        Vgk2AudioProcessor p;
        p.waitForLoader();
        ASSERT_TRUE (p.getLoadProblem().exists());
        EXPECT_TRUE (showsTheRedBox (p));
    }
    {
        ProcessorWithLibrary p;
        ASSERT_FALSE (p->getLoadProblem().exists());
        EXPECT_FALSE (showsTheRedBox (*p));
    }
}
/** The loudest sample of a block the processor renders from `midi`. */
float renderedPeak (Vgk2AudioProcessor& p, juce::MidiBuffer midi)
{
    juce::AudioBuffer<float> buffer (2, 512);
    // Filled with full-scale samples first: a processor that left the buffer untouched would give
    // a peak of 1, so a peak of 0 proves it wrote silence.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 512);
    p.processBlock (buffer, midi);
    return buffer.getMagnitude (0, 512);
}

TEST (Vgk2AudioProcessorLoadProblem, ARateNoDeviceHasLeavesItSilentAndSaysWhyUntilAPlayableOne)
{
    ProcessorWithLibrary p;
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 110), 0);

    // Values just outside both limits (7999 and 768001), one far below, zero, a negative rate,
    // not-a-number and infinity.
    const double refused[] = { 1.0, 7999.0, 768001.0, 0.0, -44100.0, std::nan (""), HUGE_VAL };
    CapturedStream err (STDERR_FILENO, stderr);
    for (const double rate : refused)
    {
        SCOPED_TRACE (rate);
        p->prepareToPlay (rate, 512);
        // The same rate is prepared twice on purpose, to show that a repeat is not reported again.
        // Not-a-number is the hard one, as it never equals itself and a plain comparison with the
        // previous rate would see a change.
        p->prepareToPlay (rate, 512);
        const auto problem = p->getLoadProblem();
        EXPECT_EQ (problem.key, "SampleRateUnsupported");
        EXPECT_TRUE (problem.bannerText().startsWith ("The instrument cannot play at this sample rate.")) << problem.bannerText();
        EXPECT_TRUE (problem.detail.contains ("8000 Hz to 768000 Hz")) << problem.detail;
        EXPECT_EQ (renderedPeak (*p, note), 0.0f);
    }
    const auto reported = err.text();
    // Seven rates prepared twice make 14 calls but must give 7 lines: one for each new refused
    // rate, none for its repeat.
    EXPECT_EQ (occurrences (reported, "VGK3: The instrument cannot play at this sample rate."), (int) std::size (refused)) << reported;
    EXPECT_EQ (occurrences (reported, "the host asks for 1 Hz;"), 1) << reported;
    EXPECT_TRUE (showsTheRedBox (*p));

    // The lowest and highest rates a device offers play.
    for (const double rate : { 8000.0, 768000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        p->prepareToPlay (rate, 512);
        EXPECT_FALSE (p->getLoadProblem().exists());
        float peak = renderedPeak (*p, note);
        // The note may need more than one block to sound, so up to 20 further blocks are rendered
        // without sending it again. With the first that is 10752 samples, about 1.3 seconds at
        // 8000 Hz but only 14 ms at 768000 Hz.
        for (int block = 0; block < 20 && peak == 0.0f; ++block)
            peak = renderedPeak (*p, {});
        EXPECT_GT (peak, 0.0f);
        // Ends the note before the rate changes, so that the next round is judged on its own
        // note-on.
        renderedPeak (*p, [] { juce::MidiBuffer off; off.addEvent (juce::MidiMessage::allNotesOff (1), 0); return off; }());
    }
    EXPECT_FALSE (showsTheRedBox (*p));
}
} // namespace

namespace
{
juce::String translationFileText (const char* name)
{
    return juce::File (VGK_TEST_SOURCE_DIR).getSiblingFile ("resources").getChildFile ("translations")
        .getChildFile (name).loadFileAsString();
}

/** Installs a translation table for a while and the one before it afterwards. */
struct ScopedTranslation
{
    explicit ScopedTranslation (const juce::String& text)
    {
        // A copy is needed because JUCE owns the installed table and deletes it when another is
        // set; a kept pointer would dangle.
        if (auto* current = juce::LocalisedStrings::getCurrentMappings())
            saved = std::make_unique<juce::LocalisedStrings> (*current);
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (text, false));
    }
    // release() passes ownership back to JUCE. If no table was installed before, the pointer is
    // null and none is installed afterwards.
    ~ScopedTranslation() { juce::LocalisedStrings::setCurrentMappings (saved.release()); }

    std::unique_ptr<juce::LocalisedStrings> saved;
};

TEST (Vgk2AudioProcessorLoadProblem, TheBannerSaysOneTranslatedSentenceAndOneTranslatedDetailNeverAKey)
{
    // Each kind of problem the loader finds; the banner's sentence is the same for all.
    const VGKLoadProblem problems[] = {
        VGKLoadProblem::make ("SettingsFileLostError", "LoadDetailSettingsMissing", { "/docs/VGK_inst.xml" }),
        VGKLoadProblem::make ("SettingsFileReadError", "LoadDetailSettingsNoFolder", { "/docs/VGK_inst.xml", "InstDir" }),
        VGKLoadProblem::make ("LoadSamplesFailed", "LoadDetailFolderMissing", { "/lib/gone" }),
        VGKLoadProblem::make ("LoadSamplesFailed", "LoadDetailNoDatabase", { "/lib/empty", "VGKFg_DBConfig.cf" }),
        VGKLoadProblem::make ("LoadSamplesFailed", "LoadDetailDamaged", { "VGKFg_DBConfig.cf", "/lib/junk", "3" }),
    };

    struct Language
    {
        const char* file;          // nullptr: no translation file installed
        const char* sentenceStart; // how the translated "LoadSamplesFailed" begins
        const char* detailWord;    // a word every translated detail of this language has
    };
    // The French detail word leaves out its accented first letter, so it matches whether that
    // letter is a capital or not.
    const Language languages[] = {
        { "Translation_EN.txt", "The samples could not be loaded.", "" },
        { "Translation_CN.txt", "无法加载音色", "音色库" },
        { "Translation_FR.txt", "Impossible de charger les échantillons", "chantillons" },
        { nullptr, "The samples could not be loaded.", "" },
    };

    for (const auto& language : languages)
    {
        SCOPED_TRACE (language.file != nullptr ? language.file : "no translation file");
        ScopedTranslation translation (language.file != nullptr ? translationFileText (language.file) : juce::String());
        // The literals hold UTF-8 bytes beyond ASCII, which a plain juce::String constructor does
        // not accept.
        const auto sentenceStart = juce::String::fromUTF8 (language.sentenceStart);
        const auto detailWord = juce::String::fromUTF8 (language.detailWord);

        for (const auto& problem : problems)
        {
            SCOPED_TRACE (problem.detailKey);
            const auto banner = problem.bannerText();
            const auto lines = juce::StringArray::fromLines (banner);
            ASSERT_EQ (lines.size(), 2) << banner;
            EXPECT_TRUE (lines[0].startsWith (sentenceStart)) << banner;
            // Once only: the detail line must not repeat the sentence above it.
            EXPECT_EQ (occurrences (banner, sentenceStart), 1) << banner;
            EXPECT_FALSE (banner.contains ("LoadSamplesFailed") || banner.contains ("LoadDetail")
                          || banner.contains ("Error") || banner.contains ("%")) << banner;
            // The first argument, such as /lib/gone, has to come through translation unchanged.
            EXPECT_TRUE (lines[1].contains (problem.detailArgs[0])) << banner;
            EXPECT_TRUE (lines[1].contains (detailWord)) << banner;
            // English and the missing file must give exactly the untranslated detail; the other
            // two must differ from it, which shows that the detail is translated and not just the
            // sentence.
            if (language.file == nullptr || juce::String (language.file) == "Translation_EN.txt")
                EXPECT_EQ (lines[1], problem.detail);   // the English words the console shows
            else
                EXPECT_NE (lines[1], problem.detail);
        }
    }
}
} // namespace
