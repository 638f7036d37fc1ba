/*
 * Loads sample instruments from an XML database and its compact files, keeps them by name with a
 * reference count, and finds their groups and samples for playing. Loading and releasing change
 * the instrument map under the pool lock and then publish a fresh lookup table. Lookups for
 * playing take no lock: they count themselves as readers and search the published table, and a
 * writer frees the old table only when that count is zero. A released instrument leaves the map
 * and the table first, and is destroyed after the disk thread's running pass has ended.
 */
#include "engine/VTSamplePool.h"

#include "vocabulary/SafeXml.h"

#include "platform/SharedReadFile.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>
#include <thread>

namespace
{
    /** Reads a whole text file of bounded size through the shared-read layer. */
    bool readSmallFile (const std::string& path, std::int64_t maximumBytes, std::string& text)
    {
        vgk::platform::SharedReadFile file;
        if (! file.open (path))
            return false;

        const auto size = file.size();
        // Checked before the buffer is sized, so an oversized file costs no memory; a file of
        // exactly maximumBytes is accepted.
        if ((std::int64_t) size > maximumBytes)
            return false;

        text.resize ((size_t) size);
        // A read that comes back short counts as a failure, so a caller never parses part of a
        // file.
        return file.readAt (0, text.data(), text.size()) == text.size();
    }

    std::string attributeText (const juce::XmlElement& element, const char* name)
    {
        return element.getStringAttribute (name).toStdString();
    }

    /** The attribute's leading decimal integer held to ±limit (0 when there is none): a
        database may hold any digits, and positions get lengths added to them. */
    std::int64_t saturatedAttribute (const juce::XmlElement& element, const char* name, std::int64_t limit)
    {
        const auto text = element.getStringAttribute (name);
        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;

        // The value is held to the limit after each digit, so the multiplication cannot overflow
        // however long the number is. With a limit of 100, "1234" goes 1, 12, 100, 100. The first
        // character that is not a digit ends the number, so "12ab" gives 12.
        std::int64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min (limit, value * 10 + (std::int64_t) (*p - '0'));

        return negative ? -value : value;
    }

    int attributeInt (const juce::XmlElement& element, const char* name)
    {
        // The cast loses nothing, as the value is already held to plus or minus the largest int.
        return (int) saturatedAttribute (element, name, std::numeric_limits<int>::max());
    }

    std::int64_t attributeInt64 (const juce::XmlElement& element, const char* name)
    {
        // Far beyond any file's frames or bytes, and far from overflowing when a crossfade
        // length or a block is added.
        return saturatedAttribute (element, name, (std::int64_t) 1 << 52);
    }
}

// ------------------------------------------------------------------------------------------

SampleGroup* InstrumentDescription::findGroup (int groupId) const noexcept
{
    // Within the table an empty slot is the final answer: indexGroups has entered every id up to
    // the table's end, so only ids outside it need the map. The table has to be rebuilt after a
    // change to the groups, or this would return stale pointers.
    if (groupId >= 0 && (size_t) groupId < groupsById.size())
        return groupsById[(size_t) groupId];

    const auto found = groups.find (groupId);
    return found != groups.end() ? found->second.get() : nullptr;
}

void InstrumentDescription::indexGroups()
{
    groupsById.clear();
    // Only ids 0 to 4095 count towards the table's size, so one huge id cannot make it huge. Ids
    // 3, 7 and 5000 give 8 slots, and 5000 is found through the map. With no id in that range the
    // highest stays -1 and the table is empty.
    int highest = -1;
    for (auto& entry : groups)
        if (entry.first >= 0 && entry.first < 4096)
            highest = std::max (highest, entry.first);

    groupsById.assign ((size_t) (highest + 1), nullptr);
    for (auto& entry : groups)
        if (entry.first >= 0 && entry.first <= highest)
            groupsById[(size_t) entry.first] = entry.second.get();
}

// ------------------------------------------------------------------------------------------

/** Marks a lookup as inside the published table for its lifetime. A writer that retires a
    table waits until no lookup is inside any table before it frees the old one. */
class VTSamplePool::TableReader
{
public:
    explicit TableReader (const VTSamplePool& owner) noexcept : pool (owner)
    {
        // The count goes up before the pointer is read. The other way round, a writer could see no
        // readers and free the table between the two steps.
        pool.readers.fetch_add (1);
        table = pool.published.load();
    }

    ~TableReader() { pool.readers.fetch_sub (1); }

    TableReader (const TableReader&) = delete;
    TableReader& operator= (const TableReader&) = delete;

    InstrumentDescription* find (std::string_view name) const noexcept
    {
        // The table is null once the pool's destructor has taken it away; a lookup then finds
        // nothing.
        if (table != nullptr)
            for (auto& entry : table->entries)
                if (entry.first == name)
                    return entry.second;
        return nullptr;
    }

    const InstrumentTable* table = nullptr;

private:
    const VTSamplePool& pool;
};

// ------------------------------------------------------------------------------------------

namespace
{
    /** Ends the process-wide pool as the process exits or the module unloads, in a defined
        order instead of by the pool's own static destructor, which would free the
        instruments under the threads still reading them.

        It is made right after the pool, so it runs after whatever was made later (the
        instances' own stop of their loader threads and jobs, Vgk2AudioProcessor) and before
        what the pool was made after. First the disk thread is stopped and joined: no refill
        runs from then on, nor once the module's code has gone. Then the pool is destroyed
        only when nothing uses it any more (no engine registered, no instrument held): when
        instances are still open (a host that exits, or is ended, with instances playing), a
        host thread may be rendering from the instruments at this very moment, so they stay
        until the process has ended. */
    struct ProcessPoolShutdown
    {
        VTSamplePool* pool;

        ~ProcessPoolShutdown()
        {
            pool->getDiskStreamer().stop();
            if (! pool->isInUse())
                delete pool;
        }
    };
}

VTSamplePool& VTSamplePool::getInstance()
{
    // Function-local statics are set up once, even when several threads arrive here together, and
    // are destroyed in reverse order. The pool itself is held by a plain pointer, so only the
    // shutdown object below decides whether it is deleted.
    static VTSamplePool* const pool = new VTSamplePool();
    static const ProcessPoolShutdown shutdown { pool };
    // Streamed instruments keep their compact files open while loaded, so many files can be open
    // at once.
    vgk::platform::raiseOpenFileLimit (8192);
    return *pool;
}

bool VTSamplePool::isInUse() const
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    return ! instruments.empty() || diskStreamer->registeredEngineCount() > 0;
}

VTSamplePool::VTSamplePool()
{
    // An empty table is published from the start, so lookups before the first load simply find
    // nothing.
    published.store (new InstrumentTable());
}

VTSamplePool::~VTSamplePool()
{
    diskStreamer->stop();   // no refill may run while the instruments go
    // The table goes before the instruments its entries point to. There is no wait for readers
    // here, so no lookup may be running when the pool is destroyed.
    delete published.exchange (nullptr);
    instruments.clear();
}

// Builds a complete new table from the map, swaps it in and frees the old one. The caller holds
// the pool lock, so two writers never swap at the same time. It can wait for readers, so it must
// not be called from inside a lookup: the wait would never end.
void VTSamplePool::publishLocked()
{
    auto* table = new InstrumentTable();
    table->entries.reserve (instruments.size());
    for (auto& entry : instruments)
        table->entries.emplace_back (entry.first, entry.second.get());

    // The swap comes before the wait, so a lookup that begins during the wait gets the new table.
    // It may prolong the wait, but it cannot reach the old entries.
    const auto* old = published.exchange (table);

    // Lookups last nanoseconds; once none is inside a table, none can still see the old one.
    while (readers.load() != 0)
        std::this_thread::yield();

    delete old;
}

// Folder "lib" and name "Nylon" give "lib/Nylon_DBConfig.cf". A name that is not a plain file name
// gives an empty path, which readDescription answers with statusUnreadable.
std::string VTSamplePool::databasePath (const std::string& folder, const std::string& name)
{
    if (! vgk::platform::isPlainFileName (name))
        return {};
    return folder + "/" + name + "_DBConfig.cf";
}

int VTSamplePool::loadInstrument (const std::string& path, const std::string& name, int streamBufferFrames,
                                  const VTSampleLoadOptions& options)
{
    // Held for the whole load, so a second thread loading the same name waits here and then finds
    // the instrument in the map instead of reading it again.
    const std::lock_guard<std::recursive_mutex> hold (poolLock);

    const auto existing = instruments.find (name);
    if (existing != instruments.end())
    {
        // An instrument that is already loaded only gains a reference; the path, the buffer size
        // and the options of this call are not used. Each successful load needs its own
        // releaseInstrument.
        ++existing->second->referenceCount;
        return statusLoaded;
    }

    if (! vgk::platform::isPlainFileName (name))
    {
        warnings = { "instrument name is not a plain file name" };
        return statusUnreadable;
    }

    auto result = readDescription (path, streamBufferFrames, options);
    // Taken over before the status is looked at, so the reasons for a failed load can be read as
    // well.
    warnings = std::move (result.warnings);

    if (result.status != statusLoaded)
        return result.status;

    // The count is set before the instrument enters the map, because releaseInstrument removes
    // whatever it finds there with a count of zero.
    result.description->referenceCount = 1;
    instruments[name] = std::move (result.description);
    publishLocked();
    return statusLoaded;
}

// Reads the database in passes that build on each other: compact files, groups, zones, then
// samples. It works on its own result and leaves the instrument map alone, so a load that fails
// halfway is not visible to lookups.
InstrumentLoadResult VTSamplePool::readDescription (const std::string& path, int streamBufferFrames,
                                                    const VTSampleLoadOptions& options)
{
    InstrumentLoadResult result;
    // Drops the partly built description but keeps the warnings. The result is moved out, so a
    // caller has to return at once and not touch it again.
    auto fail = [&result] (int status) -> InstrumentLoadResult
    {
        result.status = status;
        result.description.reset();
        return std::move (result);
    };

    std::string text;
    if (path.empty() || ! readSmallFile (path, maximumDatabaseBytes, text))
        return fail (statusUnreadable);

    const auto root = parseSafeXml (text).root;
    if (root == nullptr)
        return fail (statusUnreadable);

    if (root->getTagName() != "DBConfigs")
        return fail (statusBadRoot);

    const auto dbName = attributeText (*root, "DBName");
    const auto* compactConfigs = root->getChildByName ("CompactConfigs");
    const auto* groupConfigs = root->getChildByName ("GroupConfigs");
    const auto* cycleConfigs = root->getChildByName ("CycleConfigs");
    const auto* sampleConfigs = root->getChildByName ("SampleConfigs");

    // The order of the checks decides the status: a database lacking both its name and a section
    // reports statusNoDbName.
    if (dbName.empty())
        return fail (statusNoDbName);

    if (compactConfigs == nullptr || groupConfigs == nullptr || cycleConfigs == nullptr || sampleConfigs == nullptr)
        return fail (statusMissingSection);

    result.description = std::make_unique<InstrumentDescription>();
    auto& description = *result.description;

    // Compact files, looked up in the instrument folder. A name that is not a plain file
    // name gets no path, so it never opens and the sample pass that needs it fails.
    const int fileCount = compactConfigs->getNumAttributes();
    // The names are numbered from 1, and the attribute count sets how far to look: three
    // attributes mean CompactFileName1 to CompactFileName3.
    for (int i = 1; i <= fileCount; ++i)
    {
        const auto fileName = compactConfigs->getStringAttribute ("CompactFileName" + juce::String (i)).toStdString();
        std::string fullPath;
        if (vgk::platform::isPlainFileName (fileName))
            fullPath = options.instrumentFolder + "/" + fileName;
        else if (! fileName.empty())
            result.warnings.push_back ("compact file name rejected: " + fileName);

        description.compactFiles.push_back (std::make_unique<CompactSampleFile> (dbName, fileName, fullPath));
    }

    // Groups in document order.
    std::vector<std::unique_ptr<SampleGroup>> groups;
    for (auto* child : groupConfigs->getChildIterator())
        groups.push_back (std::make_unique<SampleGroup> (attributeInt (*child, "GroupID"),
                                                         attributeText (*child, "Name"), dbName));

    // The first group in document order wins when an id occurs twice.
    auto groupById = [&groups] (int id) -> SampleGroup*
    {
        for (auto& group : groups)
            if (group->id == id)
                return group.get();
        return nullptr;
    };

    auto groupByName = [&groups] (const std::string& name) -> SampleGroup*
    {
        for (auto& group : groups)
            if (group->name == name)
                return group.get();
        return nullptr;
    };

    // Zones.
    for (auto* child : cycleConfigs->getChildIterator())
    {
        auto* owner = groupById (attributeInt (*child, "OwnerGroupID"));
        // A zone without its group fails the whole load, whereas a sample that names an unknown
        // group is passed over further down.
        if (owner == nullptr)
            return fail (statusBadZonesOrSamples);

        const int rootNote = attributeInt (*child, "RootNote");
        // The root note is passed twice, so each zone is made from a single note.
        owner->addZone (attributeInt (*child, "CycleGroupID"), rootNote, rootNote, attributeInt (*child, "VelLayer"));
    }

    // Samples: gathered per compact file name, in the order the names first appear.
    struct Entry
    {
        SampleZoneRecord record;
        SampleGroup* group;
        int zoneId;
        std::int64_t offset;
    };
    // A list of pairs rather than a map keeps the order of first appearance, and grouping by file
    // lets the load below acquire each file once for all its samples.
    std::vector<std::pair<std::string, std::vector<Entry>>> lists;

    for (auto* child : sampleConfigs->getChildIterator())
    {
        const auto groupName = attributeText (*child, "GroupName");
        auto* group = groupByName (groupName);
        if (group == nullptr)
            continue;

        Entry entry { {}, group, attributeInt (*child, "CycleGroupID"), attributeInt64 (*child, "Offset") };
        auto& r = entry.record;
        r.sampleId = attributeInt (*child, "SampleID");
        r.groupName = groupName;
        r.groupId = group->id;
        r.rootNote = attributeInt (*child, "RootNote");
        r.lowKey = r.highKey = r.rootNote;
        r.velocityLayer = attributeInt (*child, "VelLayer");
        r.useLoop = attributeInt (*child, "UseLoop");
        // With UseLoop 1 the start moves later by the crossfade length: a LoopStartPos of 1000 is
        // stored as 1000 + crossfadeFrames, while the loop end is taken as it stands. The
        // attribute is held to 2 to the power of 52, so the sum cannot overflow.
        r.loopStart = attributeInt64 (*child, "LoopStartPos") + (r.useLoop == 1 ? SampleStream::crossfadeFrames : 0);
        r.loopEnd = attributeInt64 (*child, "LoopEndPos");
        r.cueStart = attributeInt64 (*child, "CueStartPos");
        r.useCue = attributeInt (*child, "UseCue");
        // A round-robin position: 1-based in the file, held to a range its arithmetic
        // (the companion's pick adds to it) cannot overflow.
        r.cycleIndex = std::clamp (attributeInt (*child, "Cycle"), 0, 1 << 20) - 1;
        r.cycleGrouped = SampleZoneRecord::isCycleGroupedId (group->id);
        r.dbName = dbName;

        const auto fileName = attributeText (*child, "CompactFileName");
        auto list = std::find_if (lists.begin(), lists.end(), [&] (auto& l) { return l.first == fileName; });
        if (list == lists.end())
        {
            lists.emplace_back (fileName, std::vector<Entry>());
            // Adding an element may move the list's storage, so the iterator is taken afresh
            // instead of reusing the old one.
            list = std::prev (lists.end());
        }
        list->second.push_back (std::move (entry));
    }

    // The buffer length comes from the caller and is held between 1 and the maximum.
    const SampleBuildSettings settings { options.streaming, std::clamp (streamBufferFrames, 1, maximumStreamBufferFrames), options.purgeAtStart };
    // The instrument's sample blocks share a few mappings (freed with the last sample).
    SampleLoadContext loadContext;

    for (auto& list : lists)
    {
        CompactSampleFile* file = nullptr;
        for (auto& candidate : description.compactFiles)
            if (candidate->getFileName() == list.first)
            {
                file = candidate.get();
                break;
            }

        // The samples name a file that the CompactConfigs section does not list, so the load
        // fails.
        if (file == nullptr)
        {
            result.warnings.push_back ("no compact file named " + list.first);
            return fail (statusBadZonesOrSamples);
        }

        // From here on this function holds the file, and the failing exits inside the sample loop
        // release it before they return.
        if (! file->acquire())
        {
            result.warnings.push_back ("cannot open compact file " + list.first);
            return fail (statusBadZonesOrSamples);
        }

        for (auto& entry : list.second)
        {
            // Asked before each sample, so a long load ends soon after a stop is requested. The
            // caller sees the same status as for bad samples; the warning tells the two apart.
            if (options.shouldStop && options.shouldStop())
            {
                file->release();
                result.warnings.push_back ("the load was stopped");
                return fail (statusBadZonesOrSamples);
            }

            // A sample without a zone costs only that sample: it is reported and the load goes on.
            auto* zone = entry.group->findZoneById (entry.zoneId);
            if (zone == nullptr)
            {
                result.warnings.push_back ("sample " + std::to_string (entry.record.sampleId) + " names no zone of its group");
                continue;
            }

            // The address of the group's gain is handed over with the sample. Groups are heap
            // objects held by unique_ptr, so moving the pointer into the description later does
            // not change that address.
            if (! zone->addSample (entry.record, file, (std::uint64_t) entry.offset, settings, &entry.group->gain, &loadContext))
            {
                file->release();
                result.warnings.push_back ("sample " + std::to_string (entry.record.sampleId) + " does not open in " + list.first);
                return fail (statusBadZonesOrSamples);
            }

            // The sample just added is the last of the zone's alternates. The three findings below
            // are warnings only, and the sample stays in use.
            const auto& added = *zone->getAlternates().back();
            if (added.isTruncated())
                result.warnings.push_back ("sample " + std::to_string (entry.record.sampleId) + " is truncated");
            if (added.wasLoopDropped())
                result.warnings.push_back ("sample " + std::to_string (entry.record.sampleId) + " has a loop outside its data");
            if (added.wasCueDropped())
                result.warnings.push_back ("sample " + std::to_string (entry.record.sampleId) + " has a cue outside its data");
        }

        // A streamed instrument keeps its files open while it is loaded (the hold goes with
        // the description), so a voice never opens one on the audio thread.
        if (! settings.streaming)
            file->release();
    }

    if (options.acceptInstrument)
    {
        // The callback gets plain pointers in document order. It runs before the groups move into
        // the description, while this function still owns them.
        std::vector<SampleGroup*> groupList;
        for (auto& group : groups)
            groupList.push_back (group.get());
        options.acceptInstrument (dbName, groupList);
    }

    for (auto& group : groups)
    {
        const int id = group->id;
        description.groups[id] = std::move (group);
    }

    // Runs after the last group is in the map, because the table holds copies of the map's
    // pointers.
    description.indexGroups();
    description.dbName = dbName;
    result.status = statusLoaded;
    return result;
}

// Changes the count only. An instrument brought to zero here stays loaded until the next
// releaseInstrument, whichever name that call is given. Returns false when the name is not loaded.
bool VTSamplePool::addReference (const std::string& name, int delta)
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    const auto found = instruments.find (name);
    if (found == instruments.end())
        return false;
    found->second->referenceCount += delta;
    return true;
}

void VTSamplePool::releaseInstrument (const std::string& name)
{
    // Declared outside the locked block so that the instruments are destroyed when the function
    // returns, with the lock already released and the wait at the end done.
    std::vector<std::unique_ptr<InstrumentDescription>> retired;
    {
        const std::lock_guard<std::recursive_mutex> hold (poolLock);
        // Takes the pool lock a second time on this thread, which works because the mutex is
        // recursive. An unknown name changes no count, but the sweep below still runs.
        addReference (name, -1);

        // Looks at the whole map and not just the given name, so instruments that addReference
        // brought to zero are collected too.
        for (auto it = instruments.begin(); it != instruments.end();)
        {
            if (it->second->referenceCount == 0)
            {
                retired.push_back (std::move (it->second));
                it = instruments.erase (it);
            }
            else
                ++it;
        }

        // Published while the lock is held and before anything is destroyed: when this returns, no
        // lookup is left in a table that names the retired instruments.
        if (! retired.empty())
            publishLocked();
    }

    // Destroyed here, after no lookup can reach them any more, and after a refill pass that
    // may still read one of their samples has ended.
    if (! retired.empty())
        diskStreamer->waitForRunningPass();
}

bool VTSamplePool::isLoaded (const std::string& name) const
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    return instruments.count (name) != 0;
}

int VTSamplePool::referenceCount (const std::string& name) const
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    const auto found = instruments.find (name);
    // An instrument that is not loaded counts as 0.
    return found != instruments.end() ? found->second->referenceCount : 0;
}

std::vector<std::string> VTSamplePool::lastLoadWarnings() const
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    // Returns a copy made under the lock, so a load on another thread cannot change it while the
    // caller reads it.
    return warnings;
}

// ------------------------------------------------------------------------------------------

const InstrumentDescription* VTSamplePool::findInstrument (std::string_view name) const noexcept
{
    // The reader covers the search only. Afterwards it is the caller's reference, taken by
    // loadInstrument or addReference, that keeps the returned instrument alive.
    const TableReader reader (*this);
    return reader.find (name);
}

SampleGroup* VTSamplePool::findGroup (std::string_view name, int groupId) const noexcept
{
    const TableReader reader (*this);
    auto* instrument = reader.find (name);
    return instrument != nullptr ? instrument->findGroup (groupId) : nullptr;
}

Sample* VTSamplePool::findZone (std::string_view name, int groupId, int key, int velocity,
                                const std::vector<int>& velocityThresholds, int cycleMode, int& counter,
                                bool companionFlag, const Sample* companionSample, SampleGroup** groupFound) const noexcept
{
    auto* group = findGroup (name, groupId);
    // Written even when the group is missing, so a caller can tell a missing group from a group
    // that has no sample for the key.
    if (groupFound != nullptr)
        *groupFound = group;
    if (group == nullptr)
        return nullptr;

    return group->findZone (key, velocity, velocityThresholds, cycleMode, counter, companionFlag, companionSample);
}

void VTSamplePool::resetRoundRobin() noexcept
{
    // The reader stays alive through the whole loop. A releaseInstrument running meanwhile has to
    // wait in publishLocked, so neither the table nor its instruments go away under the loop.
    const TableReader reader (*this);
    if (reader.table == nullptr)
        return;

    for (auto& entry : reader.table->entries)
        for (auto& group : entry.second->groups)
            group.second->resetRoundRobin();
}

// ------------------------------------------------------------------------------------------

Sample* VTSamplePool::findSampleLocked (const std::string& name, const std::string& groupName, int key,
                                        int velocityLayer, int cycleIndex) const
{
    // The caller holds the pool lock, since this searches the map itself and not the published
    // table.
    const auto found = instruments.find (name);
    if (found == instruments.end())
        return nullptr;

    const SampleGroup* group = nullptr;
    for (auto& entry : found->second->groups)
        if (entry.second->name == groupName)
        {
            group = entry.second.get();
            break;
        }

    // The name has to match twice: as the key the instrument was loaded under and as the DBName
    // its groups took from the database.
    if (group == nullptr || group->dbName != name)
        return nullptr;

    for (auto& zone : group->getZones())
    {
        // The first zone that holds the key and has the velocity layer decides. If none of its
        // alternates has the cycle index, the answer is null and later zones are not tried.
        if (zone->lowKey <= key && key <= zone->highKey && zone->velocityLayer == velocityLayer)
        {
            for (auto& sample : zone->getAlternates())
                if (sample->getRecord().cycleIndex == cycleIndex)
                    return sample.get();
            return nullptr;
        }
    }

    return nullptr;
}

Sample* VTSamplePool::findSample (const std::string& name, const std::string& groupName, int key,
                                  int velocityLayer, int cycleIndex) const
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    return findSampleLocked (name, groupName, key, velocityLayer, cycleIndex);
}

std::vector<Sample*> VTSamplePool::findSampleGroups (const std::vector<std::string>& names) const
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    std::vector<Sample*> samples;

    for (auto& instrument : instruments)
    {
        // The names are compared with the DBName from the database, not with the name the
        // instrument was loaded under.
        if (std::find (names.begin(), names.end(), instrument.second->dbName) == names.end())
            continue;

        for (auto& group : instrument.second->groups)
            for (auto& zone : group.second->getZones())
                for (auto& sample : zone->getAlternates())
                    samples.push_back (sample.get());
    }

    // Group ids run downwards and the other fields upwards: group 7 comes before group 3, and
    // within a group root note 40 comes before 41, then the lower velocity layer, then the lower
    // cycle index. Samples equal in all four keep the order in which they were gathered.
    std::stable_sort (samples.begin(), samples.end(), [] (const Sample* a, const Sample* b)
    {
        const auto& x = a->getRecord();
        const auto& y = b->getRecord();
        if (x.groupId != y.groupId) return x.groupId > y.groupId;
        if (x.rootNote != y.rootNote) return x.rootNote < y.rootNote;
        if (x.velocityLayer != y.velocityLayer) return x.velocityLayer < y.velocityLayer;
        return x.cycleIndex < y.cycleIndex;
    });

    return samples;
}

std::vector<SampleGroup*> VTSamplePool::allGroups() const
{
    // The lock covers the gathering only; the pointers stay good while their instruments remain
    // loaded.
    const std::lock_guard<std::recursive_mutex> hold (poolLock);
    std::vector<SampleGroup*> groups;
    for (auto& instrument : instruments)
        for (auto& group : instrument.second->groups)
            groups.push_back (group.second.get());
    return groups;
}

void VTSamplePool::resetTuning (const std::string& nameA, const std::string& nameB)
{
    const std::lock_guard<std::recursive_mutex> hold (poolLock);

    for (auto& instrument : instruments)
    {
        const auto& db = instrument.second->dbName;
        // An instrument is reset when its DBName equals either name. An empty nameB is left out of
        // the comparison, so a caller with one instrument passes just nameA.
        if (db != nameA && (nameB.empty() || db != nameB))
            continue;

        for (auto& group : instrument.second->groups)
            for (auto& zone : group.second->getZones())
                for (auto& sample : zone->getAlternates())
                {
                    // Puts every alternate of every zone back to tune 0 and gain 1; the gain held
                    // by the group is not touched.
                    sample->setTune (0);
                    sample->setGain (1.0f);
                }
    }
}
