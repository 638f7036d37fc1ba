// The faces compiled into the product, and every glyph the editor drew with them, are let go
// when the framework's GUI shuts down, as it does when a host unloads the module after its
// last instance: before the framework's own count of glyphs goes at the end of the process.
// Faces held past it (by a static) were reported there as leaked glyphs, and a debug build
// stopped at the framework's assertion.

#include "editor/Vgk2AudioProcessorEditor.h"
#include "widgets/EmbeddedTypefaces.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OwnedEditor.h"

#include <cstdlib>

using namespace vgk::test;

namespace
{
class FacesAtShutdown : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The shutdown ends this process's GUI: it runs in a fresh process of its own.
        ::testing::GTEST_FLAG (death_test_style) = "threadsafe";
    }
};

enum Outcome
{
    released = 0,
    stillHeld = 1
};

/** Opens an editor and shows every page of it, then closes it. */
void drawEveryPage()
{
    using E = Vgk2AudioProcessorEditor;
    ProcessorWithLibrary p;
    OwnedEditor<E> editor (dynamic_cast<E*> (p->createEditorIfNeeded()));
    if (editor == nullptr)
        std::_Exit (stillHeld);
    ScopedDesktopWindow window (*editor);
    for (int page : { E::mainButton, E::rifferButton, E::strummerButton, E::tabButton, E::fxButton, E::settingsButton,
                      E::editorButton, E::mainButton })
    {
        click (*editor->getMenuButton (page));
        pumpMessages (20);
        snapshot (*editor);
    }
    moveMouseAway (*editor);
}
} // namespace

TEST_F (FacesAtShutdown, GoWithTheFrameworksGuiAfterAnEditorDrewWithThem)
{
    EXPECT_EXIT (
        {
            std::vector<juce::Typeface::Ptr> faces;
            for (const auto& font : createEmbeddedTypefaces())
                faces.push_back (font.getTypefacePtr());
            drawEveryPage();
            pumpMessages (100);

            juce::shutdownJuce_GUI();
            // Only this test's own pointers are left.
            bool alone = true;
            for (const auto& face : faces)
                alone = alone && face->getReferenceCount() == 1;
            std::_Exit (alone ? released : stillHeld);
        },
        ::testing::ExitedWithCode (released), "");
}
