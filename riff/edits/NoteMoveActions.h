#pragma once

#include "riff/edits/VTUndoableAction.h"

/** The note actions that change where notes lie: add, delete, move in time, re-pitch, move
    to other strings, set strings and frets. All report the ticks they touched
    (`affectedRange`); the group forms take their notes in start order.
    Threads: message thread only (see VTUndoableAction). */

/** Adds one note (riff lanes and velocity lane). No merge. */
class NoteAddAction final : public NoteMoveActionBase
{
public:
    NoteAddAction (VTRiffer& r, RiffNotePtr n);
    void apply (bool isUndo) override;
    RiffNotePtr note;
};

/** Removes one note; undo puts the same object back. No merge. */
class NoteDelAction final : public NoteMoveActionBase
{
public:
    NoteDelAction (VTRiffer& r, RiffNotePtr n);
    void apply (bool isUndo) override;
    RiffNotePtr note;
};

/** Moves one note in time keeping its length. Merges with later moves of the same note. */
class NoteMoveXAction final : public NoteMoveActionBase
{
public:
    NoteMoveXAction (VTRiffer& r, RiffNotePtr n, int tickDelta);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    RiffNotePtr note;
    std::pair<int, int> oldPair, newPair;
};

/** Adds a list of notes (paste, duplicate); asks for a full rebuild. No merge. */
class GroupNoteAddAction final : public NoteMoveActionBase
{
public:
    GroupNoteAddAction (VTRiffer& r, std::vector<RiffNotePtr> n);
    void apply (bool isUndo) override;
    std::vector<RiffNotePtr> notes;
};

/** New start and end for every note of a group: moved by an amount, humanized within
    +-amount (kept inside the riff, at least one tick long) or stretched by a ratio. */
class GroupNotesMoveXAction final : public NoteMoveActionBase, public GroupNotesActionBase
{
public:
    GroupNotesMoveXAction (VTRiffer& r, std::vector<RiffNotePtr> n, int amount, bool humanize);
    /** Positions scaled by numerator / denominator; null for a denominator <= 0. */
    static std::unique_ptr<GroupNotesMoveXAction> fromStretch (VTRiffer& r, std::vector<RiffNotePtr> n,
                                                               int numerator, int denominator);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<std::pair<int, int>> oldPairs, newPairs;

private:
    GroupNotesMoveXAction (VTRiffer& r, std::vector<RiffNotePtr> n);
    void computeRange();
};

/** New pitches (with strings and frets) and an optional time move. */
class GroupPitchNotesMoveAction final : public NoteMoveActionBase, public GroupNotesActionBase
{
public:
    /** One requested string per note (-1 for FX and legato notes; natural harmonics take
        theirs from the harmonic tables). */
    GroupPitchNotesMoveAction (VTRiffer& r, std::vector<RiffNotePtr> n, std::vector<int> strings,
                               int semitones, int tickDelta);
    /** Every tone note keeps its string; its fret moves by the semitones. */
    static std::unique_ptr<GroupPitchNotesMoveAction> fromSemitones (VTRiffer& r, std::vector<RiffNotePtr> n,
                                                                     int semitones, int tickDelta);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<int> newPitches, oldPitches, newFrets, oldFrets, newStrings, oldStrings;
    std::vector<std::pair<int, int>> oldPairs, newPairs;
    std::set<int> lanesToReindex;
    int tickDelta = 0;

private:
    GroupPitchNotesMoveAction (VTRiffer& r, std::vector<RiffNotePtr> n, int ticks);
    void addPairs (int ticks);
    void computeRange();
};

/** Tone notes moved by a number of strings, keeping their pitch where the new string can
    play it, else the nearest fret of the same pitch class; an optional time move. */
class GroupStringNotesMoveAction final : public NoteMoveActionBase, public GroupNotesActionBase
{
public:
    GroupStringNotesMoveAction (VTRiffer& r, std::vector<RiffNotePtr> n, int stringDelta, int tickDelta);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<int> newStrings, oldStrings, newFrets, oldFrets;
    std::vector<std::pair<int, int>> oldPairs, newPairs;
    int tickDelta = 0;
};

/** Given strings and frets (one value for all, or one per note; a negative fret keeps the
    note's fret). Natural harmonics accept only their two harmonic strings. The edit model
    performs it only when `hasChanges`. */
class GroupStringNotesForceChangeStringAndFret final : public NoteMoveActionBase, public GroupNotesActionBase
{
public:
    GroupStringNotesForceChangeStringAndFret (VTRiffer& r, std::vector<RiffNotePtr> n,
                                              const std::vector<int>& strings, const std::vector<int>& frets);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<int> newStrings, oldStrings, newFrets, oldFrets;
    bool hasChanges = false;
};
