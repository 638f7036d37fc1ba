// tesselon_probe MODULE: opens a VST2 module on trial, in a process of its own, before the
// host loads it. It makes one instance through the framework's VST2 hosting (as the host
// will), reports it and deletes it again. A module that crashes or hangs here costs the host
// a failed load, not its life.
//
// Standard output carries only the report, one line:
//     tesselon-probe outputs=N synth=0|1
// and standard error only the probe's own reason when the module could not be opened. What
// the module itself prints is dropped: the host opens it for real right after and shows its
// words then, so a message of the module (a missing sample library, say) reaches the
// console once, not once for the trial and once more for the load. Exit status 0 when the instance was
// made and deleted, 1 when the module could not be opened, 2 for a wrong command line.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc == 2 && (std::string (argv[1]) == "--help" || std::string (argv[1]) == "-h"))
    {
        std::printf ("usage: tesselon_probe MODULE.so\n");
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-')
    {
        if (argc > 2)
            std::fprintf (stderr, "tesselon_probe: unexpected argument %s\n", argv[2]);
        else if (argc == 2)
            std::fprintf (stderr, "tesselon_probe: unknown option %s\n", argv[1]);
        else
            std::fprintf (stderr, "tesselon_probe: no module given\n");
        std::fprintf (stderr, "usage: tesselon_probe MODULE.so\n");
        return 2;
    }

    // A module that crashes here is expected now and then: it leaves no core file behind.
    const rlimit noCore { 0, 0 };
    ::setrlimit (RLIMIT_CORE, &noCore);

    // The report goes to the real standard output and the probe's reason to the real standard
    // error; whatever the module prints, to nowhere.
    const int report = ::dup (STDOUT_FILENO);
    const int errors = ::dup (STDERR_FILENO);
    if (const int nowhere = ::open ("/dev/null", O_WRONLY); nowhere >= 0)
    {
        ::dup2 (nowhere, STDOUT_FILENO);
        ::dup2 (nowhere, STDERR_FILENO);
        ::close (nowhere);
    }
    FILE* errorStream = errors >= 0 ? ::fdopen (errors, "w") : nullptr;

    juce::ScopedJuceInitialiser_GUI framework;
    juce::VSTPluginFormat format;
    juce::PluginDescription description;
    description.fileOrIdentifier = juce::String::fromUTF8 (argv[1]);
    description.pluginFormatName = format.getName();

    juce::String error;
    auto instance = format.createInstanceFromDescription (description, 44100.0, 512, error);
    if (instance == nullptr)
    {
        std::fprintf (errorStream != nullptr ? errorStream : stderr, "tesselon_probe: %s: %s\n", argv[1],
                      error.isNotEmpty() ? error.toRawUTF8() : "the module gave no instance");
        if (errorStream != nullptr)
            std::fflush (errorStream);
        return 1;
    }
    const int outputs = instance->getTotalNumOutputChannels();
    const bool synth = instance->getPluginDescription().isInstrument;
    instance.reset();

    const auto line = "tesselon-probe outputs=" + juce::String (outputs) + " synth=" + (synth ? "1" : "0") + "\n";
    const auto* bytes = line.toRawUTF8();
    for (std::size_t done = 0, size = std::strlen (bytes); done < size;)
    {
        const auto n = ::write (report, bytes + done, size - done);
        if (n <= 0)
            return 1;
        done += (std::size_t) n;
    }
    ::close (report);
    return 0;
}
