// vgk_snapshot: paints the registered snapshot subjects to PNG files, or shows one.
//
//   vgk_snapshot --list
//   vgk_snapshot (--subject NAME)... | --all  [--scale 1|2|1,2] [--out DIR] [--language 0|1|2] [--documents DIR]
//   vgk_snapshot --show NAME [--language N] [--documents DIR]
//
// Writes DIR/NAME@1x.png and DIR/NAME@2x.png (NAME may hold "/": "gallery/white" goes to
// DIR/gallery/white@1x.png). Fails (exit 1) on an unknown subject or on an image of a single
// colour (nothing painted). --documents points the product at a Documents folder (the demo
// content of `make screenshots`); the interface language is switched before anything is built,
// for this run only (the settings in that folder keep theirs).

#include "platform/AtomicFileWriter.h"
#include "parameters/LocalAppInfo.h"
#include "platform/UserDocumentsFolder.h"
#include "tools/common/CommandLine.h"
#include "tools/snapshot/SnapshotSubject.h"

#include <iostream>

namespace
{

struct Options
{
    bool list = false, all = false;
    juce::StringArray subjects;
    juce::String show;
    juce::Array<float> scales { 1.0f, 2.0f };
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots");
    int language = 0;
    juce::String documents;
};

constexpr const char* usage =
    "usage: vgk_snapshot --list\n"
    "       vgk_snapshot (--subject NAME)... | --all [--scale 1|2|1,2] [--out DIR] [--language 0|1|2] [--documents DIR]\n"
    "       vgk_snapshot --show NAME [--language 0|1|2] [--documents DIR]\n"
    "\n"
    "Paints the registered snapshot subjects to DIR/NAME@1x.png and @2x.png (default DIR:\n"
    "./screenshots), or shows one in a window. --documents points the product at a Documents\n"
    "folder; --language paints the interface in a language (0 English, 1 Chinese, 2 French)\n"
    "for this run only: the stored setting is left as it is.\n"
    "  -h, --help   print this help\n";

/** Reads the options into o; the mistake, if any, into line.error. */
void parse (int argc, char** argv, vgk::cli::CommandLine& line, Options& o)
{
    line = vgk::cli::parseCommandLine (argc, argv, { { "--list", false }, { "--all", false }, { "--subject", true },
                                                     { "--show", true }, { "--out", true }, { "--documents", true },
                                                     { "--language", true }, { "--scale", true } });
    if (! line.error.empty())
        return;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    o.list = line.has ("--list");
    o.all = line.has ("--all");
    for (const auto& subject : line.all ("--subject"))
        o.subjects.add (juce::String (subject));
    o.show = line.value ("--show");
    if (line.has ("--out"))
        o.out = cwd.getChildFile (juce::String (line.value ("--out")));
    if (line.has ("--documents"))
        o.documents = cwd.getChildFile (juce::String (line.value ("--documents"))).getFullPathName();

    if (line.has ("--language"))
    {
        const juce::String value (line.value ("--language"));
        if (value.isEmpty() || ! value.containsOnly ("0123456789") || value.length() > 1 || value.getIntValue() > 2)
            line.error = "--language is 0, 1 or 2";
        o.language = value.getIntValue();
    }

    if (line.has ("--scale"))
    {
        o.scales.clear();
        for (const auto& s : juce::StringArray::fromTokens (juce::String (line.value ("--scale")), ",", ""))
        {
            if (s != "1" && s != "2")
                line.error = "--scale is 1, 2 or 1,2";
            o.scales.addIfNotAlreadyThere ((float) s.getIntValue());
        }
        if (o.scales.isEmpty())
            line.error = "--scale is 1, 2 or 1,2";
    }

    if (line.error.empty() && ! (o.list || o.all || ! o.subjects.isEmpty() || o.show.isNotEmpty()))
        line.error = "nothing to do: give --list, --all, --subject or --show";
}

bool writeImage (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;
    return vgk::xmlfile::writeBytesAtomically (file, png.getData(), png.getDataSize());
}

int writeSubjects (const Options& o, vgk::snapshot::SnapshotContext& context)
{
    juce::StringArray names = o.subjects;
    if (o.all)
        for (const auto& s : vgk::snapshot::getSubjects())
            names.addIfNotAlreadyThere (s.name);

    for (const auto& name : names)
        if (vgk::snapshot::findSubject (name) == nullptr)
        {
            std::cerr << "vgk_snapshot: no subject '" << name << "' (--list shows them)\n";
            return 1;
        }

    int failures = 0;
    for (const auto& name : names)
    {
        const auto& subject = *vgk::snapshot::findSubject (name);
        for (const auto scale : o.scales)
        {
            const auto image = vgk::snapshot::renderSubject (subject, context, scale);
            const auto file = o.out.getChildFile (name + "@" + juce::String ((int) scale) + "x.png");
            if (vgk::snapshot::isSingleColour (image))
            {
                std::cerr << "vgk_snapshot: " << name << " at " << scale << "x paints a single colour\n";
                ++failures;
                continue;
            }
            if (! writeImage (image, file))
            {
                std::cerr << "vgk_snapshot: cannot write " << file.getFullPathName() << "\n";
                ++failures;
                continue;
            }
            std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
        }
    }
    return failures == 0 ? 0 : 1;
}

/** The window of --show: the subject at its size; closing it ends the program. */
class ShowWindow final : public juce::DocumentWindow
{
public:
    ShowWindow (const vgk::snapshot::Subject& subject, vgk::snapshot::SnapshotContext& context)
        : juce::DocumentWindow ("vgk_snapshot: " + subject.name, juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
    {
        auto content = subject.create (context);
        if (content->getWidth() <= 0 || content->getHeight() <= 0)
            content->setSize (subject.width, subject.height);
        setContentOwned (content.release(), true);
        setUsingNativeTitleBar (true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override { closed = true; }

    bool closed = false;
};

int show (const Options& o, vgk::snapshot::SnapshotContext& context)
{
    const auto* subject = vgk::snapshot::findSubject (o.show);
    if (subject == nullptr)
    {
        std::cerr << "vgk_snapshot: no subject '" << o.show << "' (--list shows them)\n";
        return 1;
    }
    ShowWindow window (*subject, context);
    while (! window.closed)
        vgk::snapshot::SnapshotContext::pumpMessages (10);
    return 0;
}

} // namespace

#include <X11/Xlib.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char** argv)
{
    Options options;
    vgk::cli::CommandLine line;
    parse (argc, argv, line, options);
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_snapshot", usage); code >= 0)
        return code;

    // The OpenGL subjects show what the OpenGL path draws, wherever the tool runs: on a
    // software renderer (a virtual display) the product would paint them in software instead.
    ::setenv ("VGK_GL_ALLOW_SOFTWARE", "1", 0);

    // A bare X server (no window manager) ends the process on an X error unless a handler is set.
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);

    if (options.documents.isNotEmpty() && ! juce::File (options.documents).isDirectory())
    {
        std::cerr << "vgk_snapshot: no Documents folder " << options.documents << "\n";
        return 1;
    }
    if (options.documents.isNotEmpty())
        ::setenv (vgk::platform::documentsFolderVariable, options.documents.toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI framework;
    LocalAppInfo::getInstance().reloadFolders();
    // The language holds for this run only: the Documents folder's settings keep the user's.
    LocalAppInfo::pinUiLanguage (options.language);

    if (options.list)
    {
        for (const auto& s : vgk::snapshot::getSubjects())
            std::cout << s.name << "  " << s.width << " x " << s.height << "  " << s.description << "\n";
        return 0;
    }

    int result = 0;
    {
        vgk::snapshot::SnapshotContext context;
        result = options.show.isNotEmpty() ? show (options, context) : writeSubjects (options, context);
    }
    vgk::snapshot::SnapshotContext::pumpMessages (0);
    return result;
}
