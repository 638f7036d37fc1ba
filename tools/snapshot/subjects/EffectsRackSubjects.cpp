// Snapshot subjects of the effects page: the rack on each of its four tabs, and the
// equaliser page with several bands, a soloed band and synthetic spectra, once painted in
// software and once rendered by OpenGL and read back from the frame buffer.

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

/** Puts the shared instrument's effects into a demonstration state for the life of the
    subject and restores it afterwards, so later subjects see the defaults. */
class EffectsState
{
public:
    EffectsState (Vgk2AudioProcessor& p, int page, bool bands) : processor (p), module (*p.getParameterList().fxModule)
    {
        savedPage = module.shownEditor.load();
        module.shownEditor = page;
        module.requestedEditor = page;
        if (! bands)
            return;
        for (int i = 46; i <= 124; ++i)
            saved.emplace_back (i, p.getParameterList().getParameterValue (i));
        // A warm low cut, a presence peak, a soft high shelf, a notch and a disabled band-pass.
        const std::pair<int, float> settings[] = {
            { 59, 1.0f },
            { 61, 2.0f }, { 69, 2500.0f }, { 85, 7.5f }, { 77, 1.4f },
            { 62, 0.0f }, { 70, 70.0f }, { 94, 3.0f }, { 110, 1.0f }, { 102, 1.0f },
            { 63, 3.0f }, { 71, 7000.0f }, { 87, -5.0f }, { 79, 0.8f }, { 111, 1.0f }, { 103, 1.0f },
            { 64, 5.0f }, { 72, 300.0f }, { 120, 700.0f }, { 96, 2.0f }, { 112, -1.0f }, { 104, 1.0f },
            { 65, 2.0f }, { 73, 180.0f }, { 89, -9.0f }, { 81, 4.0f }, { 113, 1.0f }, { 105, 1.0f },
        };
        for (auto [index, value] : settings)
            p.setParameterFromSource (index, value, nullptr);
        module.getEqualiser().setSoloBand (0);
    }

    ~EffectsState()
    {
        module.getEqualiser().setSoloBand (-1);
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

void feedSpectra (VTEQUIV1& editor, float fftLength)
{
    const int n = editor.getPoints();
    std::vector<float> input ((size_t) n), output ((size_t) n);
    juce::Random random (11);
    for (int k = 0; k < n; ++k)
    {
        // Falling guitar-like spectrum with a few partials, the output shaped by the bands.
        const float t = (float) k / (float) (n - 1);
        const float partials = 10.0f * std::exp (-std::pow ((t - 0.35f) / 0.04f, 2.0f)) + 7.0f * std::exp (-std::pow ((t - 0.47f) / 0.03f, 2.0f));
        const float inDb = -28.0f - 38.0f * t + partials + random.nextFloat() * 3.0f;
        const float outDb = inDb + 6.0f * std::exp (-std::pow ((t - 0.74f) / 0.06f, 2.0f)) - 18.0f * (t < 0.1f ? 1.0f - t / 0.1f : 0.0f);
        input[(size_t) k] = fftLength * std::pow (10.0f, inDb / 20.0f);
        output[(size_t) k] = fftLength * std::pow (10.0f, outDb / 20.0f);
    }
    editor.setCurves (input.data(), output.data());
}

/** The effects page with its state; painted in software. */
class RackSubject final : public juce::Component
{
public:
    RackSubject (Vgk2AudioProcessor& p, int page, bool bands)
        : state (p, page, bands), rack (&p, &p.getParameterList(), effectsPageGround())
    {
        addAndMakeVisible (rack);
        setSize (1280, 310);
        if (bands)
            feedSpectra (*rack.getPanel()->getEqualiserEditor(), (float) p.getParameterList().fxModule->getEqualiser().getBuilder().getFftSize());
    }

    void resized() override { rack.setBounds (getLocalBounds()); }

private:
    EffectsState state;
    FXPanelWrapped rack;
};

/** The equaliser page rendered by OpenGL and read back, its controls over it, with synthetic
    spectra in its displays. */
class GLRackSubject final : public juce::Component
{
public:
    explicit GLRackSubject (Vgk2AudioProcessor& p)
        : state (p, VTFXPanelV1::equaliserPage, true),
          view (p, [&p] (VTFXPanelV1& rack)
                { feedSpectra (*rack.getEqualiserEditor(), (float) p.getParameterList().fxModule->getEqualiser().getBuilder().getFftSize()); })
    {
        setSize (1280, 310);
        addAndMakeVisible (view);
    }

private:
    EffectsState state;
    RackGLCapture view;
};

const SubjectRegistration compressorTab ("fx/rack-compressor", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<RackSubject> (c.getProcessor(), 0, false); },
    "the effects rack on its compressor tab, compressor off, painted in software");
const SubjectRegistration equaliserTab ("fx/rack-eq", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<RackSubject> (c.getProcessor(), 1, false); },
    "the effects rack on its equaliser tab, default equaliser, painted in software");
const SubjectRegistration echoTab ("fx/rack-echo", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<RackSubject> (c.getProcessor(), 2, false); },
    "the effects rack on its echo tab, default echo (off), painted in software");
const SubjectRegistration reverbTab ("fx/rack-reverb", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<RackSubject> (c.getProcessor(), 3, false); },
    "the effects rack on its reverb tab at the default settings: the hall and its waterfall");
const SubjectRegistration equaliserSoftware ("fx/eq-software", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<RackSubject> (c.getProcessor(), 1, true); },
    "the equaliser page in software mode: five bands (the band-pass disabled), band 1 soloed, synthetic spectra");
const SubjectRegistration equaliserGL ("fx/eq-gl", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<GLRackSubject> (c.getProcessor()); },
    "the same equaliser page rendered by OpenGL (read back) with its controls over it");

} // namespace
} // namespace vgk::snapshot
