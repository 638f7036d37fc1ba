#pragma once

#include "widgets/VTClickButton.h"

#include <functional>

class VTFileExporter;

/** A button that exists to be dragged: the first drag movement of a press asks the exporter
    for a file and drags that file out of the window (to a host's track, a folder); further
    movements of the same press do nothing, and releasing re-arms it. It never reports a
    click. An empty path from the exporter (nothing written) starts no drag; when a write
    failed (a full disk) a box says why.

    The drag out of the process goes through `externalFileDrag`, a seam tests replace (no
    other program takes a drop in CI). Message thread. */
class VTExportClickButton : public VTClickButton,
                            public juce::DragAndDropContainer
{
public:
    VTExportClickButton (VTFileExporter* exporter, const void* imageData, int imageSize, const juce::String& text);

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isExporting() const noexcept { return dragStarted; }

    /** Starts the drag of one file out of the process (default: the framework's external
        file drag, the file not movable). */
    static std::function<void (const juce::String& path)>& externalFileDrag();

private:
    VTFileExporter* exporter;
    bool dragStarted = false;
};
