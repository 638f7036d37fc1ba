#pragma once

// An editor on its main page over a real processor playing the demo library, shown in a
// window of its own so that mouse events reach it as a user's do. Message thread only.

#include "editor/VQGMainPanel.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OwnedEditor.h"

namespace vgk::test
{
class MainPageEditorTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        list.editorPageName = "main";
        editor.reset (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<ScopedDesktopWindow> (*editor);
        page = editor->getMainPage();
        ASSERT_NE (page, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
        GuiTest::TearDown();
    }

    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    OwnedEditor<Vgk2AudioProcessorEditor> editor;
    std::unique_ptr<ScopedDesktopWindow> window;
    VQGMainPanel* page = nullptr;
};
} // namespace vgk::test
