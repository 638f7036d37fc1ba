#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class MidiController;
class VTRiff;

/** The riff file format, version "2.1": one element "Riff" (480 ticks per quarter note) that
    serves ".griff" files, the plug-in state and riff presets alike.

    Root attributes (in this order): Author, Category, Measures, Time-Signature, Quantize,
    Tempo, Type, Rating, numStr, Inst, Ver, PPQBase, loopMode, loopStart, loopEnd, Key, the
    controller-view slots and ccAtTop. Children: chord blocks, one "String" group per string
    that has notes (the lowest string is "6"), FX notes, legato notes, strum blocks, then one
    "cc-<controller>" element per controller lane with points. Names come from the shared
    vocabulary tables; an index outside its table writes the empty text (never out of bounds).

    Threads: message thread, or the thread on which the host asks for the plug-in state. It
    reads the riff without its locks (the caller keeps editing away meanwhile).
*/
std::unique_ptr<juce::XmlElement> writeRiffXml (const VTRiff& riff);

/** A lane's points as "p" elements of an element tagged "controller" (the caller renames it). */
std::unique_ptr<juce::XmlElement> writeControllerLaneXml (const MidiController& lane);

/** The tempo as the riff file writes it: up to six significant digits, no trailing zeros. */
juce::String riffTempoText (float tempo);
