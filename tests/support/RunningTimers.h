#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

/** The framework timers that components run: every `juce::Timer` and `juce::MultiTimer`
    (timer ids 0 to 15) among a component and its children, or among everything on the
    desktop. The framework's timer thread wakes at the shortest running interval, so this is
    what an idle window costs in wake-ups. Timers that are not components (the window's own
    refresh, the framework's internals) are not seen. Message thread; header-only, so the
    benchmarks use it too. */
namespace vgk::test
{
struct RunningTimer
{
    std::string type;   // the component's class, demangled
    juce::String name;  // its component name, maybe empty
    int intervalMs = 0;
};

inline std::string demangledTypeName (const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle (type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free (demangled);
    return result;
}

inline void collectRunningTimers (juce::Component& component, std::vector<RunningTimer>& into)
{
    const auto add = [&] (int ms)
    {
        into.push_back ({ demangledTypeName (typeid (component)), component.getName(), ms });
    };
    if (auto* timer = dynamic_cast<juce::Timer*> (&component); timer != nullptr && timer->isTimerRunning())
        add (timer->getTimerInterval());
    if (auto* timers = dynamic_cast<juce::MultiTimer*> (&component))
        for (int id = 0; id < 16; ++id)
            if (timers->isTimerRunning (id))
                add (timers->getTimerInterval (id));
    for (auto* child : component.getChildren())
        collectRunningTimers (*child, into);
}

inline std::vector<RunningTimer> runningTimers (juce::Component& root)
{
    std::vector<RunningTimer> result;
    collectRunningTimers (root, result);
    return result;
}

/** Everything on the desktop: windows, their children, tooltips and menus. */
inline std::vector<RunningTimer> runningDesktopTimers()
{
    std::vector<RunningTimer> result;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            collectRunningTimers (*window, result);
    return result;
}

/** The shortest interval among them (0 when none runs). */
inline int shortestInterval (const std::vector<RunningTimer>& timers)
{
    int shortest = 0;
    for (const auto& timer : timers)
        if (shortest == 0 || timer.intervalMs < shortest)
            shortest = timer.intervalMs;
    return shortest;
}

/** "Type 'name' 20 ms, ..." for a failure message or a benchmark's log. */
inline std::string describe (const std::vector<RunningTimer>& timers)
{
    std::string text;
    for (const auto& timer : timers)
    {
        if (! text.empty())
            text += ", ";
        text += timer.type;
        if (timer.name.isNotEmpty())
            text += " '" + timer.name.toStdString() + "'";
        text += " " + std::to_string (timer.intervalMs) + " ms";
    }
    return text.empty() ? "none" : text;
}
} // namespace vgk::test
