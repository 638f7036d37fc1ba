#pragma once

#include "widgets/FxPointSkin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <limits>
#include <vector>

class VTPluginExtAPI;
class VQGParameterList;
class VTEQV1;
class VTAutomationControl;

/** The interactive layer of the equaliser editor: a transparent 1050 x 228 panel over the
    spectrum with one draggable point per existing band, each band's response curve in its
    colour, the summed response of the enabled bands (a filled area and a 2-pixel outline),
    and a translucent strip over the soloed band's range.

    Hovering a point selects its band; dragging moves it (frequency across, gain up and
    down; Ctrl drags the Q, Shift only the gain; a band-pass keeps its width); double-
    clicking adds a band. Every change goes through the processor's parameter writes with
    the editor as the source, and a change message tells the editor to refresh its row of
    band controls.

    Maps (r = point radius 9): x from r to 1049 - r spans 20 Hz .. 20 kHz logarithmically,
    y from r to 228 - r spans +18 .. -18 dB; the 0 dB line is y 114. Values from presets
    are not trusted: only logarithms of positive frequencies are taken and every point is
    kept inside the usable area.

    Message thread only; it reads the equaliser's band state right after its own writes.
*/
class EQControlPanel : public juce::Component,
                       public juce::ChangeBroadcaster,
                       public juce::ChangeListener
{
public:
    static constexpr int width = 1050, height = 228;
    static constexpr int gridPoints = 500;
    static constexpr int numBands = 8;

    EQControlPanel (VTPluginExtAPI& processor, VQGParameterList& parameterList, VTEQV1& equaliser,
                    VTAutomationControl* writeSource);
    ~EQControlPanel() override;

    //==============================================================================
    void updateBandResponse (int band);
    void updateBandPoint (int band);
    void rebuildSumCurve();
    void updateSoloRange (int band);
    void selectHighestActiveBand();
    /** Adds a band at the lowest free slot; returns it, or -1 when all eight exist. */
    int addBand (float log10Frequency, float gainDb, float q);

    int getSelectedBand() const noexcept { return selectedBand; }
    bool isDragging() const noexcept { return dragging; }
    juce::Point<int> getPointPosition (int band) const;
    bool isPointHighlighted (int band) const;
    const std::vector<float>& getBandResponseDb (int band) const { return bands[(size_t) band].response; }
    const std::vector<float>& getSumResponseDb() const noexcept { return sumResponse; }
    const juce::Path& getSumOutline() const noexcept { return sumOutline; }
    const juce::Path& getSumFill() const noexcept { return sumFill; }
    const juce::Path& getBandCurve (int band) const { return bands[(size_t) band].curve; }
    juce::Rectangle<int> getSoloStrip() const noexcept { return soloStrip; }
    int getZeroDbLine() const noexcept { return y0; }
    int getRadius() const noexcept { return radius; }

    //==============================================================================
    // Maps between the panel and frequency / gain.
    float log10FrequencyAtX (float x) const noexcept { return x * kx + cx; }
    float gainAtY (float y) const noexcept { return y * ky + cy; }
    /** Drawing position of a frequency (a non-positive or non-finite one counts as 20 Hz). */
    float xOfFrequency (float frequency) const noexcept;
    float yOfGain (float gainDb) const noexcept { return (gainDb - cy) / ky; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    struct Band
    {
        FxPointSkin skin;
        std::vector<float> response;
        juce::Point<int> centre;
        juce::Path curve;
    };

    int hitBand (juce::Point<int> position) const;
    void select (int band);
    void buildCurvePath (const std::vector<float>& db, juce::Path& path) const;
    void writeParameter (int index, float value, bool withSource);
    void dragQ (int band, int dy);
    bool dragGain (int band, int dy);
    void dragPosition (int band, juce::Point<int> pointer, float& frequency, float& gain);
    void writeDrag (int band, float frequency, float upper, float gain, float q);
    int bandType (int band) const;

    VTPluginExtAPI& processor;
    VQGParameterList& parameters;
    VTEQV1& eq;
    VTAutomationControl* source;

    std::array<Band, numBands> bands;
    std::vector<float> angularGrid, gridX;
    std::vector<float> sumResponse;
    juce::Path sumOutline, sumFill;
    juce::Rectangle<int> soloStrip;

    int radius = 9, pointSize = 19;
    float kx = 0, cx = 0, ky = 0, cy = 0;
    int y0 = 114;

    int selectedBand = -1;
    bool dragging = false;
    float qAtPress = 1.0f, gainAtPress = 0.0f, halfWidthAtPress = 0.0f;
    juce::Point<int> lastDrag { std::numeric_limits<int>::min(), 0 };
};
