#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class Vgk2AudioProcessor;

/** The snapshot subjects: every page, window and gallery that `vgk_snapshot` can paint.

    A subject is a name ("gallery/white", "window/midiLearn"), a size in on-screen pixels and
    a factory that builds the component. Each issue registers its subjects in a file of its
    own under tools/snapshot/subjects/ with a file-scope SubjectRegistration:

        const vgk::snapshot::SubjectRegistration page ("gallery/buttons", 980, 640,
            [] (vgk::snapshot::SnapshotContext& context) { return std::make_unique<ButtonsGallery> (context); },
            "every button in every state it draws");

    A factory may resize its component; the size it leaves is the one painted. The same
    subjects are painted by `make screenshots`, checked by the tests (each paints at least
    two colours) and timed by bench/GuiBench.cpp.

    Message thread only.
*/
namespace vgk::snapshot
{

/** What a factory gets: the processor (built with the demo library on first use), the
    interface language and a way to let the message loop run. */
class SnapshotContext
{
public:
    SnapshotContext();
    ~SnapshotContext();

    /** The instrument: built on the first call, from the settings of the Documents folder
        (VGK_DOCUMENTS_DIR), so with the demo library when that folder holds it. */
    Vgk2AudioProcessor& getProcessor();

    /** Lets the instrument go (the next getProcessor builds a new one), so a subject can show
        an instrument of its own that shares no loaded library with it. */
    void releaseProcessor();

    /** Runs pending messages for about `milliseconds` (0: only what is queued). The
    framework's modal loops are compiled out of the product, so tools, tests and benchmarks
    that need the message loop to run use this. */
    static void pumpMessages (int milliseconds);

private:
    std::unique_ptr<Vgk2AudioProcessor> processor;
};

using SubjectFactory = std::function<std::unique_ptr<juce::Component> (SnapshotContext&)>;

struct Subject
{
    juce::String name;
    int width = 0, height = 0;
    SubjectFactory create;
    juce::String description;
};

/** Every registered subject, in name order. */
std::vector<Subject> getSubjects();
const Subject* findSubject (const juce::String& name);

struct SubjectRegistration
{
    SubjectRegistration (const char* name, int width, int height, SubjectFactory factory, const char* description);
};

/** True when every pixel equals the first (nothing painted, or a null image). */
bool isSingleColour (const juce::Image& image);

/** Builds the subject and paints it in software at `scale` (null image when the factory
    gives nothing). */
juce::Image renderSubject (const Subject& subject, SnapshotContext& context, float scale);

} // namespace vgk::snapshot
