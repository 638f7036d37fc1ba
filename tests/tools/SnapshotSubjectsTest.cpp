// Every registered snapshot subject builds and paints a page of more than one colour at 1x
// and 2x (what `make screenshots` writes).

#include "tools/snapshot/SnapshotSubject.h"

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
