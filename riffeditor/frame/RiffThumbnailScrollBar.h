#pragma once

#include "riffeditor/frame/BlockThumbnail.h"
#include "riffeditor/frame/RiffScrollBar.h"

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class VTRiffer;

/** The riff viewer's horizontal scroll bar: its track shows the whole riff as a row of
    miniature piano rolls, one `BlockThumbnail` per 1920 ticks, laid out under the content's
    10-pixel margins so each bar's picture lies under the part of the thumb that shows it.

    Thumbnail refreshes are requested from any thread (the edit model's range callback, the
    viewer) and serialised by the "thumbnailRender" thread, which does the component work
    while holding the message manager lock. Requests are de-duplicated in its queue, so a
    burst of edits over one bar refreshes it once.

    Threads: requestBlock, requestTickRange and requestRebuild from any thread; everything
    else on the message thread. The bar stops its thread before anything the thread uses
    goes away. */
class RiffThumbnailScrollBar : public RiffScrollBar
{
public:
    static constexpr int ticksPerThumbnail = 1920;

    /** Serialises thumbnail refreshes: a spin-locked first-in-first-out queue of requests
        {kind, block} (kind 1 a block, kind 0 a rebuild of every thumbnail), taken one at a
        time; while the queue is empty the thread sleeps until a push rings it, so a Riffer
        page at rest wakes nothing. It starts in its constructor.

        Stopping: the destructor signals the exit and waits for the thread to end however
        long that takes, so the callbacks and the queue outlive every use. The callbacks wait
        for the message manager lock through a lock bound to this thread, which gives up as
        soon as the exit is signalled, so the wait is short even while the message thread
        itself is the one destroying the bar. */
    class ThumbnailRenderThread : public juce::Thread
    {
    public:
        struct Request
        {
            int kind = 0;
            int block = 0;
            bool operator== (const Request& o) const noexcept { return kind == o.kind && block == o.block; }
        };

        ThumbnailRenderThread (std::function<void (int)> renderBlock, std::function<void()> rebuildAll);
        ~ThumbnailRenderThread() override;

        /** Queues the request unless the same one is already queued (any thread). */
        void push (Request request);
        int getNumQueued() const;
        /** How many times the thread looked at its queue so far (any thread): it stays put
            while nothing is pushed. */
        int getNumPasses() const noexcept { return passes.load(); }

        void run() override;

    private:
        juce::SpinLock queueLock;
        std::deque<Request> queue;
        std::function<void (int)> renderBlock;
        std::function<void()> rebuildAll;
        std::atomic<int> passes { 0 };
    };

    RiffThumbnailScrollBar (VTRiffer& riffer, const bool* isPlaying, RiffAutoScrollSwitch* autoScrollLink,
                            DoubleClickHandler onDoubleClick, ShowRangeHandler onShowRange, StepSizeQuery stepSize);
    ~RiffThumbnailScrollBar() override;

    /** Any thread: a refresh of one block's thumbnail. */
    void requestBlock (int block);
    /** Any thread: every block from beginTick / 1920 to endTick / 1920, both included. */
    void requestTickRange (int beginTick, int endTick);
    /** Any thread: every thumbnail made anew. */
    void requestRebuild();

    /** One thumbnail per started 1920 ticks of the riff: the surplus at the end is deleted,
        missing ones appended; with the count already right the last block is refreshed. */
    void syncThumbnailCount();

    int getNumThumbnails() const noexcept { return (int) thumbnails.size(); }
    BlockThumbnail* getThumbnail (int index) const noexcept;
    int getLowestOctave() const noexcept { return lowestOctave; }
    int getHighestOctave() const noexcept { return highestOctave; }
    ThumbnailRenderThread& getRenderThread() noexcept { return *renderThread; }

    /** Places the thumbnails over the track; the owner calls it (or resized) after it
        changes the bar's range limits, which move the content's margins. */
    void layoutThumbnails();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    /** The thread's callbacks; they hold the message manager lock while they work. */
    void renderBlockFromThread (int block);
    void rebuildAllFromThread();

    void appendThumbnail (int blockIndex);
    /** The octave range of the whole riff, recomputed for one thumbnail; repaints the bar
        when it changed, else only that thumbnail. */
    void updatePitchRange (BlockThumbnail& thumbnail);

    VTRiffer& riffer;
    std::vector<std::unique_ptr<BlockThumbnail>> thumbnails;
    int lowestOctave = -1, highestOctave = -1;
    std::unique_ptr<ThumbnailRenderThread> renderThread;
};
