// vgk_snapshot: paints the registered snapshot subjects to PNG files, or shows one.
//
//   vgk_snapshot --list
//   vgk_snapshot (--subject NAME)... | --all  [--scale 1|2|1,2] [--out DIR] [--language 0|1|2] [--documents DIR]
//   vgk_snapshot --show NAME [--language N] [--documents DIR]
//
// Writes DIR/NAME@1x.png and DIR/NAME@2x.png (NAME may hold "/": "gallery/white" goes to
// DIR/gallery/white@1x.png). Fails (exit 1) on an unknown subject or on an image of a single
// colour (nothing painted). --documents points the product at a Documents folder (the demo
// content of `make screenshots`); the interface language is switched before anything is built.

#include "processor/LocalAppInfo.h"
#include "platform/UserDocumentsFolder.h"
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

int usage()
{
    std::cerr << "usage: vgk_snapshot --list\n"
                 "       vgk_snapshot (--subject NAME)... | --all [--scale 1|2|1,2] [--out DIR] [--language 0|1|2] [--documents DIR]\n"
                 "       vgk_snapshot --show NAME [--language 0|1|2] [--documents DIR]\n";
    return 2;
}

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--list")
            o.list = true;
        else if (arg == "--all")
            o.all = true;
        else if (arg == "--subject" && hasValue)
            o.subjects.add (argv[++i]);
        else if (arg == "--show" && hasValue)
            o.show = argv[++i];
        else if (arg == "--out" && hasValue)
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--documents" && hasValue)
            o.documents = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]).getFullPathName();
        else if (arg == "--language" && hasValue)
        {
            const juce::String value (argv[++i]);
            if (! value.containsOnly ("0123456789") || value.getIntValue() > 2)
                return false;
            o.language = value.getIntValue();
        }
        else if (arg == "--scale" && hasValue)
        {
            o.scales.clear();
            for (const auto& s : juce::StringArray::fromTokens (argv[++i], ",", ""))
            {
                if (s != "1" && s != "2")
                    return false;
                o.scales.addIfNotAlreadyThere ((float) s.getIntValue());
            }
        }
        else
            return false;
    }
    return o.list || o.all || ! o.subjects.isEmpty() || o.show.isNotEmpty();
}

bool writeImage (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;
    juce::TemporaryFile temporary (file);
    return temporary.getFile().replaceWithData (png.getData(), png.getDataSize()) && temporary.overwriteTargetFileWithTemporary();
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
    if (! parse (argc, argv, options))
        return usage();

    // A bare X server (no window manager) ends the process on an X error unless a handler is set.
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);

    if (options.documents.isNotEmpty())
        ::setenv (vgk::platform::documentsFolderVariable, options.documents.toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI framework;
    LocalAppInfo::getInstance().reloadFolders();
    LocalAppInfo::setUiLanguage (options.language);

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
