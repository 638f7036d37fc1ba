#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tesselon
{
/** The host's own version, which the update service's answer is compared with. */
constexpr const char* tesselonVersion = "1.1.10";

enum class UpdateCheckResult
{
    newer,    ///< the service names a version other than ours
    upToDate, ///< the service names our version
    offline   ///< no usable answer (no address, no connection, an error, a damaged answer)
};

/** The two addresses of the update service, "host" or "host:port" (an "http://" in front is
    accepted; empty: not asked), and the web page "Need Update" opens (https only; empty:
    the link does nothing). */
struct UpdateEndpoints
{
    juce::String primary, fallback;
    juce::String accountPage;
};

/** Time limits of the steps; name lookup and connection share the connect limit. */
struct UpdateCheckLimits
{
    int primaryConnectMilliseconds = 300;
    int fallbackConnectMilliseconds = 500;
    int answerMilliseconds = 1000; ///< sending the request and reading the whole answer
};

/** The addresses stored under "UpdateCheckPrimary", "UpdateCheckFallback" and "AccountPage"
    in section "info" of the "Tesselon" settings store, else the built-in ones (empty: no
    service is run for this program, so by default the check answers `offline` at once). */
UpdateEndpoints readUpdateEndpoints();

/** Asks the service whether a version other than `ownVersion` is available: a plain HTTP
    GET of "/checkversion.php?sheplays=Tesselon" on the primary address and, when that gives no
    connection, once on the fallback. Only a 200 answer whose body (at most 64 bytes, surrounding
    white space ignored) is digits and dots counts: equal to `ownVersion` is `upToDate`, any
    other such text `newer`; everything else is `offline`. Every step is bounded by the
    limits, and `cancel` (when given) ends the check within about 50 ms.

    Threads: any but the audio thread; it blocks for up to the sum of the limits, so the
    message thread uses `AsyncUpdateCheck`. */
UpdateCheckResult checkForUpdate (const UpdateEndpoints& endpoints, const juce::String& ownVersion = tesselonVersion,
                                  const UpdateCheckLimits& limits = {}, const std::atomic<bool>* cancel = nullptr);

/** Runs `checkForUpdate` on a thread of its own and calls `onResult` on the message thread.
    Destroying it before the answer cancels the check, waits briefly for the thread and drops
    the result. Message thread. */
class AsyncUpdateCheck
{
public:
    AsyncUpdateCheck (std::function<void (UpdateCheckResult)> onResult, UpdateEndpoints endpoints = readUpdateEndpoints(),
                      UpdateCheckLimits limits = {});
    ~AsyncUpdateCheck();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (AsyncUpdateCheck)
};
} // namespace tesselon
