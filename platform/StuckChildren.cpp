/*
 * Compares each numeric /proc entry with this process in two steps, first by parent id and then by
 * executable link, and kills and reaps those that match both. An entry that cannot be read or
 * parsed is passed over, so a process that vanishes during the walk does not stop it.
 */
#include "platform/StuckChildren.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace vgk::platform
{

void endChildrenStuckBeforeTheirExec() noexcept
{
    try
    {
        // readlink writes no terminator; the zeroed buffer with its last byte held back supplies
        // one.
        char self[4096] = {};
        if (readlink ("/proc/self/exe", self, sizeof (self) - 1) <= 0)
            return;
        const auto parent = std::to_string (getpid());
        DIR* processes = opendir ("/proc");
        if (processes == nullptr)
            return;
        while (const dirent* entry = readdir (processes))
        {
            const std::string pid = entry->d_name;
            if (pid.empty() || pid.find_first_not_of ("0123456789") != std::string::npos)
                continue;
            // /proc/PID/stat: "pid (name) state ppid ..."; the name may hold spaces and brackets.
            std::ifstream statFile ("/proc/" + pid + "/stat");
            std::string stat;
            std::getline (statFile, stat);
            // Searching from the end finds the bracket that closes the name: "42 (a) b) S 7"
            // leaves " S 7", so state S and parent 7.
            const auto nameEnd = stat.rfind (')');
            if (nameEnd == std::string::npos)
                continue;
            char state = 0;
            int ppid = 0;
            if (std::sscanf (stat.c_str() + nameEnd + 1, " %c %d", &state, &ppid) != 2 || std::to_string (ppid) != parent)
                continue;
            char image[4096] = {};
            if (readlink (("/proc/" + pid + "/exe").c_str(), image, sizeof (image) - 1) <= 0 || std::strcmp (image, self) != 0)
                continue;
            const auto child = (pid_t) std::stol (pid);
            kill (child, SIGKILL);
            // Collects the killed child, which would otherwise stay a zombie while this process
            // runs.
            waitpid (child, nullptr, 0);
        }
        closedir (processes);
    }
    catch (...)
    {
        // Out of memory while ending: the children are left as they were.
    }
}

} // namespace vgk::platform
