/*
 * Sets up the riff document and carries out the changes that touch a whole riff: defaults,
 * clearing, copying and moving, along with the key, measure-count and clean-flag rules and the
 * metre arithmetic. The constructors prepare the note lanes and create the controller lanes before
 * content arrives, because copying and moving assign through the controller lane pointers. The
 * chord and strum tracks are replaced under the receiving riff's own locks, so the source must
 * stay unchanged meanwhile. The measure count, its saved value and the clean flag belong together:
 * setNumMeasures and setClean compare the first two to decide the third.
 */
#include "riff/VTRiff.h"

#include "parameters/LocalAppInfo.h"

#include <algorithm>

juce::String VTRiff::defaultName()
{
    // juce::translate hands back the key itself when no translation is loaded for it, so an
    // unchanged text means the English fallback is needed.
    static const char* key = "__riffUntitledName";
    const auto text = juce::translate (key);
    return text == key ? juce::String ("Untitled") : text;
}

juce::String VTRiff::defaultFolder()
{
    return LocalAppInfo::getInstance().getRiffFolder();
}

VTRiff::VTRiff()
{
    buildLanes (true);
    setDefaults();
}

VTRiff::VTRiff (const VTRiff& other)
{
    buildLanes (false);
    // The controller lanes start as null pointers and copyFrom assigns to the objects behind them,
    // so they have to exist first.
    rebuildControllerLanes();
    copyFrom (other);
}

VTRiff::VTRiff (VTRiff&& other)
{
    buildLanes (false);
    rebuildControllerLanes();
    moveFrom (other);
}

VTRiff& VTRiff::operator= (const VTRiff& other)
{
    if (this != &other)
        copyFrom (other);
    return *this;
}

VTRiff& VTRiff::operator= (VTRiff&& other)
{
    // Without this test a riff moved onto itself would lose its chord and strum blocks, since
    // moveFrom empties the source's tracks at the end.
    if (this != &other)
        moveFrom (other);
    return *this;
}

VTRiff::~VTRiff()
{
    // Strum blocks point back at nothing here, but their generated notes are shared with the
    // lanes; dropping the tracks first keeps the release order the same for every riff.
    strumBlocks.clear();
    chordBlocks.clear();
}

void VTRiff::buildLanes (bool bindStrumSources)
{
    for (int i = 0; i < numNoteLanes; ++i)
    {
        auto& lane = noteLanes[(size_t) i];
        lane.setLaneIndex (i);
        if (i >= riffLanes::firstStringLane)
            lane.setOrderByPitch();
        // The lambda returns the riff's own track by reference, so a lane sees blocks that are
        // added after this call.
        if (bindStrumSources && i != riffLanes::legatoLane && i != riffLanes::fxLane)
            lane.setStrumSource ([this]() -> const StrumBlockList& { return strumBlocks; });
    }
}

void VTRiff::rebuildControllerLanes()
{
    for (int i = 0; i < numControllerLanes; ++i)
    {
        std::unique_ptr<MidiController> lane;
        if (i == 0)
            lane = std::make_unique<BendController>();
        else
            lane = std::make_unique<CCController> (i);
        // The old lane object is destroyed here, so a pointer obtained earlier from
        // getControllerLane must not be used after setDefaults.
        controllerLanes[(size_t) i] = std::move (lane);
    }
}

void VTRiff::setDefaults()
{
    folder = defaultFolder();
    name = defaultName();
    author = "Veltrane Sound";
    category = 0;
    tempo = 120.0f;
    riffType = 0;
    rating = 0;
    numerator = 4;
    denominator = 4;
    quantizeIndex = 4;
    numMeasures = 16;
    savedNumMeasures = 16;
    loopMode = false;
    loopStart = loopEnd = 0;
    clean = true;
    setKey (0);
    fileKey = -1;
    rebuildControllerLanes();
    resetControllerSlots();
}

void VTRiff::clear()
{
    for (auto& lane : noteLanes)
        lane.clear();
    for (auto& lane : controllerLanes)
    {
        const juce::ScopedWriteLock sl (lane->getLock());
        lane->clearPoints();
    }
    {
        const juce::ScopedWriteLock sl (chordBlockLock);
        chordBlocks.clear();
    }
    {
        const juce::ScopedWriteLock sl (strumBlockLock);
        strumBlocks.clear();
    }
    velocityLane.clearElements();
}

void VTRiff::resetControllerSlots()
{
    ccSlotVisible = { true, true, true, true, true };
    // Values are lane indexes, not controller numbers: 0 is the bend lane, -1 the velocity lane,
    // and lane 65 holds controller 64. With slot 2 on top, getTopSlotLane gives -1, the velocity
    // lane.
    ccSlotLanes = { 0, 2, -1, 65, 8 };
    ccAtTop = 2;
}

void VTRiff::copyFrom (const VTRiff& other)
{
    for (int i = 0; i < numNoteLanes; ++i)
        noteLanes[(size_t) i] = other.noteLanes[(size_t) i];

    ccSlotVisible = other.ccSlotVisible;
    ccSlotLanes = other.ccSlotLanes;

    for (int i = 0; i < numControllerLanes; ++i)
        *controllerLanes[(size_t) i] = *other.controllerLanes[(size_t) i];
    velocityLane = other.velocityLane;

    // The tracks are replaced under their locks: the generator thread may be walking them.
    {
        const juce::ScopedWriteLock sl (chordBlockLock);
        chordBlocks = other.chordBlocks;
    }
    keyChord = other.keyChord;
    {
        const juce::ScopedWriteLock sl (strumBlockLock);
        strumBlocks = other.strumBlocks;
    }

    copyHeaderFrom (other);
}

void VTRiff::copyHeaderFrom (const VTRiff& other)
{
    // The instrument id, the file's key and the change callback stay this riff's own.
    folder = other.folder;
    name = other.name;
    extension = other.extension;
    clean = other.clean;
    author = other.author;
    category = other.category;
    tempo = other.tempo;
    riffType = other.riffType;
    rating = other.rating;
    numerator = other.numerator;
    denominator = other.denominator;
    quantizeIndex = other.quantizeIndex;
    version = other.version;
    // Assigned directly, not through setNumMeasures, which could reset the clean flag copied
    // above.
    numMeasures = other.numMeasures;
    savedNumMeasures = other.savedNumMeasures;
    loopMode = other.loopMode;
    loopStart = other.loopStart;
    loopEnd = other.loopEnd;
    key = other.key;
}

void VTRiff::moveFrom (VTRiff& other)
{
    for (int i = 0; i < numNoteLanes; ++i)
        noteLanes[(size_t) i] = std::move (other.noteLanes[(size_t) i]);

    ccSlotVisible = other.ccSlotVisible;
    ccSlotLanes = other.ccSlotLanes;

    {
        const juce::ScopedWriteLock sl (chordBlockLock);
        chordBlocks = std::move (other.chordBlocks);
        // A moved-from vector has no guaranteed content; clearing it leaves the source with a
        // track that is certainly empty.
        other.chordBlocks.clear();
    }
    keyChord = other.keyChord;
    {
        const juce::ScopedWriteLock sl (strumBlockLock);
        strumBlocks = std::move (other.strumBlocks);
        other.strumBlocks.clear();
    }

    copyHeaderFrom (other);

    // The contents move, not the pointers, so both riffs keep their own set of lane objects.
    for (int i = 0; i < numControllerLanes; ++i)
        *controllerLanes[(size_t) i] = std::move (*other.controllerLanes[(size_t) i]);
    velocityLane = std::move (other.velocityLane);
}

//==============================================================================
void VTRiff::setKey (int newKey)
{
    key = newKey;
    updateKeyChord();
}

void VTRiff::updateKeyChord()
{
    // The chord follows the root alone, wrapped to 0..11: key 14 gives root 2, as key 2 does. It
    // is what getChordForStrum falls back on.
    keyChord.set (0, getKeyRoot());
}

void VTRiff::setNumMeasures (int n)
{
    numMeasures = juce::jlimit (minMeasures, maxMeasures, n);
    // Returning to the saved count leaves the flag as it was: with 16 saved, setting 20 and then
    // 16 still leaves the riff not clean.
    if (numMeasures == savedNumMeasures)
        return;
    clean = false;
}

void VTRiff::setClean (bool isCleanNow, bool commitMeasures)
{
    if (! isCleanNow)
    {
        clean = false;
        return;
    }
    if (commitMeasures)
    {
        savedNumMeasures = numMeasures;
        clean = true;
        return;
    }
    // Without a commit, a riff whose measure count differs from the saved one cannot become clean:
    // 16 saved and 20 now ends with the flag false.
    if (numMeasures == savedNumMeasures)
    {
        clean = true;
        return;
    }
    clean = false;
}

juce::String VTRiff::getTimeSignatureText() const
{
    return juce::String (numerator) + "/" + juce::String (denominator);
}

int VTRiff::getTicksPerMeasure() const noexcept
{
    // Dividing first gives the ticks of one beat unit: 6/8 is 240 * 6 = 1440. A denominator of
    // zero or less counts as a 4/4 measure.
    return denominator > 0 ? (1920 / denominator) * numerator : 1920;
}

int VTRiff::getUsedMeasures() const
{
    int maxEnd = 0;
    for (const auto& lane : noteLanes)
        maxEnd = std::max (maxEnd, lane.getMaxEnd());
    for (const auto& block : strumBlocks)
        maxEnd = std::max (maxEnd, block->endTick);
    const int perMeasure = std::max (1, getTicksPerMeasure());
    // Rounds up: in 4/4 an end at 1920 gives 1 measure and an end at 1921 gives 2. Chord blocks do
    // not count as content.
    return (maxEnd + perMeasure - 1) / perMeasure;
}

MidiController* VTRiff::getControllerLane (int index) noexcept
{
    // Tested before the range check, which would turn the velocity lane's index of -1 into null.
    if (index == riffControllerLanes::velocity)
        return &velocityLane;
    if (index < 0 || index >= numControllerLanes)
        return nullptr;
    return controllerLanes[(size_t) index].get();
}

const MidiController* VTRiff::getControllerLane (int index) const noexcept
{
    return const_cast<VTRiff*> (this)->getControllerLane (index);
}

int VTRiff::getTopSlotLane() const noexcept
{
    return ccAtTop >= 0 && ccAtTop < 5 ? ccSlotLanes[(size_t) ccAtTop] : -1;
}

bool VTRiff::isVelocityLaneVisible() const noexcept
{
    for (int s = 0; s < 5; ++s)
        if (ccSlotLanes[(size_t) s] == riffControllerLanes::velocity)
            return ccSlotVisible[(size_t) s];
    return false;
}

void VTRiff::sortLane (int index)
{
    if (index >= 0 && index < numNoteLanes)
        noteLanes[(size_t) index].sort();
}

void VTRiff::renderAllNotes()
{
    for (auto& lane : noteLanes)
        for (const auto& note : lane.getNotes())
            note->renderMidi();
}
