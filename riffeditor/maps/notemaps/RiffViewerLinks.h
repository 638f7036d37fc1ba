#pragma once

#include "riffeditor/maps/selection/EditToolManagers.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the note maps ask of the riff viewer that holds them: the riff-edited callback, the
    viewer's own edit commands and tool selection, and the repaints of the views it lays out.
    The riff viewer implements it; a map finds it among its parents (findParentRiffViewer), so
    maps built without a viewer (tools, tests without one) simply skip these calls.
    Message thread. */
class RiffViewerLinks
{
public:
    virtual ~RiffViewerLinks() = default;

    /** Runs the viewer's riff-edited callback (the riff panel refreshes its note controls). */
    virtual void notifyRiffEdited() = 0;
    /** 1 undo, 2 redo, 3 cut, 4 copy, 5 duplicate, 6 paste, 7 delete, 8 clear, 10 select all. */
    virtual void performEditCommand (int commandId) = 0;
    /** Forces a tool on every tool manager, then runs the viewer's tool-changed callback. */
    virtual void setEditTool (EditToolState tool) = 0;
    virtual void repaintCurrentMap() = 0;
    virtual void repaintScoreHead() = 0;
    /** Repaints the controller lane when it is on screen (the velocity lane shows the notes). */
    virtual void repaintControllerMap() = 0;
    virtual bool isControllerMapShowing() const = 0;
    /** Sets the selected notes' and strum blocks' velocity (the controller lane's wheel) under
        "Change Note Velocity", joining that transaction when it is the current one. */
    virtual void setSelectedNotesVelocity (int velocity) = 0;
    /** The chord lane's share of a note-map move: the selected chord blocks are shifted by the
        move's offset, or copied there by a copy-move, fitted among the others by the chord
        lane's rules, in the open transaction. The default does nothing (no chord lane). */
    virtual void shiftSelectedChordBlocks (int tickOffset, bool copy) { juce::ignoreUnused (tickOffset, copy); }
};

/** A frame that answers the views' calls with nothing: tools, snapshots and benchmarks that
    show the maps or the controller lane without the riff editor around them. */
class SilentRiffViewerLinks : public RiffViewerLinks
{
public:
    explicit SilentRiffViewerLinks (bool controllerMapShowing) noexcept : controllerMapShown (controllerMapShowing) {}

    void notifyRiffEdited() override {}
    void performEditCommand (int) override {}
    void setEditTool (EditToolState) override {}
    void repaintCurrentMap() override {}
    void repaintScoreHead() override {}
    void repaintControllerMap() override {}
    bool isControllerMapShowing() const override { return controllerMapShown; }
    void setSelectedNotesVelocity (int) override {}

private:
    bool controllerMapShown;
};

/** The first of up to four parents of a component that is a riff viewer, or null. */
RiffViewerLinks* findParentRiffViewer (const juce::Component* component);
