// The main of a fuzz target built without libFuzzer: feeds every file named on the command
// line, and every file inside a folder named there (in name order), to the target once.
// A crash or a failed check ends the process, which is what the seed replay tests look for.
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
bool replayFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
    {
        std::fprintf (stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }

    const std::vector<char> bytes { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string usage = std::string ("usage: ") + std::filesystem::path (argv[0]).filename().string()
                              + " FILE_OR_FOLDER...\n\nFeeds each file (and each file of each folder, in name order) to the fuzz target once.\n"
                                "  -h, --help   print this help\n";
    auto line = vgk::cli::parseCommandLine (argc, argv, {}, (std::size_t) argc);
    if (line.error.empty() && line.positional.empty())
        line.error = "no file or folder given";
    if (const int code = vgk::cli::answerHelpOrMistake (line, "fuzz target", usage.c_str()); code >= 0)
        return code;

    int replayed = 0, unreadable = 0;

    for (const auto& argument : line.positional)
    {
        std::vector<std::filesystem::path> files;
        const std::filesystem::path path (argument);

        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::directory_iterator (path))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
            std::sort (files.begin(), files.end());
        }
        else
        {
            files.push_back (path);
        }

        for (const auto& file : files)
        {
            if (replayFile (file))
                ++replayed;
            else
                ++unreadable;
        }
    }

    std::printf ("%d passed, %d failed\n", replayed, unreadable);
    return unreadable == 0 && replayed > 0 ? 0 : 1;
}
