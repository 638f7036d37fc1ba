#pragma once

#include "host/widgets/HostButtons.h"
#include "host/widgets/MouseTransparentComponent.h"
#include "host/widgets/VTRectSlider.h"

#include <functional>
#include <memory>

namespace tesselon
{

/** What the strip asks of the host window. Every member may be empty. */
struct MenuBarHost
{
    std::function<void (int page)> showPage;       // 0 editor, 1 settings
    std::function<void()> toggleBrowser;
    std::function<void()> toggleInfoAndKeyboard;
    std::function<void (bool on)> setRecording;    // on: a new recording; off: stop and offer to save
    std::function<void (double bpm)> setTempo;
    std::function<void (float gain)> setGain;
    std::function<void()> doubleClicked;           // the strip's background was double-clicked
};

/** The 36-pixel strip across the top of the host window: the program's mark and name on the
    left; on the right the two page buttons, tempo (1..999) and volume (0..1) fields, the
    record toggle, and the buttons that show or hide the browser and the lower panel.

    The tempo field starts at the tempo the host saved (when above 1), else at 60.

    Message thread only.
*/
class MenuBar : public MouseTransparentComponent,
                public juce::Button::Listener,
                public juce::Slider::Listener
{
public:
    explicit MenuBar (MenuBarHost host, double initialTempo = 0.0);
    ~MenuBar() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Puts a page button on without telling anyone (after a module load shows the editor). */
    void showPageButton (int page);

    VTStateButton& getPageButton (int page) { return *pageButtons[(size_t) page]; }
    VTRectSlider& getTempoSlider() noexcept { return *tempoSlider; }
    VTRectSlider& getVolumeSlider() noexcept { return *volumeSlider; }
    VTClickButton& getBrowserButton() noexcept { return *browserButton; }
    VTClickButton& getInfoButton() noexcept { return *infoButton; }
    VTStateButton& getRecordButton() noexcept { return *recordButton; }

    static constexpr int height = 36;
    static constexpr int pageRadioGroup = 100;

private:
    MenuBarHost host;
    juce::Image logo, tempoIcon, volumeIcon;
    std::vector<std::unique_ptr<VTStateButton>> pageButtons;
    std::unique_ptr<VTRectSlider> tempoSlider;
    std::unique_ptr<VTRectSlider> volumeSlider;
    std::unique_ptr<VTClickButton> browserButton;
    std::unique_ptr<VTClickButton> infoButton;
    std::unique_ptr<VTStateButton> recordButton;
};

} // namespace tesselon
