// Snapshot subjects of the compressor page: a strummed part going through the compressor,
// its level history moving behind the transfer curve (soft knee, -24 dB, 4:1), once painted
// in software and once rendered by OpenGL and read back from the frame buffer.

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
constexpr float demoThreshold = -24.0f, demoRatio = 4.0f;

/** The compressor page on show with the compressor on, for the life of the subject; the
    previous values come back afterwards. */
class CompressorState
{
public:
    explicit CompressorState (Vgk2AudioProcessor& p) : processor (p), module (*p.getParameterList().fxModule)
    {
        savedPage = module.shownEditor.load();
        module.shownEditor = VTFXPanelV1::compressorPage;
        module.requestedEditor = VTFXPanelV1::compressorPage;
        for (int i = 46; i <= 56; ++i)
            saved.emplace_back (i, p.getParameterList().getParameterValue (i));
        const std::pair<int, float> settings[] = { { 46, 1.0f }, { 47, 1.0f }, { 48, 8.0f }, { 49, 180.0f }, { 50, 1.0f },
                                                   { 51, demoThreshold }, { 52, demoRatio }, { 56, 3.0f } };
        for (auto [index, value] : settings)
            p.setParameterFromSource (index, value, nullptr);
    }

    ~CompressorState()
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

/** A strum every 1.1 s (about 85 points) decaying from near full level, through the page's
    static curve: the history a musician sees while playing, and the meters at its last
    point. The display timer is stopped afterwards so the picture stays as fed. */
void feedHistory (VTCompUIV1& editor)
{
    juce::Random random (17);
    for (int k = 0; k < editor.getNumPoints(); ++k)
    {
        const int sinceStrum = (k + 40) % 85;
        const float attack = sinceStrum < 2 ? 6.0f * (float) (2 - sinceStrum) : 0.0f;
        const float input = -5.0f - attack - 0.42f * (float) sinceStrum + 2.5f * random.nextFloat();
        const float over = juce::jmax (0.0f, input - demoThreshold);
        const float reduction = -(over - over / demoRatio);
        editor.push (reduction, input, input + reduction + 3.0f);
        editor.getInputMeter()->leftLevel = input;
        editor.getInputMeter()->rightLevel = input - 1.5f;
        editor.getGainMeter()->leftLevel = editor.getGainMeter()->rightLevel = reduction;
        editor.getOutputMeter()->leftLevel = input + reduction + 3.0f;
        editor.getOutputMeter()->rightLevel = input + reduction + 1.5f;
    }
    editor.stopTimer();
}

class SoftwareSubject final : public juce::Component
{
public:
    explicit SoftwareSubject (Vgk2AudioProcessor& p) : state (p), rack (&p, &p.getParameterList(), effectsPageGround())
    {
        addAndMakeVisible (rack);
        setSize (1280, 310);
        feedHistory (*rack.getPanel()->getCompressorEditor());
    }

    void resized() override { rack.setBounds (getLocalBounds()); }

private:
    CompressorState state;
    FXPanelWrapped rack;
};

/** The same compressor page rendered by OpenGL and read back, its controls over it. */
class OpenGLSubject final : public juce::Component
{
public:
    explicit OpenGLSubject (Vgk2AudioProcessor& p)
        : state (p),
          view (p, [] (VTFXPanelV1& rack) { feedHistory (*rack.getCompressorEditor()); })
    {
        setSize (1280, 310);
        addAndMakeVisible (view);
    }

private:
    CompressorState state;
    RackGLCapture view;
};

const SubjectRegistration compressorSoftware ("fx/compressor-software", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<SoftwareSubject> (c.getProcessor()); },
    "the compressor page in software mode: soft knee at -24 dB, 4:1, a strummed part's level history behind the curve");
const SubjectRegistration compressorGL ("fx/compressor-gl", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<OpenGLSubject> (c.getProcessor()); },
    "the same compressor page rendered by OpenGL (read back) with its controls over it");

} // namespace
} // namespace vgk::snapshot
