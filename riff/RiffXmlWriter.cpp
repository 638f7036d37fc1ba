/*
 * Turns a riff held in memory into an XML tree that the caller owns. writeRiffXml starts the root,
 * has the attribute helper fill it, then walks the chord blocks, string lanes, FX and legato
 * lanes, strum blocks and controller lanes in turn. Each helper hangs its element on the parent it
 * is handed and keeps no state, so the order of elements comes from the call order alone.
 * Enumerated values go out as names through nameOf, so reordering a name table changes what the
 * same riff writes. The riff itself is only read.
 */
#include "riff/RiffXmlWriter.h"

#include "engine/GuitarArticulations.h"
#include "control/VTSEQPattern.h"
#include "parameters/LocalAppInfo.h"
#include "riff/RiffFileNames.h"
#include "riff/VTRiff.h"

#include <sstream>

namespace
{
using namespace riffFileNames;

const char* boolText (bool b) noexcept { return b ? "True" : "False"; }

// Writes one "String" child per fret entry, with fret index 0 as ID 6 and index 5 as ID 1. Pass a
// strum block as ignoredBy to add the "Ignored" flag; with null the attribute is left out
// altogether.
void writeFrets (juce::XmlElement& parent, const GuitarChord& chord, const VTRiffStrumBlock* ignoredBy)
{
    for (int i = 0; i < 6; ++i)
    {
        auto* s = parent.createNewChildElement ("String");
        const int fret = chord.frets[(size_t) i];
        s->setAttribute ("ID", 6 - i);
        s->setAttribute ("Fret", fret);
        if (ignoredBy != nullptr)
        {
            // Both bounds are exclusive: with low 0 and high 4, indices 1 to 3 (IDs 5, 4 and 3)
            // stay active and 0, 4 and 5 are ignored. A negative fret is written as not ignored
            // wherever it lies.
            const bool ignored = fret >= 0 && (i <= ignoredBy->getLowString() || i >= ignoredBy->getHighString());
            s->setAttribute ("Ignored", boolText (ignored));
        }
    }
}

void writeChordBlock (juce::XmlElement& root, const ChordBlock& block)
{
    auto* e = root.createNewChildElement ("Chord");
    const auto& chord = block.chord;
    e->setAttribute ("ChordType", nameOf (chordTriadNames, chord.triadIndex));
    e->setAttribute ("RootNote", nameOf (noteNames, chord.root));
    e->setAttribute ("Extension", nameOf (chordExtensionNames, chord.extensionIndex));
    e->setAttribute ("Alteration", nameOf (chordAlterationNames, chord.alterationIndex));
    e->setAttribute ("Position", chord.voicingMode);
    writeFrets (*e, chord, nullptr);
    e->setAttribute ("Begin", block.beginTick);
    e->setAttribute ("End", block.endTick);
    e->setAttribute ("BassNote", nameOf (noteNames, chord.bass));
}

// Carries no string number of its own; that is the ID of the enclosing "String" group. The
// articulation uses the abbreviation table here, while strum blocks use the full-name table.
void writeToneNote (juce::XmlElement& group, const VTRiffToneNote& n)
{
    auto* e = group.createNewChildElement ("Note");
    e->setAttribute ("Velocity", n.velocity);
    e->setAttribute ("Off-Velocity", n.releaseVelocity);
    e->setAttribute ("Begin", n.startTick);
    e->setAttribute ("End", n.endTick);
    e->setAttribute ("Articulation", nameOf (GuitarNameLists::riffArticulationAbbreviations, n.articulation));
    e->setAttribute ("Fret", n.fret);
    e->setAttribute ("NoteID", n.getMidiNote());
    e->setAttribute ("Legato", nameOf (GuitarNameLists::legatoNames, n.releaseType));
    e->setAttribute ("Muted", boolText (n.muted));
}

void writeFxNote (juce::XmlElement& root, const VTRiffNote& n)
{
    // FX and legato notes share the tag "Note" and both sit directly under the root, so only the
    // "FX" or "Leg" marker tells them apart.
    auto* e = root.createNewChildElement ("Note");
    e->setAttribute ("FX", 1);
    e->setAttribute ("Velocity", n.velocity);
    e->setAttribute ("Begin", n.startTick);
    e->setAttribute ("End", n.endTick);
    e->setAttribute ("Articulation", nameOf (GuitarNameLists::noiseNames, n.getProperty (notePropFxType)));
    e->setAttribute ("Muted", boolText (n.muted));
}

void writeLegatoNote (juce::XmlElement& root, const VTRiffNote& n)
{
    auto* e = root.createNewChildElement ("Note");
    e->setAttribute ("Leg", 1);
    e->setAttribute ("Velocity", n.velocity);
    e->setAttribute ("Begin", n.startTick);
    e->setAttribute ("End", n.endTick);
    e->setAttribute ("LegType", nameOf (legatoTypeNames, n.getProperty (notePropLegatoType)));
    e->setAttribute ("Muted", boolText (n.muted));
}

void writeStrumBlock (juce::XmlElement& root, const VTRiffStrumBlock& b)
{
    auto* e = root.createNewChildElement ("Strum");
    e->setAttribute ("Muted", boolText (b.muted));
    e->setAttribute ("StrumType", nameOf (vgk::seq::strokeNames, b.getStrumType()));
    e->setAttribute ("StrumTime", b.getStrumTimeMs());
    e->setAttribute ("Velocity", b.velocity);
    e->setAttribute ("VelVariance", b.getVelocityVariance());
    e->setAttribute ("Begin", b.startTick);
    e->setAttribute ("End", b.endTick);
    e->setAttribute ("Articulation", nameOf (GuitarNameLists::riffArticulationNames, b.getArticulation()));
    e->setAttribute ("Legato", nameOf (GuitarNameLists::legatoNames, b.getReleaseType()));
    e->setAttribute ("RelType", nameOf (vgk::seq::strumReleaseNames, b.getReleaseMode()));
    // A mute strum ends here, so its element has neither chord attributes nor a "Fingering" child.
    if (b.isMuteStrum())
        return;
    const auto& chord = b.getChord();
    e->setAttribute ("ChordType", nameOf (chordTypeNames, chord.type));
    e->setAttribute ("ChordRoot", nameOf (noteNames, chord.root));
    e->setAttribute ("ChordPos", chord.voicingMode);
    // The bass is written only when it is a pitch class from 0 to 11 that differs from the root:
    // root 0 with bass 7 writes it, root 0 with bass 0 does not. Chord blocks, in contrast, write
    // "BassNote" every time.
    if (chord.bass >= 0 && chord.bass < 12 && chord.bass != chord.root)
        e->setAttribute ("Bass", nameOf (noteNames, chord.bass));
    writeFrets (*e->createNewChildElement ("Fingering"), chord, &b);
}

void writeRootAttributes (juce::XmlElement& e, const VTRiff& riff)
{
    e.setAttribute ("Author", riff.author);
    e.setAttribute ("Category", nameOf (musicStyleNames, riff.category));
    e.setAttribute ("Measures", riff.getNumMeasures());
    e.setAttribute ("Time-Signature", juce::String (riff.numerator) + "/" + juce::String (riff.denominator));
    e.setAttribute ("Quantize", nameOf (noteValueNames, riff.quantizeIndex));
    e.setAttribute ("Tempo", riffTempoText (riff.tempo));
    e.setAttribute ("Type", nameOf (riffTypeNames, riff.riffType));
    e.setAttribute ("Rating", riff.rating);
    e.setAttribute ("numStr", 6);
    e.setAttribute ("Inst", LocalAppInfo::getInstance().getProductCode());
    e.setAttribute ("Ver", currentVersion);
    // Ticks are written exactly as stored, with no scaling anywhere in this code, so this number
    // has to match the riff's own resolution.
    e.setAttribute ("PPQBase", 480);
    // Lower case here, unlike the "True" and "False" that boolText gives for the flags on notes
    // and strums.
    e.setAttribute ("loopMode", riff.loopMode ? "true" : "false");
    e.setAttribute ("loopStart", riff.loopStart);
    e.setAttribute ("loopEnd", riff.loopEnd);
    e.setAttribute ("Key", nameOf (keyNames, riff.getKey()));

    const auto& slots = riff;
    for (int slot = 0; slot < 5; ++slot)
    {
        const int lane = slots.getSlotLanes()[(size_t) slot];
        // A slot without a valid lane is skipped but the numbering is kept: if slot 1 holds -1,
        // ccName-0 is followed by ccName-2.
        if (lane < 0 || lane >= VTRiff::numControllerLanes)
            continue;
        e.setAttribute ("ccName-" + juce::String (slot), nameOf (midiControllerIds, lane));
        e.setAttribute ("ccVisibility-" + juce::String (slot), slots.getSlotVisibility()[(size_t) slot] ? 1 : 0);
    }
    const int top = riff.getCcAtTop();
    // Stores the name of the controller shown in that slot, not the slot number.
    if (top >= 0 && top < 5)
        e.setAttribute ("ccAtTop", nameOf (midiControllerIds, riff.getSlotLane (top)));
}
} // namespace

// For example 120 gives "120" and 123.4567 gives "123.457"; from a million upwards the default
// format changes to an exponent, as in "1e+06".
juce::String riffTempoText (float tempo)
{
    std::ostringstream s;
    s << tempo;   // default formatting: six significant digits, no trailing zeros
    return s.str();
}

std::unique_ptr<juce::XmlElement> writeControllerLaneXml (const MidiController& lane)
{
    auto e = std::make_unique<juce::XmlElement> ("controller");
    // Lane 0 keeps its fractional values. The other lanes are cut to whole numbers towards zero,
    // so 63.9 is written as 63.
    const bool bend = lane.laneIndex == 0;
    for (const auto& p : lane.getPoints())
    {
        auto* pe = e->createNewChildElement ("p");
        pe->setAttribute ("tick", p->tick);
        if (bend)
            pe->setAttribute ("value", (double) p->value);
        else
            pe->setAttribute ("value", (int) p->value);
        pe->setAttribute ("curveType", p->curveType == 0 ? "stair" : "curve");
        // The curve point's proportions are written for type 1 only; a stair point has no use for
        // them.
        if (p->curveType == 1)
        {
            pe->setAttribute ("curvePointTickProp", (double) p->curvePointTickProp);
            pe->setAttribute ("curvePointValueProp", (double) p->curvePointValueProp);
        }
    }
    return e;
}

std::unique_ptr<juce::XmlElement> writeRiffXml (const VTRiff& riff)
{
    auto root = std::make_unique<juce::XmlElement> ("Riff");
    writeRootAttributes (*root, riff);

    for (const auto& block : riff.getChordBlocks())
        writeChordBlock (*root, *block);

    for (int s = 0; s < 6; ++s)
    {
        const auto& lane = riff.getLane (riffLanes::firstStringLane + s);
        // An empty lane leaves no group behind, so the IDs present may have gaps and a string has
        // to be identified by its ID, not by its position.
        if (lane.isEmpty())
            continue;
        auto* group = root->createNewChildElement ("String");
        group->setAttribute ("ID", 6 - s);
        for (const auto& n : lane.getNotes())
            if (auto* tone = dynamic_cast<const VTRiffToneNote*> (n.get()))
                writeToneNote (*group, *tone);
    }
    for (const auto& n : riff.getLane (riffLanes::fxLane).getNotes())
        writeFxNote (*root, *n);
    for (const auto& n : riff.getLane (riffLanes::legatoLane).getNotes())
        writeLegatoNote (*root, *n);
    for (const auto& block : riff.getStrumBlocks())
        writeStrumBlock (*root, *block);

    for (int i = 0; i < VTRiff::numControllerLanes; ++i)
    {
        const auto* lane = riff.getControllerLane (i);
        if (lane == nullptr || lane->isEmpty())
            continue;
        auto e = writeControllerLaneXml (*lane);
        // The controller's name becomes part of the tag, so the entries of midiControllerIds must
        // contain only characters allowed in an XML name.
        e->setTagName ("cc-" + nameOf (midiControllerIds, i));
        // The root takes ownership of the child and deletes it with the tree, hence the release.
        root->addChildElement (e.release());
    }
    return root;
}
