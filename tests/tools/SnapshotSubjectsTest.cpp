// Every registered snapshot subject builds and paints a page of more than one colour at 1x
// and 2x (what `make screenshots` writes), and the tool's language option changes no setting.

#include "tools/snapshot/SnapshotSubject.h"

#include "ToolProcess.h"
#include "tests/processor/ScopedDocumentsFolder.h"
#include "tests/support/GuiTestSupport.h"

class SnapshotSubjects : public vgk::test::GuiTest
{
};

TEST_F (SnapshotSubjects, EveryOnePaintsAFinishedPageAtBothScales)
{
    const auto subjects = vgk::snapshot::getSubjects();
    ASSERT_GE (subjects.size(), 7u);

    vgk::snapshot::SnapshotContext context;
    for (const auto& subject : subjects)
    {
        SCOPED_TRACE (subject.name);
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = vgk::snapshot::renderSubject (subject, context, scale);
            ASSERT_TRUE (image.isValid());
            EXPECT_GE (image.getWidth(), (int) (subject.width * scale) / 2);
            EXPECT_FALSE (vgk::test::isSingleColour (image));
        }
    }
}

TEST_F (SnapshotSubjects, TheFoundationGalleriesAreRegistered)
{
    for (const auto* name : { "gallery/lookandfeel", "gallery/white", "gallery/dialogs", "gallery/dark", "gallery/fonts",
                              "gallery/artwork", "gallery/opengl" })
        EXPECT_NE (vgk::snapshot::findSubject (name), nullptr) << name;
    EXPECT_EQ (vgk::snapshot::findSubject ("gallery/nothing"), nullptr);
}

// `vgk_snapshot --language` paints in that language for its own run only: the Documents
// folder's settings keep the user's language, though the pages it paints build instruments
// that read it (as `make screenshots` does for its Chinese set).
TEST_F (SnapshotSubjects, TheLanguageOptionHoldsForTheRunOnly)
{
    vgk::test::ScopedDocumentsFolder documents;
    documents.writeSettings ("info", [] { juce::StringPairArray keys; keys.set ("Language", "English"); return keys; }());
    const auto settings = documents.configs().getChildFile ("VGK_info.xml");
    const auto out = documents.root.getChildFile ("shots");

    const auto r = vgk::test::runTool ({ VGK_BINARY_DIR "/tools/snapshot/vgk_snapshot", "--subject", "editor/main",
                                         "--scale", "1", "--language", "1", "--documents", documents.root.getFullPathName(),
                                         "--out", out.getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.out;
    EXPECT_TRUE (out.getChildFile ("editor/main@1x.png").existsAsFile());
    const auto after = settings.loadFileAsString();   // the editor stores its view settings there
    EXPECT_TRUE (after.contains ("<VALUE name=\"Language\" val=\"English\"/>")) << after;
    EXPECT_FALSE (after.contains ("Chinese")) << after;
}
