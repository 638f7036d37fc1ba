/*
 * Vets a web address and hands it to a separate program as a plain argument. openWebLink starts
 * nothing until isOpenableWebLink accepts the address; it then sets up the child's descriptors and
 * signals, spawns it and leaves a detached thread to collect its exit status. True means only that
 * the program started, not that a page opened.
 */
#include "platform/WebLinkLauncher.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vgk::platform
{
bool isOpenableWebLink (const std::string& address)
{
    static const std::string scheme = "https://";
    if (address.size() <= scheme.size() || address.size() > 2048 || address.compare (0, scheme.size(), scheme) != 0)
        return false;
    for (const unsigned char c : address)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`')
            return false;
    // The host ends at the first "/", "?" or "#": "host/x" after the scheme gives "host", while
    // "/x" gives an empty host and is refused.
    const auto host = address.substr (scheme.size(), address.find_first_of ("/?#", scheme.size()) - scheme.size());
    return ! host.empty() && host.front() != '-';
}

bool openWebLink (const std::string& address, const std::string& program)
{
    if (! isOpenableWebLink (address))
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    for (int fd : { 0, 1, 2 })
        posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // Keeps the child from holding the host process's other open files and sockets.
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none, defaults;
    sigemptyset (&none);
    sigemptyset (&defaults);
    for (int s : { SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 })
        sigaddset (&defaults, s);
    // A child inherits blocked and ignored signals; an empty mask and default actions undo both.
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    std::string programCopy = program, addressCopy = address;
    char* argv[] = { programCopy.data(), addressCopy.data(), nullptr };
    pid_t pid = -1;
    const int spawned = ::posix_spawnp (&pid, programCopy.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    if (spawned != 0)
        return false;

    // xdg-open returns once the browser has the address; nothing waits for it but this.
    std::thread ([pid]
    {
        // Without this wait the ended child would stay a zombie; an interrupted wait is retried.
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}
} // namespace vgk::platform
