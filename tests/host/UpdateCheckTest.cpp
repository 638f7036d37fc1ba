// The update check against a small HTTP server on the loopback address: answers of every
// kind, an unreachable primary, a server that never answers, and no address at all.

#include "host/UpdateCheck.h"

#include "parameters/VTPropertyV3.h"
#include "tests/host/HostCoreTestSupport.h"
#include "tests/support/HangLimit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace test = vgk::test;
using tesselon::UpdateCheckResult;

namespace
{
/** A server on 127.0.0.1 that answers each connection with canned bytes (or, when silent,
    holds the connection without a word) and remembers the requests. It serves at most
    `maxConnections` and stops by itself when destroyed. */
class LoopbackServer
{
public:
    // The port is bound and listening before the constructor returns, so a client may connect at
    // once: the kernel queues the connection until the worker accepts it. With `maxConnections` 0
    // the worker's loop ends without accepting at all.
    explicit LoopbackServer (std::string answerBytes, bool silent = false, int maxConnections = 4)
        : answer (std::move (answerBytes)), quiet (silent)
    {
        listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, so servers that live at the same time don't
        // collide; getsockname below reads back the number it chose.
        address.sin_port = 0;
        ::bind (listener, (sockaddr*) &address, sizeof (address));
        socklen_t length = sizeof (address);
        ::getsockname (listener, (sockaddr*) &address, &length);
        port = ntohs (address.sin_port);
        ::listen (listener, 8);
        // Started last, once the socket listens and `port` is filled in, so the thread finds
        // finished members.
        worker = std::thread ([this, maxConnections]
        {
            for (int served = 0; served < maxConnections && ! stopping; ++served)
            {
                const int client = ::accept (listener, nullptr, nullptr);
                // This is also how the destructor's shutdown reaches a worker blocked in accept:
                // accept fails and the thread returns.
                if (client < 0)
                    return;
                serve (client);
            }
        });
    }

    ~LoopbackServer()
    {
        // The flag is set before the shutdown, so a worker that wakes up finds it already set. The
        // join comes last because the thread uses this object's members. It waits for a connection
        // in progress, and a silent one ends when its client closes, so the client should be
        // finished before the server goes.
        stopping = true;
        ::shutdown (listener, SHUT_RDWR);
        ::close (listener);
        worker.join();
    }

    juce::String address() const { return "127.0.0.1:" + juce::String (port); }

    // Returns a copy under the lock, since the worker may be appending meanwhile. serve() records
    // a request before it sends the answer, so a client that has its answer finds its request in
    // this list.
    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    /** A port on which nothing listens (connections are refused). */
    static int refusedPort()
    {
        // The kernel hands out a port that was free, and the destructor closes it again on return.
        // Connections to that number are then refused for as long as no other program takes the
        // port.
        LoopbackServer closed ("", false, 0);
        return closed.port;
    }

private:
    void serve (int client)
    {
        std::string request;
        char buffer[2048];
        // A request may arrive in several pieces, so reading goes on until the blank line that
        // ends the headers. The 65536 bytes bound the loop for a client that sends no such line.
        while (request.find ("\r\n\r\n") == std::string::npos && request.size() < 65536)
        {
            const auto n = ::recv (client, buffer, sizeof (buffer), 0);
            if (n <= 0)
                break;
            request.append (buffer, (size_t) n);
        }
        {
            // Locked for the append alone: a silent connection may last long, and requests() must
            // not wait for it.
            std::lock_guard<std::mutex> lock (mutex);
            received.push_back (request);
        }
        // In the silent case recv returns 0 once the client closes its side, which ends the wait.
        if (quiet)
        {
            // Keep the connection open without answering until the client gives up.
            while (! stopping && ::recv (client, buffer, sizeof (buffer), 0) > 0) {}
        }
        else
        {
            // send may take fewer bytes than offered, as can happen with the 1 MB answer, so each
            // turn goes on from `sent`.
            for (size_t sent = 0; sent < answer.size();)
            {
                // MSG_NOSIGNAL makes a client that has already hung up an error result here;
                // otherwise SIGPIPE would end the whole test program.
                const auto n = ::send (client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += (size_t) n;
            }
        }
        ::close (client);
    }

    const std::string answer;
    const bool quiet;
    int listener = -1;
    int port = 0;
    // Written by the destroying thread and read by the worker, hence atomic.
    std::atomic<bool> stopping { false };
    // Guards `received`; mutable so that the const requests() can lock it.
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::thread worker;
};

std::string ok (const std::string& body)
{
    // No Content-Length is given: the body ends where the connection closes, which serve() does
    // after the last byte.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

double millisecondsOf (const std::function<void()>& f)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    f();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

TEST (UpdateCheck, JudgesTheAnswerByStatusAndVersionText)
{
    // The text 1.1.10 counts as current, with or without a line break after it. A status of 2000
    // begins with 200 and must still fail, so the code has to be compared as a whole, and 65
    // characters are already too long for a version.
    const struct { std::string answer; UpdateCheckResult expected; } cases[] = {
        { ok ("1.1.10"), UpdateCheckResult::upToDate },
        { ok ("1.1.10\r\n"), UpdateCheckResult::upToDate },
        { ok ("1.2.0"), UpdateCheckResult::newer },
        { ok ("1.0.9"), UpdateCheckResult::newer },      // any other version text counts as newer
        { "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n2.0.0", UpdateCheckResult::newer },
        { ok (""), UpdateCheckResult::offline },
        { ok ("Error"), UpdateCheckResult::offline },
        { ok ("<html><body>Not here</body></html>"), UpdateCheckResult::offline },
        { ok (std::string (1 << 20, '1')), UpdateCheckResult::offline },  // 1 MB is no version
        { ok (std::string (65, '1')), UpdateCheckResult::offline },
        { "HTTP/1.1 500 Internal Server Error\r\n\r\n1.2.0", UpdateCheckResult::offline },
        { "HTTP/1.1 2000 OK\r\n\r\n1.2.0", UpdateCheckResult::offline },
        { "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1/\r\n\r\n", UpdateCheckResult::offline },
        { "1.2.0", UpdateCheckResult::offline },                           // no status line
        { "HTTP/1.1 200 OK\r\n" + std::string (20000, 'x'), UpdateCheckResult::offline }, // endless headers
    };
    for (const auto& c : cases)
    {
        // A new server for each case, so the count of one request below belongs to this case
        // alone.
        LoopbackServer server (c.answer);
        EXPECT_EQ (tesselon::checkForUpdate ({ server.address(), {} }), c.expected) << c.answer.substr (0, 60);
        ASSERT_EQ (server.requests().size(), 1u);
        const auto request = server.requests()[0];
        // rfind with position 0 can match at the very start and nowhere else, so the result 0
        // means the request begins with this line.
        EXPECT_EQ (request.rfind ("GET /checkversion.php?sheplays=Tesselon HTTP/1.0\r\n", 0), 0u) << request;
        EXPECT_NE (request.find ("\r\nHost: 127.0.0.1:"), std::string::npos);
    }
}

TEST (UpdateCheck, AnUnreachablePrimaryLeadsToOneRequestOfTheFallback)
{
    LoopbackServer fallback (ok ("1.1.10"));
    const juce::String refused = "127.0.0.1:" + juce::String (LoopbackServer::refusedPort());
    EXPECT_EQ (tesselon::checkForUpdate ({ refused, fallback.address() }), UpdateCheckResult::upToDate);
    // The server would take up to four connections, so a second request would be recorded here and
    // show as 2.
    EXPECT_EQ (fallback.requests().size(), 1u);

    // A primary that answers badly is not retried on the fallback.
    LoopbackServer bad (ok ("Error"));
    LoopbackServer unused (ok ("1.2.0"));
    EXPECT_EQ (tesselon::checkForUpdate ({ bad.address(), unused.address() }), UpdateCheckResult::offline);
    EXPECT_EQ (unused.requests().size(), 0u);

    // Both unreachable.
    EXPECT_EQ (tesselon::checkForUpdate ({ refused, refused }), UpdateCheckResult::offline);
}

TEST (UpdateCheck, ASilentServerEndsInOfflineAtTheAnswerLimit)
{
    LoopbackServer silent ("", true);
    // Starts with a value the check must not give here, so `offline` can only come from the call.
    UpdateCheckResult result = UpdateCheckResult::newer;
    const auto elapsed = millisecondsOf ([&] { result = tesselon::checkForUpdate ({ silent.address(), {} }); });
    EXPECT_EQ (result, UpdateCheckResult::offline);
    EXPECT_GE (elapsed, 900.0);    // it did wait for the answer (a load only makes the wait longer)
    EXPECT_LT (elapsed, vgk::test::hangSeconds * 1000.0) << "the answer limit ends the wait";
}

TEST (UpdateCheck, NoAddressOrAMalformedOneIsOffline)
{
    // Each entry breaks the form in its own way: 99999 is above 65535, the highest port,
    // "host:port" has no number, and "[::1" lacks its closing bracket.
    for (const auto& address : { juce::String(), juce::String ("   "), juce::String ("https://example/x"),
                                 juce::String ("host:99999"), juce::String ("a b"), juce::String ("user@host"),
                                 juce::String ("host:port"), juce::String ("[::1") })
    {
        // Given as primary and as fallback, so neither place may accept it.
        EXPECT_EQ (tesselon::checkForUpdate ({ address, address }), UpdateCheckResult::offline) << address;
    }
}

TEST (UpdateCheck, NamesAreLookedUpAndAddressesMayCarryTheScheme)
{
    LoopbackServer server (ok ("1.2.0"));
    const auto port = server.address().fromFirstOccurrenceOf (":", false, false);
    EXPECT_EQ (tesselon::checkForUpdate ({ "http://localhost:" + port + "/", {} }), UpdateCheckResult::newer);
}

TEST (UpdateCheck, TheAddressesComeFromTheSettingsStoreAndDefaultToNone)
{
    test::HostTestFolders folders;
    auto endpoints = tesselon::readUpdateEndpoints();
    EXPECT_TRUE (endpoints.primary.isEmpty());
    EXPECT_TRUE (endpoints.fallback.isEmpty());
    EXPECT_TRUE (endpoints.accountPage.isEmpty());

    folders.storePluginsPath ("/x");
    // Three different values, so that two settings read in each other's place would show.
    VTPropertyV3::setValue ("info", "Tesselon", "UpdateCheckPrimary", "127.0.0.1:1");
    VTPropertyV3::setValue ("info", "Tesselon", "UpdateCheckFallback", "localhost:2");
    VTPropertyV3::setValue ("info", "Tesselon", "AccountPage", "https://example.org/account");
    endpoints = tesselon::readUpdateEndpoints();
    EXPECT_EQ (endpoints.primary, "127.0.0.1:1");
    EXPECT_EQ (endpoints.fallback, "localhost:2");
    EXPECT_EQ (endpoints.accountPage, "https://example.org/account");
}

TEST (UpdateCheck, TheAsynchronousCheckAnswersOnTheMessageThreadOrNotAtAll)
{
    LoopbackServer server (ok ("1.2.0"));
    // Empty until the callback runs, so it also serves as the signal the pump below waits for.
    std::optional<UpdateCheckResult> result;
    bool onMessageThread = false;
    {
        tesselon::AsyncUpdateCheck check ([&] (UpdateCheckResult r)
        {
            result = r;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }, { server.address(), {} });
        // This thread is the message thread, so it has to run the message loop for the callback to
        // arrive.
        ASSERT_TRUE (test::pumpUntil ([&] { return result.has_value(); }, 10000));
    }
    EXPECT_EQ (*result, UpdateCheckResult::newer);
    EXPECT_TRUE (onMessageThread);

    // Destroyed while the server keeps silent: never calls back, even once the answer limit
    // has passed and the messages it could have posted are delivered.
    LoopbackServer silent ("", true);
    bool called = false;
    const auto elapsed = millisecondsOf ([&]
    {
        tesselon::AsyncUpdateCheck check ([&] (UpdateCheckResult) { called = true; }, { silent.address(), {} });
        // Sleeping delivers no messages. The 100 ms let the request get under way, and the check
        // is then destroyed well before the answer limit, which the silent server test puts at 900
        // ms or more.
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    });
    test::pumpMessages (1500);
    EXPECT_FALSE (called);
    // The time includes the destructor of the check, which must not hang on the silent server.
    EXPECT_LT (elapsed, vgk::test::hangSeconds * 1000.0);
}
