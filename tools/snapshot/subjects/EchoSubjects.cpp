// Snapshot subjects of the echo page: five taps spread over the half-circle grid (one of
// them switched off), a dotted-eighth grid, live meters and two half-circles holding a few
// seconds of synthetic send levels; once painted in software and once rendered by OpenGL
// and read back from the frame buffer with the page's controls over it.

#include "tools/snapshot/GalleryKit.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "tools/snapshot/subjects/EffectsPageCapture.h"

#include "fx/VTFxModuleV1.h"
#include "fxui/VTFXPanelV1.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"
#include "widgets/UiFonts.h"

#include <cmath>

namespace vgk::snapshot
{
namespace
{
/** The shared instrument's echo in a demonstration state for the life of the subject,
    restored afterwards so later subjects see the defaults. */
class EchoState
{
public:
    explicit EchoState (Vgk2AudioProcessor& p) : processor (p), module (*p.getParameterList().fxModule)
    {
        savedPage = module.shownEditor.load();
        module.shownEditor = VTFXPanelV1::echoPage;
        module.requestedEditor = VTFXPanelV1::echoPage;
        for (int i = 125; i <= 190; ++i)
            saved.emplace_back (i, p.getParameterList().getParameterValue (i));

        // Five taps: a slap left, the default pair, a long one right and one switched off.
        const std::pair<int, float> settings[] = {
            { 125, 1.0f }, { 126, 15.0f }, { 128, -1.0f }, { 127, 96.0f }, { 129, -9.0f }, { 130, -14.0f },
            { 131, 1.0f }, { 132, 1.0f }, { 133, 1.0f }, { 134, 1.0f }, { 135, 1.0f },
            { 137, 1.0f }, { 138, 1.0f }, { 139, 1.0f }, { 140, 1.0f }, { 141, -1.0f },
            { 143, 1.0f }, { 144, 4.0f }, { 145, 6.0f }, { 146, 8.0f }, { 147, 3.0f },
            { 155, -75.0f }, { 156, 20.0f }, { 157, 55.0f }, { 158, 90.0f }, { 159, -35.0f },
            { 151, 35.0f }, { 163, -4.5f }, { 169, 1.0f }, { 181, 6500.0f },
        };
        for (auto [index, value] : settings)
            p.setParameterFromSource (index, value, nullptr);
    }

    ~EchoState()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            processor.setParameterFromSource (it->first, it->second, nullptr);
        module.shownEditor = savedPage;
        module.requestedEditor = savedPage;
    }

private:
    Vgk2AudioProcessor& processor;
    VTFxModuleV1& module;
    int savedPage = 1;
    std::vector<std::pair<int, float>> saved;
};

/** Two seconds of a strummed part through the echo, and meters caught mid-note. */
void feedEcho (VTDelayUIV1& editor)
{
    editor.startDrawing();
    for (int i = 0; i < ArcVertexList::numPoints; ++i)
    {
        // A chord every half second (25 points), each repeat decaying over it; the right
        // side a few points later and a little softer.
        auto level = [] (float t, float offset)
        {
            const float sinceChord = std::fmod (t + offset, 25.0f);
            const float attack = juce::jmin (1.0f, sinceChord / 2.0f);
            return -34.0f + 20.0f * attack * std::exp (-sinceChord / 9.0f) + 1.5f * std::sin (0.45f * t);
        };
        editor.pushLevel (DelayGLCore::leftArc, level ((float) i, 0.0f), -9.0f);
        editor.pushLevel (DelayGLCore::rightArc, level ((float) i, 6.0f) - 2.5f, -9.0f);
    }
    const std::pair<float, float> levels[] = { { -11.0f, -13.5f }, { -21.0f, -24.0f }, { -29.0f, -31.0f } };
    FXMeter* meters[] = { editor.getInputMeter(), editor.getSendMeter(), editor.getReverbSendMeter() };
    for (size_t m = 0; m < 3; ++m)
    {
        meters[m]->leftLevel = levels[m].first;
        meters[m]->rightLevel = levels[m].second;
    }
}

/** The echo page painted in software. */
class EchoSubject final : public juce::Component
{
public:
    explicit EchoSubject (Vgk2AudioProcessor& p) : state (p), rack (&p, &p.getParameterList(), effectsPageGround())
    {
        addAndMakeVisible (rack);
        setSize (1280, 310);
        SnapshotContext::pumpMessages (80);   // the tap views hear of the demonstration state
        feedEcho (*rack.getPanel()->getEchoEditor());
    }

    void resized() override { rack.setBounds (getLocalBounds()); }

private:
    EchoState state;
    FXPanelWrapped rack;
};

/** The same echo page rendered by OpenGL and read back, its controls over it. */
class EchoGLSubject final : public juce::Component
{
public:
    explicit EchoGLSubject (Vgk2AudioProcessor& p)
        : state (p),
          view (p, [] (VTFXPanelV1& rack) { SnapshotContext::pumpMessages (80); feedEcho (*rack.getEchoEditor()); })
    {
        setSize (1280, 310);
        addAndMakeVisible (view);
    }

private:
    EchoState state;
    RackGLCapture view;
};

const SubjectRegistration echoSoftware ("fx/echo-software", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<EchoSubject> (c.getProcessor()); },
    "the echo page in software mode: five taps (one switched off), 1/16D grid, live meters and send half-circles");
const SubjectRegistration echoGL ("fx/echo-gl", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<EchoGLSubject> (c.getProcessor()); },
    "the same echo page rendered by OpenGL (read back) with its controls over it");

} // namespace
} // namespace vgk::snapshot
