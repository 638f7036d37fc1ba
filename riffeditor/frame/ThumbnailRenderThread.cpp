#include "riffeditor/frame/RiffThumbnailScrollBar.h"
#include "platform/ThreadRole.h"

#include <algorithm>

using RenderThread = RiffThumbnailScrollBar::ThumbnailRenderThread;

RenderThread::ThumbnailRenderThread (std::function<void (int)> render, std::function<void()> rebuild)
    : juce::Thread ("thumbnailRender"), renderBlock (std::move (render)), rebuildAll (std::move (rebuild))
{
    startThread();
}

RenderThread::~ThumbnailRenderThread()
{
    // The callbacks give up their message-lock wait on this signal, so the wait ends soon;
    // it has no time limit because the queue and callbacks below must outlive every use.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

void RenderThread::push (Request request)
{
    {
        const juce::SpinLock::ScopedLockType lock (queueLock);
        if (std::find (queue.begin(), queue.end(), request) != queue.end())
            return;
        queue.push_back (request);
    }
    // The thread sleeps without a limit while the queue is empty: ring it. A ring before it
    // waits is kept by the thread's event, so none is lost.
    notify();
}

int RenderThread::getNumQueued() const
{
    const juce::SpinLock::ScopedLockType lock (queueLock);
    return (int) queue.size();
}

void RenderThread::run()
{
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::worker);
    while (! threadShouldExit())
    {
        Request request;
        {
            const juce::SpinLock::ScopedLockType lock (queueLock);
            if (queue.empty())
                request.kind = -1;
            else
            {
                request = queue.front();
                queue.pop_front();
            }
        }

        ++passes;
        if (request.kind < 0)
            wait (-1);   // until a request or the exit rings
        else if (request.kind == 1)
            renderBlock (request.block);
        else
            rebuildAll();
    }
}
