#include "widgets/VTExportClickButton.h"

#include "control/VTFileExporter.h"

VTExportClickButton::VTExportClickButton (VTFileExporter* fileExporter, const void* imageData, int imageSize,
                                          const juce::String& caption)
    : VTClickButton (nullptr, imageData, imageSize, caption), exporter (fileExporter)
{
}

std::function<void (const juce::String&)>& VTExportClickButton::externalFileDrag()
{
    static std::function<void (const juce::String&)> drag = [] (const juce::String& path)
    {
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ path }, false, nullptr, nullptr);
    };
    return drag;
}

void VTExportClickButton::mouseDrag (const juce::MouseEvent&)
{
    if (dragStarted)
        return;

    dragStarted = true;
    const auto path = exporter != nullptr ? exporter->exportFile() : juce::String();
    if (path.isNotEmpty() && externalFileDrag())
        externalFileDrag() (path);
}

void VTExportClickButton::mouseUp (const juce::MouseEvent&)
{
    dragStarted = false;
}
