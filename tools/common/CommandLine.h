#pragma once

// The command-line habits every tool shares: `--help` and `-h` print the usage to standard
// output and end with 0; an unknown option, a missing value or a stray argument prints what
// is wrong and the usage to standard error and ends with 2. Options take their value as the
// next argument or after "=" (`--rate 48000`, `--rate=48000`); "--" ends the options.
//
// Plain C++ on purpose: tools that must not link the product library use it too.

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vgk::cli
{
struct OptionSpec
{
    const char* name;   // with its dashes: "--rate"
    bool takesValue;
};

struct CommandLine
{
    std::map<std::string, std::vector<std::string>> values;   // options with a value, in the order given
    std::set<std::string> flags;                  // options without a value that were given
    std::vector<std::string> positional;
    bool helpRequested = false;
    std::string error;                            // empty when the arguments are well formed

    bool has (const std::string& name) const { return flags.count (name) != 0 || values.count (name) != 0; }

    /** The value of an option (the last one when it was given more than once). */
    std::string value (const std::string& name, const std::string& fallback = {}) const
    {
        const auto found = values.find (name);
        return found != values.end() ? found->second.back() : fallback;
    }

    /** Every value of an option that may be given more than once. */
    std::vector<std::string> all (const std::string& name) const
    {
        const auto found = values.find (name);
        return found != values.end() ? found->second : std::vector<std::string>();
    }
};

/** Splits argv by the options a tool knows; at most maxPositional plain arguments. */
inline CommandLine parseCommandLine (int argc, const char* const* argv, std::initializer_list<OptionSpec> options,
                                     std::size_t maxPositional = 0)
{
    CommandLine result;
    bool optionsEnded = false;

    const auto fail = [&result] (const std::string& message)
    {
        if (result.error.empty())
            result.error = message;
    };

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument (argv[i]);

        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-")
        {
            if (result.positional.size() < maxPositional)
                result.positional.push_back (argument);
            else
                fail ("unexpected argument " + argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        if (argument == "--help" || argument == "-h")
        {
            result.helpRequested = true;
            continue;
        }

        const auto equals = argument.find ('=');
        const std::string name = argument.substr (0, equals);
        const OptionSpec* spec = nullptr;
        for (const auto& option : options)
            if (name == option.name)
                spec = &option;

        if (spec == nullptr)
            fail ("unknown option " + name);
        else if (! spec->takesValue)
        {
            if (equals != std::string::npos)
                fail ("option " + name + " takes no value");
            result.flags.insert (name);
        }
        else if (equals != std::string::npos)
            result.values[name].push_back (argument.substr (equals + 1));
        else if (i + 1 < argc)
            result.values[name].push_back (argv[++i]);
        else
            fail ("missing value after " + name);
    }

    return result;
}

/** Prints the usage when asked for it or when the arguments are wrong. Returns the exit code
    the tool ends with then (0 after --help, 2 after a mistake), or -1 to go on. */
inline int answerHelpOrMistake (const CommandLine& line, const char* toolName, const char* usage)
{
    if (line.helpRequested)
    {
        std::fputs (usage, stdout);
        return 0;
    }

    if (! line.error.empty())
    {
        std::fprintf (stderr, "%s: %s\n", toolName, line.error.c_str());
        std::fputs (usage, stderr);
        return 2;
    }

    return -1;
}

/** Reads a whole argument as a number; false for empty text, junk or trailing characters. */
inline bool parseNumber (const std::string& text, double& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod (text.c_str(), &end);
    if (end == nullptr || *end != '\0')
        return false;
    number = parsed;
    return true;
}
} // namespace vgk::cli
