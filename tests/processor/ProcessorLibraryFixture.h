#pragma once

// A processor playing the demo library: the Documents folder of the test points at settings
// naming the generated library, and the instance waits until its loader has finished.

#include "engine/DemoLibraryFixture.h"
#include "processor/ScopedDocumentsFolder.h"
#include "processor/Vgk2AudioProcessor.h"

#include <memory>

namespace vgk::test
{
struct ProcessorWithLibrary
{
    ScopedDocumentsFolder documents;
    std::unique_ptr<Vgk2AudioProcessor> processor;

    explicit ProcessorWithLibrary (double rate = 48000.0, int block = 512)
    {
        vgk::demo::writeDemoSettings (documents.root.getFullPathName().toStdString(), demoLibraryFolder(), 4096, true);
        processor = std::make_unique<Vgk2AudioProcessor>();
        processor->waitForLoader();
        processor->prepareToPlay (rate, block);
    }

    Vgk2AudioProcessor& operator*() { return *processor; }
    Vgk2AudioProcessor* operator->() { return processor.get(); }
};
} // namespace vgk::test
