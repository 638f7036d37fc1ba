#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** The demo guitar library: a small, deterministic sample library synthesised in the
    library's own formats (databases and compact sample files), so that the instrument plays
    without the recorded library and tests have a complete fixture.

    Two instruments: "VGKFg" (articulation ids above 74: harmonics, palm mute, slide in,
    stroke noises, sustain) and the companion "VGKCm" (ids 0..74: fret sounds, hammer-ons,
    pull-offs, pops, release sounds, string resonance, legato slides, slide guitar, slide
    out, scratches, slap and hits). Every id and key the engine can request has a zone.

    A zone plays its own key unshifted (the voice pitches a sample only by its tune, the
    reference pitch and the transpose), so every key needs a recording at its pitch. To keep
    the plain notes ringing for seconds within about 30 MB, zones that sound alike share
    recordings (several sample entries point at one stream): one pitch of an articulation on
    different strings, and the legato notes, which play the plain notes' recordings from
    40 ms in. The companion's database therefore also lists the main instrument's notes file.

    Threads: any thread that may block on disk (tools, tests, a set-up step); never audio.
*/
namespace vgk::demo
{

constexpr const char* mainInstrumentName = "VGKFg";
constexpr const char* companionInstrumentName = "VGKCm";
constexpr int openStringNotes[6] = { 40, 45, 50, 55, 59, 64 };
constexpr int highestFret = 20;
constexpr int highestArticulationId = 103;

struct DemoLibraryOptions
{
    /** Scales every sample's length: 1 keeps the library near 30 MB with notes ringing
        2.3-3.3 s; larger values give longer decays for listening. */
    double durationScale = 1.0;

    /** Round-robin recordings of every plain and legato note (1..3). Each one adds about
        21 MB at scale 1, so the default has one; a listening library may want 2 or 3. */
    int noteCycles = 1;
};

struct DemoLibraryReport
{
    std::uint64_t totalBytes = 0;     // all files written
    int sampleCount = 0;              // sample entries of the databases
    int recordingCount = 0;           // distinct recordings in the compact files (entries share them)
    int groupCount = 0;
    std::vector<std::string> files;   // file names written into the folder
};

/** The instrument that holds an articulation id, as the audio module looks it up. */
const char* instrumentForArticulation (int articulationId) noexcept;

/** The zone keys an articulation id can be asked for: per-string families cover the open
    note to fret 20 (harmonics one octave higher, as the audio module shifts them), the fret
    release noises and the noise keys key 0. */
std::vector<int> requestableKeys (int articulationId);

/** Velocity layers and cycles the demo gives each zone of an articulation. */
int layerCountFor (int articulationId) noexcept;
int cycleCountFor (int articulationId, const DemoLibraryOptions& options = {}) noexcept;

/** Synthesises both instruments into folder (created when missing). Deterministic. False when
    a file cannot be written whole (the reason in vgk::xmlfile::lastWriteError()). */
bool generateDemoLibrary (const std::string& folder, const DemoLibraryOptions& options = {},
                          DemoLibraryReport* report = nullptr);

/** Where a library installed for the user lives, relative to the Documents folder: in the
    product's folder, beside its settings. */
constexpr const char* installedLibraryFolder = "Veltrane Sound/VGK/Demo Library";

/** Writes the settings the instrument reads at start-up into a Documents folder, in the
    settings store's layout ("Veltrane Sound"/"VGK"/"Configs"/"VGK_inst.xml" with "InstDir",
    "VGK_info.xml" with "BufSize" and "HasCmInst"), keeping any other keys already there
    (and, with keepExistingValues, the values of these keys when the files have them).
    "InstDir" names a library inside the Documents folder relative to it, any other by its
    full path. Each file is replaced through the checked atomic writer: on a full disk the
    old file stays as it was and the result is false (the reason in
    vgk::xmlfile::lastWriteError()). */
bool writeDemoSettings (const std::string& documentsFolder, const std::string& instrumentFolder,
                        int streamBufferFrames, bool hasCompanion, bool keepExistingValues = false);

} // namespace vgk::demo
