/*
 * Paints the ruler: two background bands, the loop range, the beat and bar marks with their
 * labels, and the technique icons on top. Line positions and label numbers come ready from the
 * base class lists, which must be up to date before a repaint. The icons are read straight from
 * the riff's notes and strum blocks under their locks, limited to the visible ticks, and are left
 * out below a minimum zoom.
 */
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"

#include "riff/VTRiffer.h"
#include "riffeditor/maps/RiffEditorImages.h"
#include "widgets/FontChoice.h"

namespace
{
const juce::Colour iconBand (0xff282828);
const juce::Colour rowsBand (0xff141414);
const juce::Colour loopOn (0xff006088);
const juce::Colour beatMark (0xff787878);
const juce::Colour barMark (0xffb4b4b4);
const juce::Colour labelText (0xffd2d2d2);
constexpr int iconTop = 15;

juce::Font rulerFont()
{
    return FontSpec ("DINPro", "Medium", 14.0f).createFont();
}
} // namespace

void ScoreHeadComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (iconBand);
    g.fillRect (0, 0, w, 26);
    g.setColour (rowsBand);
    // At the preferred height of 56 the bands meet exactly at y = 26 (56 - 30). The component is
    // declared opaque, so a taller one would need its gap filled too.
    g.fillRect (0, h - 30, w, 30);

    paintLoop (g);
    paintMarks (g);
    // Without a zoom or minimum pointer the icons are shown regardless of scale.
    if (iconMinZoom == nullptr || zoom == nullptr || *zoom >= *iconMinZoom)
        paintIcons (g);
}

void ScoreHeadComponent::paintLoop (juce::Graphics& g)
{
    const auto row = getLoopRowRange();
    if (isOverLoopRow())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
        g.fillRect (getViewStart() + riffScale::leftMargin, row.getStart(), getViewWidth(), row.getLength());
    }

    if (getLoopEnd() > getLoopStart())
    {
        // A loop that is set but disabled stays visible as a faint white bar.
        g.setColour (riffer.isLoopEnabled() ? loopOn : juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (juce::Rectangle<float> (tickToX (getLoopStart()), (float) row.getStart(),
                                            (float) (getLoopEnd() - getLoopStart()) * getPixelsPerTick(),
                                            (float) row.getLength()));
    }
}

void ScoreHeadComponent::paintMarks (juce::Graphics& g)
{
    const int h = getHeight();
    g.setColour (beatMark);
    for (const float x : getBeatLineXs())
        g.fillRect ((int) x, h - 10, 1, 10);
    // Bar marks come after the beat marks, so they win where both share a pixel column.
    g.setColour (barMark);
    for (const float x : getBarLineXs())
        g.fillRect ((int) x, h - 30, 1, 30);

    g.setColour (labelText);
    g.setFont (rulerFont());
    const float barPx = (float) riffer.getTicksPerMeasure() * getPixelsPerTick();
    for (const int n : getBarNumbers())
    {
        // Computed from the bar number rather than taken from barLineXs, whose closing line has no
        // number.
        const float x = (float) n * barPx + (float) riffScale::leftMargin;
        g.drawText (juce::String (n + 1), (int) (x + 4.0f), h - 30, 24, 15, juce::Justification::bottomLeft, true);
    }

    const int numerator = juce::jmax (1, riffer.getNumerator());
    const float beatPx = (float) riffer.getTicksPerBeat() * getPixelsPerTick();
    for (const int b : getBeatLabelBeats())
    {
        const float x = (float) b * beatPx + (float) riffScale::leftMargin;
        // Beats count from zero over the whole riff: in 4/4, beat 9 gives 9 / 4 + 1 = 3 and 9 % 4
        // + 1 = 2, shown as "3-2".
        const auto text = juce::String (b / numerator + 1) + "-" + juce::String (b % numerator + 1);
        g.drawText (text, (int) (x - 12.0f), h - 26, 24, 11, juce::Justification::centredBottom, false);
    }
}

void ScoreHeadComponent::paintIcons (juce::Graphics& g)
{
    const auto& images = getRiffEditorImages();
    const auto& riff = riffer.getRiff();
    const int from = getFirstVisibleTick();
    const int to = juce::jmax (from, getLastVisibleTick());
    g.setOpacity (1.0f);

    for (int lane = 0; lane < riffLanes::numPitchLanes; ++lane)
    {
        const auto& noteLane = riff.getLane (lane);
        // Held for one lane at a time, while its notes are visited.
        const RiffNoteLane::ScopedRead read (noteLane);
        noteLane.forEachInRange ([&] (const RiffNotePtr& note)
        {
            // The cast below is valid only for tone notes.
            if (! note->isToneNote())
                return;
            const auto& tone = static_cast<const VTRiffToneNote&> (*note);
            const int x = (int) tickToX (tone.startTick);
            // Set 12 px to the right of the articulation icon, since a note can have both.
            if (tone.releaseType > 0)
                drawRiffIcon (g, images.getReleaseTypeImage (tone.releaseType), x + 12, iconTop);
            if (tone.articulation != 0 && ! riffer.followsReleasingNote (tone))
                drawRiffIcon (g, images.getArticulationImage (tone.articulation), x, iconTop);
        }, from, to + 1, false);
    }

    // The lock covers the whole loop, because the blocks are read in place.
    const juce::ScopedReadLock read (riff.getStrumBlockLock());
    for (const auto& block : riff.getStrumBlocks())
    {
        // Tests for overlap, so a block that began before the visible range still counts: with
        // from = 480, one from 100 to 500 is drawn, at the x of tick 100.
        if (block->getStrumType() >= 2 || block->endTick < from || block->startTick > to)
            continue;
        const int x = (int) tickToX (block->startTick);
        if (block->getArticulation() != 0)
            drawRiffIcon (g, images.getArticulationImage (block->getArticulation()), x, iconTop);
        if (block->getReleaseType() > 0)
            drawRiffIcon (g, images.getReleaseTypeImage (block->getReleaseType()), x + 12, iconTop);
    }
}
