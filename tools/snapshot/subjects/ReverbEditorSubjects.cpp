// Snapshot subjects of the reverb page: the effects rack on its reverb tab with the hall's
// waterfall, once with no pre-delay (zone 0) and once with a long one (zone 3: three flat
// lines ahead of the spectra), the bass shelf on and the meters showing levels.

#include "tools/snapshot/SnapshotSubject.h"
#include "tools/snapshot/subjects/EffectsPageCapture.h"

#include "fx/VTFxModuleV1.h"
#include "fxui/VTFXPanelV1.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"

namespace vgk::snapshot
{
namespace
{

/** The reverb page with a pre-delay and a shelf, restoring the shared instrument's state and
    page afterwards. */
class ReverbPageSubject final : public juce::Component
{
public:
    ReverbPageSubject (Vgk2AudioProcessor& p, float preDelayMs) : processor (p), module (*p.getParameterList().fxModule)
    {
        savedPage = module.shownEditor.load();
        module.shownEditor = VTFXPanelV1::reverbPage;
        module.requestedEditor = VTFXPanelV1::reverbPage;
        for (int i : { 191, 192, 194, 195, 196, 197, 200 })
            saved.emplace_back (i, p.getParameterList().getParameterValue (i));
        const std::pair<int, float> settings[] = { { 191, 1.0f }, { 194, 2.0f }, { 195, 110.0f }, { 196, preDelayMs },
                                                   { 192, 1.0f }, { 197, 4.5f }, { 200, -14.0f } };
        for (auto [index, value] : settings)
            p.setParameterFromSource (index, value, nullptr);

        // Visible before the rack is added: the page computes its waterfall once it shows.
        setVisible (true);
        setSize (1280, 310);
        rack = std::make_unique<FXPanelWrapped> (&p, &p.getParameterList(), effectsPageGround());
        addAndMakeVisible (*rack);
        resized();

        // Levels as the timer would show them with a guitar playing into the reverb.
        if (auto* page = rack->getPanel()->getReverbEditor())
        {
            page->getInputMeter()->leftLevel = -14.0f;
            page->getInputMeter()->rightLevel = -16.5f;
            page->getOutputMeter()->leftLevel = -21.0f;
            page->getOutputMeter()->rightLevel = -22.5f;
        }
    }

    ~ReverbPageSubject() override
    {
        rack.reset();
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            processor.setParameterFromSource (it->first, it->second, nullptr);
        module.shownEditor = savedPage;
        module.requestedEditor = savedPage;
    }

    void resized() override
    {
        if (rack != nullptr)
            rack->setBounds (getLocalBounds());
    }

private:
    Vgk2AudioProcessor& processor;
    VTFxModuleV1& module;
    int savedPage = 1;
    std::vector<std::pair<int, float>> saved;
    std::unique_ptr<FXPanelWrapped> rack;
};

const SubjectRegistration zone0 ("fx/reverb-zone0", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<ReverbPageSubject> (c.getProcessor(), 40.0f); },
    "the reverb page: hall at size 110 with the bass shelf on, 40 ms pre-delay (zone 0), meters showing levels");
const SubjectRegistration zone3 ("fx/reverb-zone3", 1280, 310,
    [] (SnapshotContext& c) { return std::make_unique<ReverbPageSubject> (c.getProcessor(), 420.0f); },
    "the same page with 420 ms pre-delay: three flat lines ahead of the nine spectra (zone 3)");

} // namespace
} // namespace vgk::snapshot
