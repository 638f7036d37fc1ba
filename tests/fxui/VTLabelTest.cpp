/*
 * Checks a label that shows its value between a prefix and a suffix but gives its editor the bare
 * value. The first test sets value and prefix, then opens the editor in a desktop window and types
 * into it; the second opens it on an empty value. Both end by closing the editor with its contents
 * discarded.
 */
#include "support/GuiTestSupport.h"

#include "fxui/VTLabel.h"

using namespace vgk::test;

namespace
{
struct VTLabelTest : GuiTest {};
}

TEST_F (VTLabelTest, ShowsPrefixValueSuffixAndEditsTheValueAloneInNumberCharacters)
{
    VTLabel label (" ms", "0");
    label.setSize (80, 20);
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());

    label.setValueText ("12", juce::dontSendNotification);
    EXPECT_EQ (label.getText(), "12 ms");
    label.setPrefix ("Delay ");
    label.setValueText ("15", juce::dontSendNotification);
    EXPECT_EQ (label.getText(), "Delay 15 ms");
    EXPECT_EQ (label.getValueText(), "15");

    ScopedDesktopWindow window (label);
    label.setEditable (true);
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "15");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 2));

    // Letters are refused; digits, a sign and a point are taken.
    editor->setHighlightedRegion ({ 2, 2 });
    // The caret sits after 15, so the accepted characters -1.5 are appended. The filter judges
    // single characters, not whether the whole text is a number.
    editor->insertTextAtCaret ("a-1.5");
    EXPECT_EQ (editor->getText(), "15-1.5");
    label.hideEditor (true);
}

TEST_F (VTLabelTest, AnEmptyValueOpensAnEmptyEditorWithNothingSelected)
{
    VTLabel label ({}, {});
    label.setSize (80, 20);
    ScopedDesktopWindow window (label);
    label.setEditable (true);
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->getText().isEmpty());
    EXPECT_TRUE (editor->getHighlightedRegion().isEmpty());
    label.hideEditor (true);
}
