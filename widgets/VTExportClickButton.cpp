/*
 * Turns the first drag movement of a press into a single export and hands the resulting path to a
 * replaceable function that drags the file out. An empty path leads instead to the stored write
 * error, shown when there is one.
 */
#include "widgets/VTExportClickButton.h"

#include "control/VTFileExporter.h"
#include "platform/AtomicFileWriter.h"

VTExportClickButton::VTExportClickButton (VTFileExporter* fileExporter, const void* imageData, int imageSize,
                                          const juce::String& caption)
    : VTClickButton (nullptr, imageData, imageSize, caption), exporter (fileExporter)
{
}

std::function<void (const juce::String&)>& VTExportClickButton::externalFileDrag()
{
    // Returned by reference, so assigning to it swaps the drag for all these buttons.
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

    // Set before the export, so movements that arrive while it or the drag is running cannot start
    // a second one.
    dragStarted = true;
    // Forgets earlier write errors, which would otherwise be shown for an export that had nothing
    // to write.
    vgk::xmlfile::clearLastWriteError();
    const auto path = exporter != nullptr ? exporter->exportFile() : juce::String();
    if (path.isNotEmpty())
    {
        if (externalFileDrag())
            externalFileDrag() (path);
        return;
    }
    // Nothing to export drags nothing; a file that could not be written (a full disk) says why.
    if (const auto why = vgk::xmlfile::lastWriteError(); why.isNotEmpty())
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (TRANS ("Warning"))
                                          .withMessage (why)
                                          .withButton (TRANS ("OK"))
                                          .withAssociatedComponent (this),
                                      nullptr);
}

void VTExportClickButton::mouseUp (const juce::MouseEvent&)
{
    dragStarted = false;
}
