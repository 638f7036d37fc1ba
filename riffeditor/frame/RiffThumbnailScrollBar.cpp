/*
 * Draws a riff as a row of miniature blocks inside a scroll bar and keeps them current. Requests
 * go through the render thread's queue, and its callbacks come back here, take the message manager
 * lock and only then touch the thumbnails. The thumbnail count follows the riff's length, and the
 * positions follow the bar's width and range limits. All thumbnails share one octave range through
 * pointers to two fields of the bar, so a change of that range repaints them all.
 */
#include "riffeditor/frame/RiffThumbnailScrollBar.h"

#include "riff/VTRiffer.h"

#include <cmath>

RiffThumbnailScrollBar::RiffThumbnailScrollBar (VTRiffer& r, const bool* playing, RiffAutoScrollSwitch* link,
                                                DoubleClickHandler doubleClick, ShowRangeHandler showRange,
                                                StepSizeQuery step)
    : RiffScrollBar (playing, link, std::move (doubleClick), std::move (showRange), std::move (step)),
      riffer (r)
{
    // The thumbnails cover the track, so they must let clicks through for the bar to receive its
    // presses and drags.
    setInterceptsMouseClicks (true, false);
    setOpaque (true);
    // The thread comes last in the constructor because its callbacks may run as soon as it starts.
    renderThread = std::make_unique<ThumbnailRenderThread> ([this] (int block) { renderBlockFromThread (block); },
                                                            [this] { rebuildAllFromThread(); });
}

RiffThumbnailScrollBar::~RiffThumbnailScrollBar()
{
    // First the thread (it calls into this bar and its thumbnails), then the thumbnails.
    renderThread.reset();
    thumbnails.clear();
}

void RiffThumbnailScrollBar::requestBlock (int block)
{
    renderThread->push ({ 1, block });
}

void RiffThumbnailScrollBar::requestTickRange (int beginTick, int endTick)
{
    // Ticks 1900 to 3840 refresh blocks 0, 1 and 2: the end tick is included, so an end exactly on
    // a block boundary refreshes the block that starts there too.
    for (int block = beginTick / ticksPerThumbnail; block <= endTick / ticksPerThumbnail; ++block)
        requestBlock (block);
}

void RiffThumbnailScrollBar::requestRebuild()
{
    renderThread->push ({ 0, 0 });
}

BlockThumbnail* RiffThumbnailScrollBar::getThumbnail (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) thumbnails.size()) ? thumbnails[(size_t) index].get() : nullptr;
}

void RiffThumbnailScrollBar::appendThumbnail (int blockIndex)
{
    thumbnails.push_back (std::make_unique<BlockThumbnail> (riffer, blockIndex, &lowestOctave, &highestOctave));
    auto& thumbnail = *thumbnails.back();
    addAndMakeVisible (thumbnail);
    updatePitchRange (thumbnail);
}

void RiffThumbnailScrollBar::syncThumbnailCount()
{
    const int length = juce::jmax (0, (int) riffer.getLengthTicks());
    // Rounds up to started blocks: 3840 ticks give 2 thumbnails, 3841 give 3. An empty riff gives
    // none.
    const int n = (length + ticksPerThumbnail - 1) / ticksPerThumbnail;
    const int have = (int) thumbnails.size();

    if (have == n)
    {
        if (n > 0)
            requestBlock (n - 1);
        return;
    }

    if (have > n)
        thumbnails.resize ((size_t) n);
    else
        for (int k = have; k < n; ++k)
            appendThumbnail (k);
    layoutThumbnails();
}

void RiffThumbnailScrollBar::rebuildAllFromThread()
{
    // The wait names the calling thread itself, never `renderThread`: while the bar is being
    // destroyed that pointer is already null, and a lock taken for "no thread" would wait for
    // a message thread that is busy joining this very thread.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    // The lock is refused when this thread has been told to exit, and nothing of the bar may be
    // touched then.
    if (! lock.lockWasGained())
        return;

    thumbnails.clear();
    syncThumbnailCount();
    resized();
}

void RiffThumbnailScrollBar::renderBlockFromThread (int block)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    // The riff may have become shorter since the request was queued, so a block without a
    // thumbnail is skipped.
    if (auto* thumbnail = getThumbnail (block))
        updatePitchRange (*thumbnail);
}

void RiffThumbnailScrollBar::updatePitchRange (BlockThumbnail& thumbnail)
{
    const auto& riff = riffer.getRiff();
    int lo = -1, hi = -1;
    // Scans inwards from the lowest and the highest lane and stops at the first one with notes.
    // Octaves are pitch / 12, so pitch 64 lies in octave 5; -1 means that nothing was found.
    for (int lane = 0; lane < riffLanes::numPitchLanes && lo < 0; ++lane)
        if (! riff.isLaneEmpty (lane))
            lo = (lane + riffLanes::lowestPitch) / 12;
    for (int lane = riffLanes::numPitchLanes - 1; lane >= 0 && hi < 0; --lane)
        if (! riff.isLaneEmpty (lane))
            hi = (lane + riffLanes::lowestPitch) / 12;

    {
        // The strum blocks are read under their lock because it guards the list while this loop
        // walks it. Mute strums and blocks with an empty pitch range do not widen the octaves.
        const juce::ScopedReadLock read (riff.getStrumBlockLock());
        for (const auto& block : riff.getStrumBlocks())
        {
            if (block->isMuteStrum() || block->getMinPitch() > block->getMaxPitch())
                continue;
            const int low = (block->getMinPitch() + riffLanes::lowestPitch) / 12;
            const int high = (block->getMaxPitch() + riffLanes::lowestPitch) / 12;
            lo = lo < 0 ? low : juce::jmin (lo, low);
            hi = hi < 0 ? high : juce::jmax (hi, high);
        }
    }

    const bool changed = lo != lowestOctave || hi != highestOctave;
    lowestOctave = lo;
    highestOctave = hi;
    if (lo < 0 || hi < 0)
        return;
    // A new octave range changes the scale of each picture, so the whole bar is repainted;
    // otherwise one block is enough.
    if (changed)
        repaint();
    else
        thumbnail.repaint();
}

void RiffThumbnailScrollBar::resized()
{
    juce::ScrollBar::resized();
    layoutThumbnails();
}

void RiffThumbnailScrollBar::layoutThumbnails()
{
    const int w = getWidth(), h = getHeight();
    const double totalLength = getRangeLimit().getLength();
    const int length = (int) riffer.getLengthTicks();
    if (w == 0 || h == 0 || totalLength <= 0.0 || length <= 0)
        return;

    // The content's 10 px margin is scaled down to the track. With a 1000 px bar, a content width
    // of 2000 and 9600 ticks, the margin is 5 px and a block takes (1000 - 10) / 9600 x 1920 = 198
    // px.
    const double m = (double) w / totalLength * 10.0;
    const double e = ((double) w - 2.0 * m) / (double) length * ticksPerThumbnail;
    for (size_t j = 0; j < thumbnails.size(); ++j)
    {
        // Both edges are rounded from exact positions, so neighbours share an edge and no rounding
        // error builds up along the row. In the example above the second block spans 203 to 401.
        const int x0 = juce::roundToInt (m + (double) j * e);
        const int x1 = juce::roundToInt (m + (double) j * e + e);
        thumbnails[j]->setBounds (x0, 0, x1 - x0, h);
    }
}

void RiffThumbnailScrollBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e1e1e));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isLit() ? 51 : 31)));
    g.fillRect (getThumbStartPixels() + 1, 1, juce::jmax (0, getThumbSizePixels() - 2), juce::jmax (0, getHeight() - 2));
}

void RiffThumbnailScrollBar::paintOverChildren (juce::Graphics& g)
{
    // The thumb's outline is drawn after the children because the thumbnails would otherwise hide
    // it.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isLit() ? 255 : 76)));
    g.drawRect (getThumbStartPixels(), 0, getThumbSizePixels(), getHeight(), 1);
}
