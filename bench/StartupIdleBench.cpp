// Start-up in a host with a message thread, an idle process, and an editor opened all day:
//
// - BM_SecondInstanceStartup: a second instance in a process where one already runs (argument
//   1: the first one's editor was opened, so the editor images are decoded). Counters: the
//   process's resident growth over the second start (MiB, samples included, "sample_data_mib"
//   of them shared) and the images the cache holds. For instructions run it alone under
//   callgrind, like BM_InstanceStartup.
// - BM_EditorFirstOpen: the first editor opening of the process (the one that decodes the
//   images) and a second one right after: time and resident growth of each.
// - BM_IdleInstanceWakeups / BM_IdleEditorWakeups: one instance, prepared, nothing playing,
//   with no editor or with its editor shown on one of the pages a user leaves open ("page":
//   0 main, 1 Riffer, 2 strummer, 3 tab, 4 effects); for a few seconds the message
//   loop runs and every thread's voluntary context switches (/proc/self/task/*/status) are
//   counted: "wakeups_per_s" for the whole process, "message_thread_per_s" for this thread
//   (the message thread), one "per_s:<thread name>" counter per thread that woke, and
//   "cpu_ms_per_s", the process's CPU time (a thread that spins never sleeps, so it shows
//   here and not in the wake-ups). Threads the framework names with more than 15 letters
//   keep the process's name. With the editor, the framework's window redraws at the
//   display's refresh rate ("vblank_hz": 100 where the display reports none, as under the
//   virtual display) while something in it moves; at rest its refresh ticks four times a
//   second (framework/ has the change that lets it rest).
//   "empty_window_per_s" counts the message thread with only an empty window of the
//   editor's size on screen (the framework's floor), "editor_own_per_s" the rest: the
//   editor's own wake-ups; "empty_window_wakeups_per_s" and "empty_window_cpu_ms_per_s" are
//   that empty window's whole-process figures (its refresh timer also wakes the framework's
//   timer thread, several times a tick). "component_timers" and "shortest_timer_ms" count the
//   framework timers that components on the desktop still run at the end (the log names
//   them): an editor at rest runs none.
// - BM_EditorOpenCloseResident: 100 openings and closings of the editor in one process, each
//   opening on the page the last one closed on and clicking through every page's menu button
//   (the effects page's OpenGL view attached each time), as a user goes over the instrument:
//   resident memory after the hundredth against after the first ("growth_mib", to stay under
//   10), once the first opening has decoded what each page draws for the process. Argument 0:
//   the C library's allocator as most hosts leave it (its thresholds raised after large blocks
//   are freed); 1: with its thresholds kept steady, as Tesselon keeps them (from this run on:
//   the process stays so). "first_opening_mib" is what that first opening added (the
//   per-process images, glyphs and page caches); "heap_growth_mib" is the growth of the C
//   heap's bytes in use (what is still allocated, whatever the allocator keeps back),
//   "anon_growth_mib" of the process's own pages (resident memory less the shared libraries'
//   code and data, so less the software OpenGL driver, which is loaded once), and
//   "late_growth_mib" the resident growth from the twentieth opening to the hundredth. Each
//   visit of the effects page waits for its OpenGL context, so every opening creates one.
// - BM_EffectsPageCpu: the editor open on the effects page (the equaliser, with the effects
//   and the equaliser on) for 10 s; "cpu_ms_per_s" is the process's CPU time (user and
//   system, every thread) per second, "gl_frames_per_s" the rack's OpenGL frames. Arguments:
//   "gl" 0: OpenGL off in the settings (the software paint); 1: on, as the product decides
//   (under the virtual display the renderer is a software one, so the page falls back to its
//   software paint: "gl_fell_back" 1); 2: on and kept on the software renderer
//   (VGK_GL_ALLOW_SOFTWARE), what every machine without a GPU paid before the fallback;
//   "playing" 0: nothing playing, 1: the instrument playing a note a second in real time
//   from a thread of its own, as a host's audio thread does.

#include "bench/BenchDocuments.h"
#include "bench/GuiBench.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "engine/Sample.h"
#include "platform/FreedMemory.h"
#include "tests/support/OwnedEditor.h"
#include "tests/support/RunningTimers.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void useStartupDocuments()
{
    vgk::bench::useDemoDocuments (vgk::bench::demoLibrary ("instance"), "documents");
}

/** Construction, load, prepare and one empty block, as a host starts an instance. */
__attribute__ ((noinline)) std::unique_ptr<Vgk2AudioProcessor> startHostedInstance()
{
    auto processor = std::make_unique<Vgk2AudioProcessor>();
    processor->waitForLoader();
    processor->prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    buffer.clear();
    processor->processBlock (buffer, midi);
    return processor;
}

using Editor = vgk::test::OwnedEditor<Vgk2AudioProcessorEditor>;

Editor openEditor (Vgk2AudioProcessor& processor, const char* page = "main")
{
    processor.getParameterList().editorPageName = page;
    return Editor (dynamic_cast<Vgk2AudioProcessorEditor*> (processor.createEditorIfNeeded()));
}

/** Each thread of the process: its name and voluntary context switches so far. */
std::map<int, std::pair<std::string, long>> threadSwitches()
{
    std::map<int, std::pair<std::string, long>> result;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const int tid = task.getFileName().getIntValue();
        std::string name = task.getChildFile ("comm").loadFileAsString().trim().toStdString();
        long voluntary = -1;
        juce::StringArray lines;
        lines.addLines (task.getChildFile ("status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                voluntary = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        if (voluntary >= 0)
            result[tid] = { name, voluntary };
    }
    return result;
}

double processCpuMs()
{
    timespec t {};
    ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** Runs the message loop as an application's runs it, asleep until an event comes (the
    benchmarks' usual pump polls every millisecond, which would count its own wake-ups); one
    message from another thread ends it. */
void runMessageLoopAsleep (double seconds)
{
    std::atomic<bool> done { false };
    std::thread alarm ([&]
    {
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        done = true;
        juce::MessageManager::callAsync ([] {});
    });
    while (! done.load())
        juce::dispatchNextMessageOnSystemQueue (false);
    alarm.join();
}

void countWakeups (benchmark::State& state, double seconds)
{
    // What opening left queued settles first, and the polls that a start or an opening made
    // fast drop to their idle rate (a second after the last activity).
    vgk::bench::pumpMessages (1500);
    const int self = (int) ::gettid();
    // The CPU clock is read inside the two looks at /proc: with the effects page's thirty
    // OpenGL and rasteriser threads, reading their status files costs more than the idle
    // editor does in a second.
    const auto before = threadSwitches();
    const auto cpuBefore = processCpuMs();
    runMessageLoopAsleep (seconds);
    const auto cpuAfter = processCpuMs();
    const auto after = threadSwitches();
    state.counters["cpu_ms_per_s"] = (cpuAfter - cpuBefore) / seconds;

    long total = 0, own = 0;
    std::map<std::string, long> byName;
    for (const auto& [tid, entry] : after)
    {
        const auto found = before.find (tid);
        const long woke = entry.second - (found != before.end() ? found->second.second : 0);
        total += woke;
        if (tid == self)
            own = woke;
        if (woke > 0)
            byName[entry.first] += woke;
    }
    state.counters["wakeups_per_s"] = (double) total / seconds;
    state.counters["message_thread_per_s"] = (double) own / seconds;
    for (const auto& [name, woke] : byName)
        state.counters["per_s:" + name] = (double) woke / seconds;
}

/** What the process costs with nothing of the product on screen, only an empty window of the
    given bounds: the framework's own cost of a window (its refresh timer, at the display's
    rate, which also wakes the framework's timer thread), which the editor's count includes. */
struct EmptyWindowCost
{
    double messageThreadPerSecond = 0.0, wakeupsPerSecond = 0.0, cpuMsPerSecond = 0.0;
};

EmptyWindowCost emptyWindowCost (juce::Rectangle<int> bounds, double seconds)
{
    juce::Component empty;
    empty.setOpaque (true);
    empty.setBounds (bounds);
    empty.addToDesktop (0);
    empty.setVisible (true);
    vgk::bench::pumpMessages (1500);

    const int self = (int) ::gettid();
    const auto before = threadSwitches();
    const auto cpuBefore = processCpuMs();
    runMessageLoopAsleep (seconds);
    const auto cpuAfter = processCpuMs();
    const auto after = threadSwitches();
    EmptyWindowCost cost;
    cost.cpuMsPerSecond = (cpuAfter - cpuBefore) / seconds;
    empty.removeFromDesktop();

    for (const auto& [tid, entry] : after)
    {
        const auto found = before.find (tid);
        const double woke = (double) (entry.second - (found != before.end() ? found->second.second : 0)) / seconds;
        cost.wakeupsPerSecond += woke;
        if (tid == self)
            cost.messageThreadPerSecond = woke;
    }
    return cost;
}

void BM_SecondInstanceStartup (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    useStartupDocuments();
    auto first = startHostedInstance();
    if (state.range (0) != 0)
        openEditor (*first).reset();

    double growth = 0.0;
    for (auto _ : state)
    {
        const double before = vgk::bench::residentMiB();
        auto second = startHostedInstance();
        growth = vgk::bench::residentMiB() - before;
        benchmark::DoNotOptimize (second.get());
    }
    state.counters["resident_growth_mib"] = growth;
    state.counters["sample_data_mib"] = Sample::sampleMemoryMB();
}

void BM_EditorFirstOpen (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    useStartupDocuments();
    auto processor = startHostedInstance();
    double firstMs = 0.0, secondMs = 0.0, firstMiB = 0.0, secondMiB = 0.0;
    for (auto _ : state)
    {
        for (int round = 0; round < 2; ++round)
        {
            const double before = vgk::bench::residentMiB();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            auto editor = openEditor (*processor);
            benchmark::DoNotOptimize (vgk::bench::paintComponent (*editor, 1.0f));
            (round == 0 ? firstMs : secondMs) = juce::Time::getMillisecondCounterHiRes() - start;
            (round == 0 ? firstMiB : secondMiB) = vgk::bench::residentMiB() - before;
        }
    }
    state.counters["first_open_ms"] = firstMs;
    state.counters["second_open_ms"] = secondMs;
    state.counters["first_open_growth_mib"] = firstMiB;
    state.counters["second_open_growth_mib"] = secondMiB;
}

void BM_IdleInstanceWakeups (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    useStartupDocuments();
    auto processor = startHostedInstance();
    for (auto _ : state)
        countWakeups (state, 4.0);
}

void BM_IdleEditorWakeups (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    useStartupDocuments();
    auto processor = startHostedInstance();
    const int page = (int) state.range (0);
    auto editor = openEditor (*processor, Vgk2AudioProcessorEditor::pageName (page));
    editor->addToDesktop (0);
    editor->setVisible (true);
    for (auto _ : state)
        countWakeups (state, 4.0);

    // Which of the editor's timers still run at rest, the shortest first in the log.
    const auto timers = vgk::test::runningDesktopTimers();
    state.counters["component_timers"] = (double) timers.size();
    state.counters["shortest_timer_ms"] = vgk::test::shortestInterval (timers);
    std::fprintf (stderr, "BM_IdleEditorWakeups page %s: running timers: %s\n",
                  Vgk2AudioProcessorEditor::pageName (page), vgk::test::describe (timers).c_str());
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor->getScreenBounds()))
        state.counters["vblank_hz"] = juce::roundToInt (display->verticalFrequencyHz.value_or (0.0)) != 0
                                          ? juce::roundToInt (*display->verticalFrequencyHz) : 100;
    const auto bounds = editor->getScreenBounds();
    editor->removeFromDesktop();
    const auto floor = emptyWindowCost (bounds, 4.0);
    state.counters["empty_window_per_s"] = floor.messageThreadPerSecond;
    state.counters["empty_window_wakeups_per_s"] = floor.wakeupsPerSecond;
    state.counters["empty_window_cpu_ms_per_s"] = floor.cpuMsPerSecond;
    state.counters["editor_own_per_s"] = state.counters["message_thread_per_s"].value - floor.messageThreadPerSecond;
}

/** Plays the instrument in real time from a thread of its own, as a host's audio thread:
    512-sample blocks at 48 kHz, a note struck every second. */
class RealTimePlayer
{
public:
    explicit RealTimePlayer (Vgk2AudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~RealTimePlayer()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> ((double) block / rate);
        auto next = std::chrono::steady_clock::now();
        for (int n = 0; running.load(); ++n)
        {
            midi.clear();
            const int blocksPerSecond = (int) (rate / block);
            if (n % blocksPerSecond == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 52 + (n / blocksPerSecond) % 7, (juce::uint8) 100), 0);
            buffer.clear();
            processor.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    Vgk2AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

void BM_EffectsPageCpu (benchmark::State& state)
{
    const bool openGL = state.range (0) != 0, playing = state.range (1) != 0;
    const vgk::bench::ScopedSoftwareOpenGL renderer (state.range (0) == 2);
    vgk::bench::ensureGuiRunning();
    useStartupDocuments();
    const auto product = LocalAppInfo::getInstance().getProductCode();
    VTPropertyV3::setValue ("info", product, "GLEnabled", openGL ? "true" : "false");
    auto processor = startHostedInstance();
    for (const int row : { 46, 59 })   // the effects and the equaliser on
        processor->setParameterFromSource (row, 1.0f, nullptr);
    auto editor = openEditor (*processor, "fx");
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* effects = editor->getEffectsPage();
    if (effects == nullptr)
    {
        state.SkipWithError ("the editor did not open on the effects page");
        return;
    }
    auto* rack = effects->getPanel();
    vgk::bench::pumpMessages (500);   // past the page's delayed OpenGL attach
    if (openGL)
        for (int waited = 0; rack->getContext().getRawContext() == nullptr && ! rack->hasFallenBackToSoftware() && waited < 10000;
             waited += 10)
            vgk::bench::pumpMessages (10);
    vgk::bench::pumpMessages (100);   // a software renderer's news reaches the page

    std::unique_ptr<RealTimePlayer> player;
    if (playing)
        player = std::make_unique<RealTimePlayer> (*processor);
    constexpr double seconds = 10.0;
    for (auto _ : state)
    {
        const int framesBefore = effects->getPanel()->getRenderedFrames();
        countWakeups (state, seconds);
        state.counters["gl_frames_per_s"] = (effects->getPanel()->getRenderedFrames() - framesBefore) / seconds;
    }
    state.counters["gl_attached"] = effects->getPanel()->getContext().isAttached() ? 1 : 0;
    state.counters["gl_fell_back"] = effects->getPanel()->hasFallenBackToSoftware() ? 1 : 0;
    state.counters["eq_displays_running"] = effects->getPanel()->getEqualiserEditor()->isActive() ? 1 : 0;
    const auto timers = vgk::test::runningDesktopTimers();
    state.counters["shortest_timer_ms"] = vgk::test::shortestInterval (timers);
    std::fprintf (stderr, "BM_EffectsPageCpu: running timers: %s\n", vgk::test::describe (timers).c_str());
    player.reset();
    editor->removeFromDesktop();
    editor.reset();
    VTPropertyV3::setValue ("info", product, "GLEnabled", "true");
    vgk::bench::pumpMessages (0);
}

void BM_EditorOpenCloseResident (benchmark::State& state)
{
    if (state.range (0) != 0)
        vgk::platform::keepAllocatorThresholdsSteady();
    vgk::bench::ensureGuiRunning();
    useStartupDocuments();
    auto processor = startHostedInstance();

    // Opens on the page the parameter list remembers, then clicks the five page buttons in
    // turn, starting one further along each time, so each page is by turns built first.
    auto openAndClose = [&] (int round)
    {
        auto editor = openEditor (*processor, Vgk2AudioProcessorEditor::pageName (round % 5));
        editor->addToDesktop (0);
        editor->setVisible (true);
        vgk::bench::pumpMessages (50);
        for (int step = 1; step <= 5; ++step)
        {
            if (auto* button = editor->getMenuButton ((round + step) % 5))
                button->triggerClick();
            vgk::bench::pumpMessages (50);
            if (auto* effects = editor->getEffectsPage(); effects != nullptr && effects->isShowing())
            {
                vgk::bench::pumpMessages (300);   // past the page's delayed OpenGL attach
                if (effects->getPanel()->isGLActive())
                    for (int waited = 0; effects->getPanel()->getContext().getRawContext() == nullptr && waited < 10000; waited += 10)
                        vgk::bench::pumpMessages (10);
            }
        }
        editor->removeFromDesktop();
        editor.reset();
        vgk::bench::pumpMessages (0);
    };

    const auto heapInUseMiB = []
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    };

    // The process's own resident pages, as the kernel counts them.
    const auto anonymousMiB = []
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/self/status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("RssAnon:"))
                return (double) line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() / 1024.0;
        return 0.0;
    };

    double beforeFirst = 0.0, afterFirst = 0.0, afterTwentieth = 0.0, afterLast = 0.0;
    double heapAfterFirst = 0.0, heapAfterLast = 0.0, anonAfterFirst = 0.0, anonAfterLast = 0.0;
    for (auto _ : state)
    {
        beforeFirst = vgk::bench::residentMiB();
        openAndClose (0);
        afterFirst = vgk::bench::residentMiB();
        heapAfterFirst = heapInUseMiB();
        anonAfterFirst = anonymousMiB();
        for (int round = 1; round < 100; ++round)
        {
            openAndClose (round);
            if (round == 19)
                afterTwentieth = vgk::bench::residentMiB();
        }
        afterLast = vgk::bench::residentMiB();
        heapAfterLast = heapInUseMiB();
        anonAfterLast = anonymousMiB();
    }
    state.counters["first_opening_mib"] = afterFirst - beforeFirst;
    state.counters["after_first_mib"] = afterFirst;
    state.counters["after_hundred_mib"] = afterLast;
    state.counters["growth_mib"] = afterLast - afterFirst;
    state.counters["late_growth_mib"] = afterLast - afterTwentieth;
    state.counters["heap_growth_mib"] = heapAfterLast - heapAfterFirst;
    state.counters["anon_growth_mib"] = anonAfterLast - anonAfterFirst;
}
} // namespace

BENCHMARK (BM_SecondInstanceStartup)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_EditorFirstOpen)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_IdleInstanceWakeups)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_IdleEditorWakeups)->DenseRange (0, 4)->ArgName ("page")->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_EffectsPageCpu)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })->ArgNames ({ "gl", "playing" })->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_EditorOpenCloseResident)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
