#pragma once

#include "engine/CompactSampleFile.h"
#include "engine/SampleGroup.h"
#include "engine/VTDiskStreamer.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/** One loaded instrument: its compact files and its groups (which own zones and samples). */
struct InstrumentDescription
{
    std::vector<std::unique_ptr<CompactSampleFile>> compactFiles;   // destroyed after the groups
    std::map<int, std::unique_ptr<SampleGroup>> groups;
    std::string dbName;
    int referenceCount = 0;

    /** Group by articulation id (audio thread: no lock, no allocation). */
    SampleGroup* findGroup (int groupId) const noexcept;

    /** Rebuilds the id index after the groups changed (loader only). */
    void indexGroups();

private:
    std::vector<SampleGroup*> groupsById;   // dense index for ids 0 .. size-1
};

/** What the loader needs from the loading engine and from the settings store. */
struct VTSampleLoadOptions
{
    bool streaming = true;                 // the engine's streaming flag
    bool purgeAtStart = false;             // settings "info"/"PurgeAtStart"
    std::string instrumentFolder;          // settings "inst"/"InstDir": where the compact files are

    /** The product configurator's acceptInstrument hook (optional). */
    std::function<bool (const std::string& dbName, const std::vector<SampleGroup*>& groups)> acceptInstrument;

    /** Asked before each sample is read (optional): true ends the load there, as failed, so
        that an instance closed while it loads (a host scanning its plug-ins makes one and
        closes it at once) does not read the whole library first. */
    std::function<bool()> shouldStop;
};

/** The result of reading one database (the pool stores the description on success). */
struct InstrumentLoadResult
{
    int status = 0;
    std::unique_ptr<InstrumentDescription> description;
    std::vector<std::string> warnings;     // entries skipped, streams truncated, loops dropped
};

/** The process-wide store of loaded instruments, shared by every processor instance.

    Loads are reference-counted: an instrument that two instances use is read once and
    released twice. Status codes of a load: 0 loaded (or counted once more); 1 the root is
    not "DBConfigs"; 2 a list section is missing; 3 a zone names a missing owner group, or
    the sample pass ended early (missing or unreadable compact file, a stream that does not
    open); 6 no "DBName"; 7 the file is missing, unreadable, too large or not XML, or the
    name is not a plain file name.

    Threads: loads, releases, tuning passes and the sample searches run on the loader,
    message or pool threads under the pool lock (loads hold it throughout). The audio
    thread's lookups (findGroup, findZone, findInstrument, resetRoundRobin) take no lock:
    they read an immutable table of the loaded instruments that loads and releases publish
    anew, and a retired table is freed only once no lookup is inside it. A description is
    destroyed only when its reference count reaches zero, so an instance's own instruments
    stay valid while it holds them.
*/
class VTSamplePool
{
public:
    enum Status
    {
        statusLoaded = 0,
        statusBadRoot = 1,
        statusMissingSection = 2,
        statusBadZonesOrSamples = 3,
        statusNoDbName = 6,
        statusUnreadable = 7
    };

    static constexpr std::int64_t maximumDatabaseBytes = 64 * 1024 * 1024;

    /** Stream buffers (and so every preloaded head and cue block) are at most this many
        frames, whatever the "BufSize" setting says. */
    static constexpr int maximumStreamBufferFrames = 1 << 16;

    /** The process-wide pool (created on first use); also raises the open-file limit. At
        process exit or module unload its disk thread is stopped and joined, and the pool is
        destroyed only if no engine is registered and no instrument is held (see
        VTSamplePool.cpp): it is never freed under a thread still playing from it. */
    static VTSamplePool& getInstance();

    /** Whether an engine is registered or an instrument is held (any thread but the audio
        thread). */
    bool isInUse() const;

    VTSamplePool();   // tests may build a private pool
    ~VTSamplePool();

    VTSamplePool (const VTSamplePool&) = delete;
    VTSamplePool& operator= (const VTSamplePool&) = delete;

    // ---- loading (loader thread) --------------------------------------------------------

    int loadInstrument (const std::string& path, const std::string& name, int streamBufferFrames,
                        const VTSampleLoadOptions& options);
    void releaseInstrument (const std::string& name);
    /** Changes the reference count of a loaded instrument; false (and nothing changes) when
        no instrument of that name is loaded. */
    bool addReference (const std::string& name, int delta);
    bool isLoaded (const std::string& name) const;
    int referenceCount (const std::string& name) const;

    /** Warnings of the last load that read a database (message or loader thread). */
    std::vector<std::string> lastLoadWarnings() const;

    /** Reads a database into a description without touching any pool (status as above). */
    static InstrumentLoadResult readDescription (const std::string& path, int streamBufferFrames,
                                                 const VTSampleLoadOptions& options);

    /** The database path of an instrument name in a folder, or empty when the name is not a
        plain file name: folder + "/" + name + "_DBConfig.cf". */
    static std::string databasePath (const std::string& folder, const std::string& name);

    // ---- audio-thread lookups (no lock, no allocation) ----------------------------------

    const InstrumentDescription* findInstrument (std::string_view name) const noexcept;
    SampleGroup* findGroup (std::string_view name, int groupId) const noexcept;
    Sample* findZone (std::string_view name, int groupId, int key, int velocity,
                      const std::vector<int>& velocityThresholds, int cycleMode, int& counter,
                      bool companionFlag, const Sample* companionSample,
                      SampleGroup** groupFound = nullptr) const noexcept;
    void resetRoundRobin() noexcept;

    // ---- searches and tuning (message or loader thread) ---------------------------------

    Sample* findSample (const std::string& name, const std::string& groupName, int key,
                        int velocityLayer, int cycleIndex) const;
    std::vector<Sample*> findSampleGroups (const std::vector<std::string>& names) const;
    std::vector<SampleGroup*> allGroups() const;
    void resetTuning (const std::string& nameA, const std::string& nameB);

    bool saveTuning (const std::vector<Sample*>& samples, const std::string& path, const std::string& authorName) const;
    bool loadTuning (const std::string& path, const std::string& companionName = "VGKCm");

    /** Megabytes of sample data held by the whole process. */
    static float sampleMemoryMB() noexcept { return Sample::sampleMemoryMB(); }

    // ---- the disk-streaming thread (VTSamplePoolStreaming.cpp) --------------------------

    /** The pool's disk thread; it starts with the first registered engine. */
    VTDiskStreamer& getDiskStreamer() noexcept { return *diskStreamer; }

    /** Message thread: the engine's streaming voices are refilled from now on. */
    void queueRegister (VTSamplerEngine* engine);

    /** Message thread: returns once the disk thread no longer touches the engine. */
    void queueUnregister (VTSamplerEngine* engine);

    /** Any thread, the audio thread included. */
    void wakeDiskThread() noexcept;

    /** Loader thread (or wherever voices are rebuilt): pausing waits for a running refill
        pass; both directions wake the thread. */
    void setDiskThreadPaused (bool paused);

    int registeredEngineCount() const;

private:
    struct InstrumentTable
    {
        std::vector<std::pair<std::string, InstrumentDescription*>> entries;
    };

    class TableReader;

    void publishLocked();
    Sample* findSampleLocked (const std::string& name, const std::string& groupName, int key,
                              int velocityLayer, int cycleIndex) const;

    mutable std::recursive_mutex poolLock;
    std::map<std::string, std::unique_ptr<InstrumentDescription>> instruments;
    std::vector<std::string> warnings;

    std::atomic<const InstrumentTable*> published { nullptr };
    mutable std::atomic<int> readers { 0 };

    // Last, so that it is destroyed first; the destructor also stops it before anything else.
    std::unique_ptr<VTDiskStreamer> diskStreamer { std::make_unique<VTDiskStreamer>() };
};
