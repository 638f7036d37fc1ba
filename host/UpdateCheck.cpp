/*
 * Asks a server over a plain HTTP socket which version it names and compares that with our own,
 * under time limits. checkForUpdate takes an address through parseAddress, connectTo, exchange and
 * judge, and moves to the fallback when the primary gives no connection. Waits are cut into short
 * slices against a Deadline, so a cancel flag is noticed soon. AsyncUpdateCheck runs the same path
 * on its own thread and posts the result to the message thread, where a shared flag decides
 * whether it may still be delivered. Lookups that outlast their limit are parked in a list guarded
 * by a mutex, which later lookups clear.
 */
#include "host/UpdateCheck.h"

#include "parameters/VTPropertyV3.h"
#include "platform/ThreadRole.h"
#include "parameters/VTPropertyV3.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tesselon
{
namespace
{
// No update service is run for this program: the built-in addresses are empty, and a user or
// a test names one in the settings store.
constexpr const char* builtInPrimary = "";
constexpr const char* builtInFallback = "";
constexpr const char* builtInAccountPage = "";

constexpr std::size_t maximumBodyBytes = 64;
constexpr std::size_t maximumHeaderBytes = 8192;
// The longest single wait, and so roughly the delay before a cancel is seen.
constexpr int sliceMilliseconds = 50;

using Clock = std::chrono::steady_clock;

// A time budget fixed when it is built: waits that share one Deadline share what is left of it. It
// uses the steady clock, so setting the system time does not move the end. The cancel flag may be
// null; otherwise it must outlive this object.
struct Deadline
{
    Clock::time_point end;
    const std::atomic<bool>* cancel;

    explicit Deadline (int milliseconds, const std::atomic<bool>* c)
        : end (Clock::now() + std::chrono::milliseconds (milliseconds)), cancel (c) {}

    bool cancelled() const { return cancel != nullptr && cancel->load(); }
    // A cancel counts as a passed limit, so loops need just this one test.
    bool passed() const { return cancelled() || Clock::now() >= end; }

    /** Milliseconds for the next wait: what is left, at most one slice. */
    int slice() const
    {
        // With 130 ms left this gives 50, with 20 left it gives 20. Past the end the difference is
        // negative and becomes 0, because poll takes a negative timeout as waiting without limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - Clock::now()).count();
        return (int) std::max<long long> (0, std::min<long long> (left, sliceMilliseconds));
    }
};

struct Address
{
    std::string host, port = "80";
};

/** "host", "host:port", "[v6]:port", with an optional "http://" and trailing "/". */
std::optional<Address> parseAddress (juce::String text)
{
    text = text.trim();
    if (text.startsWithIgnoreCase ("http://"))
        text = text.substring (7);
    while (text.endsWithChar ('/'))
        text = text.dropLastCharacters (1);
    if (text.isEmpty() || ! text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]_"))
        return std::nullopt;

    Address address;
    juce::String portText;
    if (text.startsWithChar ('['))
    {
        const int close = text.indexOfChar (']');
        if (close < 0)
            return std::nullopt;
        // The lookup wants the bare literal, so the brackets go: "[::1]:8080" becomes host "::1"
        // and port "8080".
        address.host = text.substring (1, close).toStdString();
        const auto rest = text.substring (close + 1);
        if (rest.isNotEmpty() && ! rest.startsWithChar (':'))
            return std::nullopt;
        // The rest is empty or begins with a colon here. When it is empty, so is the port text,
        // and the default of 80 stays.
        portText = rest.substring (1);
    }
    else if (text.containsChar (':'))
    {
        // Two colons without brackets look like a bare IPv6 literal, where the port could not be
        // told from the address.
        if (text.indexOfChar (':') != text.lastIndexOfChar (':'))
            return std::nullopt;
        address.host = text.upToFirstOccurrenceOf (":", false, false).toStdString();
        portText = text.fromFirstOccurrenceOf (":", false, false);
    }
    else
    {
        address.host = text.toStdString();
    }
    if (address.host.empty())
        return std::nullopt;
    if (portText.isNotEmpty())
    {
        // The length test comes before the conversion, so the number fits an int. "70000" passes
        // the length test and fails the range.
        if (! portText.containsOnly ("0123456789") || portText.length() > 5 || portText.getIntValue() < 1
            || portText.getIntValue() > 65535)
            return std::nullopt;
        address.port = portText.toStdString();
    }
    return address;
}

//==============================================================================
// Name lookup within a time limit. Literal addresses resolve at once; names go through the C
// library's asynchronous lookup, and a lookup still running at the limit is left to finish
// on its own (kept in a list and freed by a later call).

struct PendingLookup
{
    // The C library's request points into these strings and the hints, so the object must stay at
    // one address until the lookup ends. It is held by unique_ptr for that reason: moving the
    // pointer into the list leaves the object where it is.
    std::string host, port;
    addrinfo hints {};
    gaicb request {};
};

// Guards the list below, as checks may run on several threads at once.
std::mutex abandonedMutex;
std::vector<std::unique_ptr<PendingLookup>> abandonedLookups;

void freeFinishedAbandonedLookups()
{
    std::lock_guard<std::mutex> lock (abandonedMutex);
    for (auto i = abandonedLookups.begin(); i != abandonedLookups.end();)
    {
        // Any other status means the library has finished with the request, whether it succeeded
        // or failed, so its memory can go.
        if (gai_error (&(*i)->request) != EAI_INPROGRESS)
        {
            if ((*i)->request.ar_result != nullptr)
                freeaddrinfo ((*i)->request.ar_result);
            i = abandonedLookups.erase (i);
        }
        else
        {
            ++i;
        }
    }
}

struct AddressList
{
    addrinfo* list = nullptr;
    ~AddressList() { if (list != nullptr) freeaddrinfo (list); }
};

// Fills `out` and returns true, or returns false on failure, time limit or cancel. A literal
// address is settled by the first call; a name goes on to the asynchronous lookup, which this
// function polls.
bool lookUp (const Address& address, const Deadline& deadline, AddressList& out)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // These flags forbid any name service, so the call cannot wait on the network. A host name
    // simply fails here.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    if (getaddrinfo (address.host.c_str(), address.port.c_str(), &hints, &out.list) == 0)
        return true;

#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer cannot follow the threads glibc starts for asynchronous lookups
    // (they crash in its allocator), so its builds look names up in place, without the limit.
    hints.ai_flags = AI_NUMERICSERV;
    return getaddrinfo (address.host.c_str(), address.port.c_str(), &hints, &out.list) == 0;
#endif

    freeFinishedAbandonedLookups();
    auto lookup = std::make_unique<PendingLookup>();
    lookup->host = address.host;
    lookup->port = address.port;
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->hints.ai_flags = AI_NUMERICSERV;
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_service = lookup->port.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb* requests[] = { &lookup->request };
    if (getaddrinfo_a (GAI_NOWAIT, requests, 1, nullptr) != 0)
        return false;

    while (gai_error (&lookup->request) == EAI_INPROGRESS && ! deadline.passed())
    {
        // A slice of 50 ms becomes 50,000,000 ns, below the one second that the nanosecond field
        // allows. The result of the wait is not needed, as the loop reads the status again.
        const timespec wait { 0, (long) deadline.slice() * 1000000L };
        gai_suspend (requests, 1, &wait);
    }
    // A lookup that is still running and cannot be cancelled may yet write to its request, so it
    // is parked rather than freed. If the cancel works, the next status test returns false; if the
    // lookup ended in the meantime, its result is used.
    if (gai_error (&lookup->request) == EAI_INPROGRESS && gai_cancel (&lookup->request) == EAI_NOTCANCELED)
    {
        std::lock_guard<std::mutex> lock (abandonedMutex);
        abandonedLookups.push_back (std::move (lookup));
        return false;
    }
    if (gai_error (&lookup->request) != 0)
        return false;
    // From here the AddressList owns the result and frees it; PendingLookup frees nothing itself.
    out.list = lookup->request.ar_result;
    return out.list != nullptr;
}

//==============================================================================
struct Socket
{
    int fd = -1;
    ~Socket() { if (fd >= 0) ::close (fd); }
};

/** Waits for the socket to become ready for `events` within the deadline. */
bool waitFor (int fd, short events, const Deadline& deadline)
{
    // An elapsed slice or an interrupted poll goes round again until the deadline.
    while (! deadline.passed())
    {
        pollfd p { fd, events, 0 };
        const int r = ::poll (&p, 1, deadline.slice());
        // Error and hang-up events also count as ready; the caller's next socket call finds out
        // which it was.
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
    return false;
}

/** A connected socket to one of the address's machines, or -1. */
bool connectTo (const Address& address, int connectMilliseconds, const std::atomic<bool>* cancel, Socket& socket)
{
    // One budget covers the lookup and all the connection attempts, so a slow first machine leaves
    // less time for the next.
    const Deadline deadline (connectMilliseconds, cancel);
    AddressList addresses;
    if (! lookUp (address, deadline, addresses))
        return false;

    for (auto* a = addresses.list; a != nullptr && ! deadline.passed(); a = a->ai_next)
    {
        Socket attempt;
        // Non-blocking, so that connect returns at once and the waiting is done in slices that can
        // be cancelled.
        attempt.fd = ::socket (a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (attempt.fd < 0)
            continue;
        if (::connect (attempt.fd, a->ai_addr, a->ai_addrlen) != 0)
        {
            if (errno != EINPROGRESS || ! waitFor (attempt.fd, POLLOUT, deadline))
                continue;
            int error = 0;
            socklen_t length = sizeof (error);
            // A refused connection also makes the socket writable, so its stored error has to be
            // read to know the outcome.
            if (::getsockopt (attempt.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                continue;
        }
        // The caller gets the open descriptor and `attempt` is left with the caller's old value.
        // On the `continue` paths above, the destructor of `attempt` closes the failed socket.
        std::swap (socket.fd, attempt.fd);
        return true;
    }
    return false;
}

/** The Content-Length of the headers, when one is given. */
std::optional<std::size_t> contentLength (const std::string& headers)
{
    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (headers.data(), (int) headers.size()));
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Content-Length"))
        {
            const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
            // At most nine digits, so the value stays below 1,000,000,000. An unusable value is
            // passed over, and without a usable one the body ends when the server closes.
            if (value.isNotEmpty() && value.length() < 10 && value.containsOnly ("0123456789"))
                return (std::size_t) value.getLargeIntValue();
        }
    return std::nullopt;
}

/** The body of a 200 answer, at most `maximumBodyBytes`; nothing for anything else. */
std::optional<std::string> exchange (int fd, const Address& address, int answerMilliseconds,
                                     const std::atomic<bool>* cancel)
{
    // A new budget that starts after the connection and covers both sending and reading.
    const Deadline deadline (answerMilliseconds, cancel);
    const std::string request = "GET /checkversion.php?sheplays=Tesselon HTTP/1.0\r\nHost: " + address.host
                              + (address.port == "80" ? "" : ":" + address.port)
                              + "\r\nUser-Agent: Tesselon/" + tesselonVersion + "\r\nConnection: close\r\n\r\n";
    for (std::size_t sent = 0; sent < request.size();)
    {
        if (! waitFor (fd, POLLOUT, deadline))
            return std::nullopt;
        // May take part of the request, hence the running count. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the process.
        const auto n = ::send (fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return std::nullopt;
        if (n > 0)
            sent += (std::size_t) n;
    }

    std::string answer;
    char chunk[1024];
    for (;;)
    {
        const auto headerEnd = answer.find ("\r\n\r\n");
        // Before the blank line is found the header limit applies. With the headers ending at
        // offset 200, the whole answer may be 200 + 4 + 64 = 268 bytes.
        const auto limit = headerEnd == std::string::npos ? maximumHeaderBytes : headerEnd + 4 + maximumBodyBytes;
        if (answer.size() > limit)
            return std::nullopt; // headers too long, or a body longer than any version text
        // With headers ending at 200 and a Content-Length of 6, 210 bytes are enough to stop.
        if (headerEnd != std::string::npos)
            if (const auto length = contentLength (answer.substr (0, headerEnd)); length && answer.size() - headerEnd - 4 >= *length)
                break; // the whole body is here, though the server keeps the connection
        if (! waitFor (fd, POLLIN, deadline))
            return std::nullopt;
        // Reads at most one byte past the limit, which is enough for the next pass to notice a
        // long answer. The size is at least 1, so a result of 0 can mean nothing but a closed
        // connection.
        const auto n = ::recv (fd, chunk, std::min (sizeof (chunk), limit + 1 - answer.size()), 0);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return std::nullopt;
        }
        answer.append (chunk, (std::size_t) n);
    }

    const auto headerEnd = answer.find ("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return std::nullopt;
    const auto statusLine = answer.substr (0, answer.find ("\r\n"));
    // In "HTTP/1.1 200 OK" the minor version sits at index 7, " 200" at 8 to 11 and a space at 12.
    // The last test refuses a longer number such as "2000"; a line that ends right after the code
    // is accepted.
    if (statusLine.rfind ("HTTP/1.", 0) != 0 || statusLine.size() < 12 || statusLine.compare (8, 4, " 200") != 0
        || (statusLine.size() > 12 && statusLine[12] != ' '))
        return std::nullopt;
    return answer.substr (headerEnd + 4);
}

UpdateCheckResult judge (const std::string& body, const juce::String& ownVersion)
{
    const auto text = juce::String::fromUTF8 (body.data(), (int) body.size()).trim();
    // Text other than digits and dots, such as an error page sent with status 200, is no version.
    if (text.isEmpty() || ! text.containsOnly ("0123456789."))
        return UpdateCheckResult::offline;
    // Compares text and works out no order: "1.1.10" with a line break after it matches our
    // "1.1.10", while "1.2.0" gives `newer`.
    return text == ownVersion ? UpdateCheckResult::upToDate : UpdateCheckResult::newer;
}
} // namespace

//==============================================================================
UpdateEndpoints readUpdateEndpoints()
{
    auto read = [] (const char* key, const char* builtIn)
    {
        const auto value = VTPropertyV3::getValue ("info", "Tesselon", key);
        // The built-in address stands in just for a value the store reports as absent; any other
        // value is used as text.
        return VTPropertyV3::isAbsent (value) ? juce::String (builtIn) : value.toString();
    };
    return { read ("UpdateCheckPrimary", builtInPrimary), read ("UpdateCheckFallback", builtInFallback),
             read ("AccountPage", builtInAccountPage) };
}

UpdateCheckResult checkForUpdate (const UpdateEndpoints& endpoints, const juce::String& ownVersion,
                                  const UpdateCheckLimits& limits, const std::atomic<bool>* cancel)
{
    const std::pair<juce::String, int> attempts[] = { { endpoints.primary, limits.primaryConnectMilliseconds },
                                                      { endpoints.fallback, limits.fallbackConnectMilliseconds } };
    for (const auto& [text, connectMilliseconds] : attempts)
    {
        const auto address = parseAddress (text);
        if (! address)
            continue;
        Socket socket;
        if (! connectTo (*address, connectMilliseconds, cancel, socket))
            continue; // no connection: the fallback is asked (once)
        const auto body = exchange (socket.fd, *address, limits.answerMilliseconds, cancel);
        // Once a connection was made its answer is final: a bad one gives `offline` without asking
        // the fallback.
        return body ? judge (*body, ownVersion) : UpdateCheckResult::offline;
    }
    return UpdateCheckResult::offline;
}

//==============================================================================
struct AsyncUpdateCheck::Shared
{
    // Held jointly by the owner, the worker and the queued callback, so the flags can still be
    // read after AsyncUpdateCheck is gone.
    std::atomic<bool> cancel { false };
    std::atomic<bool> alive { true }; // cleared on the message thread by the destructor
};

AsyncUpdateCheck::AsyncUpdateCheck (std::function<void (UpdateCheckResult)> onResult, UpdateEndpoints endpoints,
                                    UpdateCheckLimits limits)
    : shared (std::make_shared<Shared>())
{
    // Captures copies and the shared flags but not `this`, so the thread touches no member of the
    // object.
    worker = std::thread ([shared = shared, onResult = std::move (onResult), endpoints, limits]
    {
        vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::worker);
        const auto result = checkForUpdate (endpoints, tesselonVersion, limits, &shared->cancel);
        if (shared->cancel.load())
            return;
        juce::MessageManager::callAsync ([shared, onResult, result]
        {
            // This runs on the message thread, as the destructor does, so the object cannot go
            // between the test and the call. A result already queued at destruction is dropped
            // here.
            if (shared->alive.load() && onResult)
                onResult (result);
        });
    });
}

AsyncUpdateCheck::~AsyncUpdateCheck()
{
    shared->alive = false;
    // Set before the join, so that the worker leaves its current wait within about a slice.
    shared->cancel = true;
    // Destroying a std::thread that is still joinable ends the program, so the join cannot be left
    // out.
    if (worker.joinable())
        worker.join();
}
} // namespace tesselon
