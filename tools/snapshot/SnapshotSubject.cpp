#include "tools/snapshot/SnapshotSubject.h"

#include "engine/VTSamplePool.h"
#include "processor/Vgk2AudioProcessor.h"

#include <map>

// The framework's own step of its message loop (the product is built without modal loops,
// so the public runDispatchLoopUntil is compiled out).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vgk::snapshot
{
namespace
{

std::map<juce::String, Subject>& registry()
{
    static std::map<juce::String, Subject> subjects;
    return subjects;
}

} // namespace

// The shared sample pool is made before the context: a context held in a static then ends
// before the pool does, so its instrument never unregisters from a pool already gone (which
// spun for ever at a benchmark's exit).
SnapshotContext::SnapshotContext() { VTSamplePool::getInstance(); }
SnapshotContext::~SnapshotContext() = default;

Vgk2AudioProcessor& SnapshotContext::getProcessor()
{
    if (processor == nullptr)
        processor = std::make_unique<Vgk2AudioProcessor>();
    return *processor;
}

void SnapshotContext::releaseProcessor()
{
    processor.reset();
}

void SnapshotContext::pumpMessages (int milliseconds)
{
    const auto end = juce::Time::currentTimeMillis() + milliseconds;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        if (milliseconds > 0)
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < end);
}

SubjectRegistration::SubjectRegistration (const char* name, int width, int height, SubjectFactory factory,
                                          const char* description)
{
    jassert (registry().count (name) == 0); // one subject per name
    registry()[name] = Subject { name, width, height, std::move (factory), description };
}

std::vector<Subject> getSubjects()
{
    std::vector<Subject> list;
    for (const auto& entry : registry())
        list.push_back (entry.second);
    return list;
}

const Subject* findSubject (const juce::String& name)
{
    const auto it = registry().find (name);
    return it != registry().end() ? &it->second : nullptr;
}

bool isSingleColour (const juce::Image& image)
{
    if (! image.isValid())
        return true;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto first = data.getPixelColour (0, 0);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y) != first)
                return false;
    return true;
}

juce::Image renderSubject (const Subject& subject, SnapshotContext& context, float scale)
{
    auto component = subject.create (context);
    if (component == nullptr)
        return {};
    if (component->getWidth() <= 0 || component->getHeight() <= 0)
        component->setSize (subject.width, subject.height);
    component->setVisible (true);
    return component->createComponentSnapshot (component->getLocalBounds(), true, scale);
}

} // namespace vgk::snapshot
