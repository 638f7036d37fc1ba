#pragma once

#include "riff/edits/VTUndoableAction.h"

#include <functional>

/** Edits of the riff as a whole: new, clear, load (replace), key, measures and the tuning of
    one string. The whole-riff actions keep a copy of the riff (sharing its element objects)
    and still count 10 units in the history like every action.
    Threads: message thread only (see VTUndoableAction). */

/** Resets the riff to a new, empty one; the callback runs after both directions. */
class NewRiffAction final : public NoteMoveActionBase
{
public:
    NewRiffAction (VTRiffer& r, std::function<void()> callback);
    void apply (bool isUndo) override;

    VTRiff savedRiff;
    std::function<void()> callback;
};

/** Empties the riff and keeps its settings (name, tempo, metre, measures, key). */
class ClearRiffAction final : public NoteMoveActionBase
{
public:
    explicit ClearRiffAction (VTRiffer& r);
    void apply (bool isUndo) override;

    VTRiff savedRiff;
};

/** Replaces the riff by another (a MIDI import); redo loads the same content again. */
class LoadRiffAction final : public NoteMoveActionBase
{
public:
    LoadRiffAction (VTRiffer& r, VTRiff&& newRiff);
    void apply (bool isUndo) override;

    VTRiff oldRiff, newRiff;
};

/** Hands the new key (or the old one) to a callback; the notes move in separate actions of
    the same transaction. Merges with any later key change. */
class ChangeRifferKeyAction final : public NoteMoveActionBase
{
public:
    ChangeRifferKeyAction (VTRiffer& r, int newKey, std::function<void (int)> callback);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    int newKey, oldKey;
    std::function<void (int)> callback;
};

/** Hands a measure count to a setter. Merges with any later measure change. */
class ChangeRifferMeasuresAction final : public VTUndoableAction
{
public:
    ChangeRifferMeasuresAction (VTRiffer& r, int newMeasures, std::function<void (int)> setter);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    int newMeasures, oldMeasures;
    std::function<void (int)> setter;
};

/** A new tuning value (semitones from standard) for one string: the setter changes the
    tuning, notes the new open pitch would push outside MIDI 38..84 get the nearest fret that
    fits, and the string is retuned. */
class TunerChangeAction final : public VTUndoableAction
{
public:
    TunerChangeAction (VTRiffer& r, int string, int oldValue, int newValue, std::function<void (int)> setter);
    void apply (bool isUndo) override;

    int oldValue, newValue;
    std::function<void (int)> setter;
    int string;
    std::vector<RiffNotePtr> notes;
    std::vector<int> oldFrets, newFrets;
};
