// The preset browsers and their folder tree, driven through the window's events over a
// small library of nested folders with ratings, dates and metadata.

#include "presetui/ChordPresetContent.h"
#include "presetui/FXPresetContent.h"
#include "presetui/GlobalPresetContent.h"
#include "presetui/PatternPresetContent.h"
#include "presetui/PresetLoadWindows.h"
#include "presetui/RiffPresetContent.h"
#include "presetui/TreeItemComponent.h"
#include "widgets/VTStarsV4.h"
#include "support/FailingWrites.h"

#include "PresetWindowTestSupport.h"

using namespace vgk::test;

namespace
{
// Six instrument presets in four folders and four compressor presets in one. Their metadata
// differs on purpose in case and in partial matches, such as Rock, rock and Rock Ballad, so that
// each filter and search rule gives a result of its own.
class PresetBrowser : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        // Instrument presets: three in the root, two folders below.
        writePreset ("global/Lead One.vgkstate", "VQG_STATE", "Author=\"Ann\" Category=\"Rock\" Type=\"Lead\" Lib=\"Finger\" Rating=\"2\"", 2022, 3);
        // The category and library are in lower case here, unlike those of the other presets,
        // which lets the filter test see whether case is ignored.
        writePreset ("global/Pick Two.vgkstate", "VQG_STATE", "Author=\"Bob\" Category=\"rock\" Type=\"Rhythm\" Lib=\"pick\" Rating=\"4\"", 2023, 5);
        writePreset ("global/Strum Three.vgkstate", "VQG_STATE", "Author=\"Ann\" Category=\"Pop\" Type=\"Strum\" Lib=\"Strum\"", 2021, 1);
        writePreset ("global/Sub/Deep A.vgkstate", "VQG_STATE", "Author=\"Cy\" Category=\"Metal\" Type=\"Lead\" Lib=\"Finger\"", 2023, 7);
        writePreset ("global/Sub/Inner/Deeper.vgkstate", "VQG_STATE", "Author=\"Cy\" Category=\"Jazz\" Lib=\"Pick\"", 2020, 2);
        writePreset ("global/Other/Alone.vgkstate", "VQG_STATE", "Author=\"Dee\" Category=\"Folk\"", 2019, 4);
        // Compressor presets.
        writePreset ("comp/Soft.fxcompstate", "Compressor", "Author=\"Bob\" Category=\"Rock\"", 2023, 0, 2);
        // This category contains "rock" without being it, while the next preset has the word in
        // its name only. The effect search has to tell the two apart.
        writePreset ("comp/Hard.fxcompstate", "Compressor", "Author=\"Ann\" Category=\"Rock Ballad\"", 2022, 0, 2);
        writePreset ("comp/rock squash.fxcompstate", "Compressor", "Author=\"Bob\" Category=\"metal\"", 2021, 0, 2);
        writePreset ("comp/Glue.fxcompstate", "Compressor", "Author=\"Eve\" Category=\"Pop\"", 2020, 0, 2);
        buildLibraries();
    }

    /** Shows a browser in its own window on the screen. */
    template <typename Window>
    std::unique_ptr<Window> open (std::function<std::unique_ptr<Window>()> make)
    {
        // The caller builds the window, so each test picks the library and the listener. The
        // window type has to be named at the call, as a lambda does not let the compiler work it
        // out from std::function.
        auto window = make();
        // Wider than a slot of the shared screen: at its left edge it lies wholly on the
        // screen, so the window stays where it is put.
        window->setTopLeftPosition (0, screenSlot().y);
        window->addToDesktop();
        window->setVisible (true);
        // Rows and their components are looked up by position later, so the window has to be on
        // the screen and laid out before it is handed to the test.
        pumpUntil ([&window] { return window->isShowing(); });
        pumpMessages (20);
        return window;
    }

    // The one browser opened with a listener: the fixture's counter plays the part of the window's
    // opener. The effect browsers get null there.
    std::unique_ptr<VTPresetLoadingWindow> openInstrumentBrowser()
    {
        return open<VTPresetLoadingWindow> ([this] { return std::make_unique<VTPresetLoadingWindow> (&changes, list, 0); });
    }

    static void doubleClickRow (PresetContent& content, int row)
    {
        auto& table = *content.getTable();
        // The position is relative to the table itself, so it takes the header and the scrolling
        // into account. The click lands 20 pixels from the row's left edge at half its height.
        const auto area = table.getRowPosition (row, true);
        doubleClick (table, area.getCentre().toFloat().withX ((float) area.getX() + 20.0f));
        pumpMessages (5);
    }

    static void clickHeader (PresetContent& content, int columnId)
    {
        auto& header = content.getTable()->getHeader();
        // Takes a column's id, not its place. The header wants an index among the visible columns,
        // so the id is turned into one first.
        const auto area = header.getColumnPosition (header.getIndexOfColumnId (columnId, true));
        click (header, area.getCentre().toFloat());
        pumpMessages (10);
    }

    /** Enters text in the search field as a confirmed edit does (the label tells its
        listener); typing itself is the label's and depends on the window's focus. */
    static void search (PresetContent& content, const juce::String& text)
    {
        content.getSearchField()->setText (text, juce::sendNotificationSync);
        pumpMessages (5);
    }

    // Counts the messages of the instrument browser. As a member of the fixture it outlives the
    // windows, which are locals of the tests.
    struct Changes : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } changes;
};
} // namespace

TEST_F (PresetBrowser, InstrumentBrowserFiltersByCategoryTypeLibraryAndSearchesTheWholeLibrary)
{
    auto window = openInstrumentBrowser();
    // The cast to a reference throws if the window holds another kind of content, which ends the
    // test here.
    auto& content = dynamic_cast<GlobalPresetContent&> (*window->getContent());
    EXPECT_EQ (window->getName(), "presetWindow");
    EXPECT_EQ (content.getWidth(), 1320);
    EXPECT_EQ (names (content.getPresets()), strings ({ "Lead One", "Pick Two", "Strum Three" })) << "the root folder";

    // The library filter offers the parts' libraries; "Pick" keeps "pick" too.
    auto& libraries = *content.getLibraryBox();
    EXPECT_EQ (libraries.getNumItems(), 4);
    EXPECT_EQ (libraries.getItemText (3), "Pick");
    // Ids start at 1 and item indices at 0, so the item "Pick" at index 3 has the id 4.
    libraries.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (names (content.getPresets()), strings ({ "Pick Two" }));
    // The first entry takes the filter off again. Without this the category filter below would
    // work on the one preset left.
    libraries.setSelectedId (1, juce::sendNotificationSync);

    // A category keeps its whole text in any case.
    content.getCategoryBox()->setSelectedId (2, juce::sendNotificationSync);   // Rock
    EXPECT_EQ (names (content.getPresets()), strings ({ "Lead One", "Pick Two" }));
    content.getCategoryBox()->setSelectedId (1, juce::sendNotificationSync);

    // "*" lists every preset of every folder; clearing the field returns to the folder.
    search (content, "*");
    EXPECT_EQ (content.getPresets().size(), 6u);
    // Lower case finds the library "Finger" of Lead One in the root and of Deep A in Sub, so
    // neither the case nor the shown folder limits the search.
    search (content, "finger");
    EXPECT_EQ (names (content.getPresets()), strings ({ "Lead One", "Deep A" })) << "the library is searched";
    // The slash ties the match to the year of a date as it is listed. Pick Two and Deep A are the
    // two presets from 2023.
    search (content, "/2023");
    EXPECT_EQ (names (content.getPresets()), strings ({ "Pick Two", "Deep A" })) << "the date is searched";
    search (content, "");
    EXPECT_EQ (content.getPresets().size(), 3u);
}

TEST_F (PresetBrowser, TheInstrumentBrowsersThreeFilterBoxesAreDrawnAlike)
{
    auto window = openInstrumentBrowser();
    auto& content = dynamic_cast<GlobalPresetContent&> (*window->getContent());
    VTSimpleComboBox* boxes[] = { content.getCategoryBox(), content.getTypeBox(), content.getLibraryBox() };
    // The category box is the model. It is also compared with itself in the loop, which shows that
    // two pictures of the same box come out equal.
    const auto reference = snapshot (*boxes[0], 2.0f);
    for (auto* box : boxes)
    {
        SCOPED_TRACE (box->getTooltip());
        EXPECT_EQ (box->getText(), boxes[0]->getText());
        EXPECT_EQ (box->filledStyle, boxes[0]->filledStyle);
        const auto image = snapshot (*box, 2.0f);
        // The loop below takes its range from one picture and reads both, so the sizes have to
        // agree first. Differences are summed so that a mismatch gives one failure instead of one
        // for each pixel.
        ASSERT_EQ (image.getBounds(), reference.getBounds());
        int differing = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                differing += image.getPixelAt (x, y) != reference.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "drawn like the category box";
    }
}

TEST_F (PresetBrowser, EffectSearchMatchesTheWholeCategoryButPartsOfNameAndAuthor)
{
    auto window = open<VTPresetLoadingWindow> ([this] { return std::make_unique<VTPresetLoadingWindow> (nullptr, list, 1); });
    auto& content = dynamic_cast<FXPresetContent&> (*window->getContent());
    content.refreshPresetList (false);
    EXPECT_GE (window->getWidth(), 1000) << "the window's minimum";
    EXPECT_EQ (content.getColumnName (1), "Compressor preset name");
    // The matches stay in the library's order, which ignores case and so puts "rock squash" before
    // "Soft".
    search (content, "rock");
    // "Soft" by category Rock, "rock squash" by its name; not "Hard" of "Rock Ballad".
    EXPECT_EQ (names (content.getPresets()).joinIntoString (","), "rock squash,Soft");
}

TEST_F (PresetBrowser, SortingIsStableCaseSensitiveAndReversedByASecondClick)
{
    auto window = open<VTPresetLoadingWindow> ([this] { return std::make_unique<VTPresetLoadingWindow> (nullptr, list, 1); });
    auto& content = *window->getContent();
    content.refreshPresetList (false);
    // By name without regard to case: "rock squash" stands between Hard and Soft, where a
    // case-sensitive order would put it last.
    EXPECT_EQ (names (content.getPresets()).joinIntoString (","), "Glue,Hard,rock squash,Soft") << "the library's order";

    // The categories run Pop, Rock, Rock Ballad, metal. Upper-case letters come before lower-case
    // ones, so metal is last although m comes before P in the alphabet.
    clickHeader (content, 5);   // category: upper case before lower case
    EXPECT_EQ (names (content.getPresets()).joinIntoString (","), "Glue,Soft,Hard,rock squash");
    clickHeader (content, 5);
    EXPECT_EQ (names (content.getPresets()).joinIntoString (","), "rock squash,Hard,Soft,Glue");

    // Ann, Bob, Bob, Eve. The rows stood as rock squash, Hard, Soft, Glue before this click, so a
    // stable sort has to leave rock squash ahead of Soft.
    clickHeader (content, 3);   // author: the two of Bob keep their order
    const auto ascending = names (content.getPresets()).joinIntoString (",");
    EXPECT_EQ (ascending, "Hard,rock squash,Soft,Glue");
    // The years are 2020, 2021, 2022 and 2023 in this order. A click on a new column starts
    // ascending again.
    clickHeader (content, 2);   // time: oldest first
    EXPECT_EQ (names (content.getPresets()).joinIntoString (","), "Glue,rock squash,Hard,Soft");
}

TEST_F (PresetBrowser, TheTreeEdgeSnapsBetweenTheMinimumAndHalfThePage)
{
    auto window = openInstrumentBrowser();
    auto& content = *window->getContent();
    auto& resizer = *content.getTreeResizer();
    EXPECT_EQ (content.getRootFolderButton()->getY(), 21);
    // The tree starts at its least width of 190. The other 122 pixels of the height are left for
    // what lies above and below it.
    EXPECT_EQ (content.getTree().getBounds(), juce::Rectangle<int> (11, 61, 190, content.getHeight() - 122));

    // The window's place is noted because a drag on the edge must be taken by the edge alone and
    // not move the window along.
    const auto before = window->getScreenPosition();
    drag (resizer, { 0.3f, 50.0f }, { 1200.0f, 50.0f });
    EXPECT_EQ (window->getScreenPosition(), before);
    // The pull goes far past the limit and stops at half the page: with a content 1320 wide that
    // is (1320 - 20) / 2 = 650.
    EXPECT_EQ (content.getTreeWidth(), (content.getWidth() - 20) / 2);
    EXPECT_EQ (content.getTree().getWidth(), (content.getWidth() - 20) / 2);
    // The table follows the edge: 11 pixels of margin, the tree, and one pixel between them.
    EXPECT_EQ (content.getTable()->getX(), 11 + content.getTreeWidth() + 1);

    drag (resizer, { 0.3f, 50.0f }, { -1000.0f, 50.0f });
    EXPECT_EQ (content.getTreeWidth(), 190);

    // Starts from the minimum reached by the drag before, so a pull of 60 pixels gives 190 + 60 =
    // 250. The order of the drags matters for this sum.
    drag (resizer, { 0.3f, 50.0f }, { 60.3f, 50.0f });
    EXPECT_EQ (content.getTreeWidth(), 250);
    window->setSize (window->getWidth() - 10, window->getHeight());
    EXPECT_EQ (content.getTree().getWidth(), 250) << "a narrower window keeps the user's width";
}

TEST_F (PresetBrowser, TheFxBrowserPutsItsRootButtonAtTwentyThreeUntilTheTreeIsDragged)
{
    auto window = open<VTPresetLoadingWindow> ([this] { return std::make_unique<VTPresetLoadingWindow> (nullptr, list, 2); });
    auto& content = *window->getContent();
    // Two pixels lower than in the instrument browser. The first drag lays the page out anew and
    // brings the button to the common height of 21.
    EXPECT_EQ (content.getRootFolderButton()->getY(), 23);
    drag (*content.getTreeResizer(), { 0.3f, 50.0f }, { 30.3f, 50.0f });
    EXPECT_EQ (content.getRootFolderButton()->getY(), 21);
}

TEST_F (PresetBrowser, TheEffectBrowsersKeepTheirPathFieldAndRefreshButtonInsideTheWindow)
{
    // The four effect libraries. The instrument browser, kind 0, has its own layout checks above.
    for (const int kind : { 1, 2, 3, 4 })
    {
        auto window = open<VTPresetLoadingWindow> ([this, kind] { return std::make_unique<VTPresetLoadingWindow> (nullptr, list, kind); });
        auto& content = *window->getContent();
        // The untouched layout has to be looked at first, since the drag changes the page for the
        // rest of this window's life.
        for (const bool dragged : { false, true })
        {
            if (dragged)
                drag (*content.getTreeResizer(), { 0.3f, 50.0f }, { 60.3f, 50.0f });
            // Both parts have to keep 8 pixels from the page's edges. Containing the whole
            // rectangle also catches a button that is only partly cut off.
            const auto inside = content.getLocalBounds().reduced (8);
            const auto path = content.getRootFolderButton()->getBounds();
            const auto refresh = content.getRefreshButton()->getBounds();
            EXPECT_TRUE (inside.contains (path)) << kind << " " << path.toString();
            EXPECT_TRUE (inside.contains (refresh)) << kind << " " << refresh.toString();
            EXPECT_GE (path.getWidth(), 300) << kind;
            EXPECT_EQ (refresh.getX(), path.getRight() + 10) << kind;
        }
        // A click on the refresh button reaches it: nothing else covers it.
        const auto centre = content.getRefreshButton()->getBounds().getCentre();
        // The lookup gives the frontmost component at the point, so something laid over the button
        // would be returned in its place.
        EXPECT_EQ (content.getComponentAt (centre), content.getRefreshButton()) << kind;
    }
}

TEST_F (PresetBrowser, StarsWriteTheRatingIntoTheFileAndTheLibrary)
{
    auto window = open<VTPresetLoadingWindow> ([this] { return std::make_unique<VTPresetLoadingWindow> (nullptr, list, 1); });
    auto& content = *window->getContent();
    content.refreshPresetList (false);
    // Row components exist for rows on the screen, which is why the browser has to be showing. A
    // missing row or another component type gives null and stops the test.
    auto* row = dynamic_cast<TableRowComp*> (content.getTable()->getComponentForRowNumber (0));
    ASSERT_NE (row, nullptr);
    auto* stars = dynamic_cast<VTStarsV4*> (row->getCellComponent (3));
    ASSERT_NE (stars, nullptr);
    // Copied rather than referenced, because writing the rating makes the library read the file
    // again and the entries may be replaced.
    const auto path = content.getPresets()[0].path;

    // A drag across three fifths of the drawn stars (75 pixels for five).
    drag (*stars, { 4.0f, 8.0f }, { 49.0f, 8.0f });
    pumpMessages (20);
    // Five stars in 75 pixels make 15 for each, and the drag from 4 to 49 covers 45 of them: three
    // stars.
    EXPECT_EQ (stars->getRating(), 3);
    auto written = juce::parseXML (juce::File (path));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getStringAttribute ("Rating"), "3");
    // Stays at -1 if the library no longer lists the path, so a lost entry fails the check just as
    // a wrong rating does.
    float listed = -1.0f;
    for (const auto& r : library (1).getPresets())
        if (r.path == path)
            listed = r.rating;
    EXPECT_EQ (listed, 3.0f) << "the library read the file again";

    // On a full disk the file keeps its rating, the stars go back to it, and a box says why.
    const auto before = juce::File (path).loadFileAsString();
    {
        vgk::test::ScopedWriteBudget fullDisk (0);
        // Reaches past the fourth star, so it asks for another rating than the three on the disk.
        // Otherwise going back to three would prove nothing.
        drag (*stars, { 4.0f, 8.0f }, { 70.0f, 8.0f });
        pumpMessages (20);
    }
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr) << "a rating that could not be written is not silent";
    EXPECT_TRUE (alert->getMessageText().contains ("No space left")) << alert->getMessageText();
    answerAlertWith (1);
    EXPECT_EQ (juce::File (path).loadFileAsString(), before);
    EXPECT_EQ (stars->getRating(), 3);

    const auto broken = files.write ("comp/Broken.fxcompstate", "<Compressor Rating=\"1\"");
    // The text lacks its closing bracket. Writing a rating means parsing the file and saving it
    // anew, so a failed parse has to end the attempt before the file is touched.
    EXPECT_FALSE (PresetContent::writePresetRating (broken, 5));
    EXPECT_EQ (juce::File (broken).loadFileAsString(), "<Compressor Rating=\"1\"") << "a file that does not parse is left alone";
}

TEST_F (PresetBrowser, TheCurrentPresetInAnotherFolderSelectsThatFolder)
{
    auto window = openInstrumentBrowser();
    auto& content = *window->getContent();
    auto& manager = library (0);

    manager.selectPresetByPath (files.path ("global/Other/Alone.vgkstate"), true);
    // Other holds a single preset and the root three, so a list of one shows that the folder has
    // changed.
    pumpUntil ([&content] { return content.getPresets().size() == 1; });
    EXPECT_EQ (content.getTree().getCurrentFolder(), files.path ("global/Other"));
    EXPECT_EQ (names (content.getPresets()), strings ({ "Alone" }));
    EXPECT_EQ (content.getSelectedRow(), 0);

    // In the shown folder only the row moves.
    content.getTree().selectFolder (files.path ("global"));
    pumpMessages (10);
    manager.selectPresetByPath (files.path ("global/Strum Three.vgkstate"), true);
    pumpMessages (10);
    EXPECT_EQ (content.getTree().getCurrentFolder(), files.path ("global"));
    // The root lists Lead One, Pick Two, Strum Three, which makes this row 2.
    EXPECT_EQ (content.getSelectedRow(), 2);
    // The content's own idea of the row and the table's selection are separate readings, and both
    // have to follow the library.
    EXPECT_TRUE (content.getTable()->isRowSelected (2));
}

TEST_F (PresetBrowser, ClickingAFolderListsItAndClosingTheParentKeepsTheTable)
{
    auto window = openInstrumentBrowser();
    auto& content = *window->getContent();
    auto& tree = content.getTree();
    auto* root = tree.getRootFolderItem();
    ASSERT_NE (root, nullptr);
    // Other and Sub, in order of name. Inner lies a level deeper and belongs to Sub's item.
    ASSERT_EQ (root->getNumSubItems(), 2);
    auto* sub = dynamic_cast<PresetTreeItem*> (root->getSubItem (1));
    EXPECT_EQ (sub->displayName, "Sub");
    EXPECT_EQ (dynamic_cast<PresetTreeItem*> (root->getSubItem (0))->displayName, "Other");

    auto* row = sub->findRowComponent();
    ASSERT_NE (row, nullptr);
    // The rows are 26 pixels high, so 13 is the middle of one.
    click (*row, { 60.0f, 13.0f });
    // The list goes from the root's three presets to the one in Sub. The preset in Inner is not
    // counted, as a folder lists only its own files.
    pumpUntil ([&content] { return content.getPresets().size() == 1; });
    EXPECT_EQ (tree.getCurrentFolder(), files.path ("global/Sub"));
    EXPECT_EQ (names (content.getPresets()), strings ({ "Deep A" }));

    // Its expand button opens it: the sub-folder row appears; closing the root selects it.
    ASSERT_TRUE (row->getExpandButton()->isVisible());
    click (*row->getExpandButton());
    EXPECT_EQ (sub->getNumSubItems(), 1);
    auto* inner = dynamic_cast<PresetTreeItem*> (sub->getSubItem (0));
    ASSERT_NE (inner, nullptr);
    // Looked up after Sub was opened: a row under a closed folder is not shown and has no
    // component to click.
    click (*inner->findRowComponent(), { 60.0f, 13.0f });
    pumpMessages (10);
    EXPECT_EQ (names (content.getPresets()), strings ({ "Deeper" }));
    // The selected folder's row disappears with this. The tree moves the selection to the closed
    // parent, but that must not count as a choice of folder by the user.
    sub->setOpen (false);
    EXPECT_TRUE (sub->isSelected());
    EXPECT_EQ (names (content.getPresets()), strings ({ "Deeper" })) << "the table keeps the hidden folder";

    auto* rootRow = root->findRowComponent();
    ASSERT_NE (rootRow, nullptr);
    // The test owns the handler it creates here. Its value is what a screen reader gets for the
    // row: the word Folder and the folder's name, not the whole path.
    auto handler = rootRow->createAccessibilityHandler();
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Folder:" + juce::File (files.path ("global")).getFileName());
}

TEST_F (PresetBrowser, DesktopDropsMovePresetFilesAndRefuseFoldersAlone)
{
    // A second temporary tree outside the library, so that files leaving it and files arriving in
    // the library can be told apart.
    TempTree desktop;
    const auto a = desktop.write ("A.vgkstate", "<VQG_STATE/>");
    const auto b = desktop.write ("B.vgkstate", "<VQG_STATE/>");
    const auto text = desktop.write ("notes.txt", "text");
    const auto folder = desktop.folder ("Folder");

    auto window = openInstrumentBrowser();
    auto& tree = window->getContent()->getTree();
    // The first item below the root is Other, as the folders are sorted by name.
    auto* other = dynamic_cast<PresetTreeItem*> (tree.getRootFolderItem()->getSubItem (0));
    const auto at = other->getItemPosition (true).getCentre();

    tree.fileDragEnter (strings ({ folder }), at.x, at.y);
    EXPECT_EQ (tree.getDragHighlight(), nullptr) << "folders alone are refused";
    // The drag now carries preset files, and the text file among them does not spoil it. The
    // highlight marks the folder under the pointer and is one row high.
    tree.fileDragMove (strings ({ a, b, text }), at.x, at.y);
    ASSERT_NE (tree.getDragHighlight(), nullptr);
    EXPECT_EQ (tree.getDragHighlight()->getTargetItem(), other);
    EXPECT_EQ (tree.getDragHighlight()->getHeight(), 26);

    // The drop has to be given the same place as the move, for the target folder is found from the
    // position.
    tree.filesDropped (strings ({ a, b, text }), at.x, at.y);
    pumpMessages (10);
    EXPECT_EQ (tree.getDragHighlight(), nullptr);
    for (const auto* name : { "A.vgkstate", "B.vgkstate", "notes.txt" })
        EXPECT_TRUE (juce::File (files.path ("global/Other")).getChildFile (name).existsAsFile()) << name;
    // The file has left the desktop: dropped files are moved, unlike dropped folders, which are
    // copied.
    EXPECT_FALSE (juce::File (a).exists());
}

TEST_F (PresetBrowser, ADropOverASameNamedFileAsksFirst)
{
    TempTree desktop;
    // Has the name of the preset already in Other but another author, so the text shows which of
    // the two files is in place afterwards.
    const auto dropped = desktop.write ("Alone.vgkstate", "<VQG_STATE Author=\"New\"/>");
    auto window = openInstrumentBrowser();
    auto& tree = window->getContent()->getTree();
    auto* other = dynamic_cast<PresetTreeItem*> (tree.getRootFolderItem()->getSubItem (0));
    const auto at = other->getItemPosition (true).getCentre();
    const auto target = juce::File (files.path ("global/Other/Alone.vgkstate"));

    tree.filesDropped (strings ({ dropped }), at.x, at.y);
    ASSERT_NE (openAlert(), nullptr);
    EXPECT_TRUE (answerAlert (false));
    EXPECT_FALSE (target.loadFileAsString().contains ("New")) << "Cancel keeps the file";

    // The same path can be dropped a second time because Cancel left the file on the desktop.
    tree.filesDropped (strings ({ dropped }), at.x, at.y);
    EXPECT_TRUE (answerAlert (true));
    EXPECT_TRUE (target.loadFileAsString().contains ("New"));
}

TEST_F (PresetBrowser, AFolderDroppedOnASameNamedFolderAsksReplaceMergeOrCancel)
{
    TempTree desktop;
    desktop.write ("Pack/x.vgkstate", "<VQG_STATE Author=\"New\"/>");
    // Merging has to leave this file out, while it must not keep the folder from being taken over.
    desktop.write ("Pack/.hidden", "h");
    const auto pack = desktop.path ("Pack");
    const juce::File existing (files.folder ("global/Other/Pack"));
    // Old and New mark where each copy of x.vgkstate came from. The names alone could not show
    // whether Merge had overwritten the file.
    existing.getChildFile ("x.vgkstate").replaceWithText ("<VQG_STATE Author=\"Old\"/>");

    auto window = openInstrumentBrowser();
    auto& tree = window->getContent()->getTree();
    auto* other = dynamic_cast<PresetTreeItem*> (tree.getRootFolderItem()->getSubItem (0));
    const auto at = other->getItemPosition (true).getCentre();
    // Hands the folder over as a drag inside the program does: an array of paths with the tree as
    // its source. It is used three times, once for each answer.
    const auto drop = [&]
    {
        juce::var paths;
        paths.append (pack);
        tree.itemDropped ({ paths, &tree, at });
    };

    drop();
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getButtonCount(), 3);
    EXPECT_EQ (alert->getFirstButton()->getButtonText(), "Replace");
    EXPECT_EQ (alert->getSecondButton()->getButtonText(), "Merge");
    EXPECT_TRUE (alert->getMessageText().endsWith ("\n" + existing.getFullPathName()));
    // The answers are numbered 0 for Cancel, 1 for Replace and 2 for Merge. The numbers follow the
    // box's results and not the order of its buttons.
    EXPECT_TRUE (answerAlertWith (0));
    EXPECT_EQ (existing.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "Cancel leaves the folder as it was";

    drop();
    EXPECT_TRUE (answerAlertWith (2));
    // The name x is taken, so the incoming file becomes x1 and the old x keeps its text.
    EXPECT_TRUE (existing.getChildFile ("x1.vgkstate").existsAsFile()) << "Merge copies beside the same-named file";
    EXPECT_TRUE (existing.getChildFile ("x.vgkstate").loadFileAsString().contains ("Old"));
    EXPECT_FALSE (existing.getChildFile (".hidden").exists());

    drop();
    EXPECT_TRUE (answerAlertWith (1));
    // The x1 made by the merge is gone, since it exists in the target alone. That shows that
    // Replace does not merely copy over the old content.
    EXPECT_FALSE (existing.getChildFile ("x1.vgkstate").exists()) << "Replace takes the dropped folder whole";
    EXPECT_TRUE (existing.getChildFile ("x.vgkstate").loadFileAsString().contains ("New"));
    EXPECT_TRUE (juce::File (pack).getChildFile ("x.vgkstate").existsAsFile()) << "folders are copied, not moved";
}

TEST_F (PresetBrowser, ADroppedFolderShowsAtOnceAndWhatCouldNotBeImportedIsSaid)
{
    TempTree desktop;
    desktop.write ("Fresh/f.vgkstate", "<VQG_STATE Author=\"New\"/>");
    auto window = openInstrumentBrowser();
    auto& content = *window->getContent();
    auto& tree = content.getTree();
    auto* other = dynamic_cast<PresetTreeItem*> (tree.getRootFolderItem()->getSubItem (0));
    ASSERT_NE (other, nullptr);
    // Opened beforehand so that the new folder's row can be looked for among its items straight
    // after the drop.
    other->setOpen (true);
    pumpMessages (5);
    const auto dropOnOther = [&] (const juce::String& path)
    {
        juce::var paths;
        paths.append (path);
        // On the folder's own row (while it is open its area takes in the rows below).
        const auto row = other->getItemPosition (true);
        // Uses half of one row's height instead of the centre of the item's area, which would fall
        // on a row below while the folder is open.
        tree.itemDropped ({ paths, &tree, { row.getX() + 20, row.getY() + other->getItemHeight() / 2 } });
        pumpMessages (10);
    };

    // The copy is listed and gets its row under the folder it was dropped on.
    dropOnOther (desktop.path ("Fresh"));
    EXPECT_EQ (openAlert(), nullptr) << "a clean import says nothing";
    // Checks the library as well as the tree: the copied folder has to be read in, not just given
    // a row.
    EXPECT_EQ (library (0).getFolderPresets (files.path ("global/Other/Fresh")).size(), 1u);
    ASSERT_EQ (other->getNumSubItems(), 1);
    EXPECT_EQ (dynamic_cast<PresetTreeItem*> (other->getSubItem (0))->path, files.path ("global/Other/Fresh"));

    // A folder dropped into itself is refused, and the user is told why.
    dropOnOther (files.path ("global/Other"));
    // The folder is both the source and the target, so a copy would have to contain itself. The
    // message names the path before giving the reason.
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->getMessageText().startsWith (TRANS ("Failed2Import"))) << alert->getMessageText();
    EXPECT_TRUE (alert->getMessageText().contains (files.path ("global/Other") + ": ")) << alert->getMessageText();
    ASSERT_TRUE (answerAlert (true));

    // A copy that fails after the user answered Replace is reported too, and the folder
    // that was there stays.
    const juce::File looped (desktop.folder ("Fresh"));
    // The link inside the folder points back at the folder, so a copy that follows it never comes
    // to an end and has to fail.
    ASSERT_TRUE (looped.createSymbolicLink (looped.getChildFile ("again"), true));
    dropOnOther (looped.getFullPathName());
    alert = openAlert();
    ASSERT_NE (alert, nullptr);
    // The first drop already made a folder Fresh in Other, so the question about the same name
    // comes up before the copy is tried.
    ASSERT_EQ (alert->getButtonCount(), 3) << "Replace, Merge or Cancel: " << alert->getMessageText();
    ASSERT_TRUE (answerAlertWith (1));
    alert = openAlert();
    ASSERT_NE (alert, nullptr) << "the failed replacement is reported";
    EXPECT_TRUE (alert->getMessageText().startsWith (TRANS ("Failed2Import"))) << alert->getMessageText();
    ASSERT_TRUE (answerAlert (true));
    // The file from the first drop is still there, so a failed Replace does not cost the user the
    // old folder.
    EXPECT_TRUE (juce::File (files.path ("global/Other/Fresh/f.vgkstate")).existsAsFile());
}

TEST_F (PresetBrowser, LoadingAModifiedInstrumentAsksAndCancelLoadsNothing)
{
    auto window = openInstrumentBrowser();
    auto& content = *window->getContent();
    list.parametersModified = true;

    // Row 1 of the root is Pick Two.
    doubleClickRow (content, 1);
    EXPECT_TRUE (answerAlert (false));
    EXPECT_TRUE (host.restored.empty());
    // A refused load must not tell the opener that a preset was chosen.
    EXPECT_EQ (changes.count, 0);

    doubleClickRow (content, 1);
    EXPECT_TRUE (answerAlert (true));
    // The change message to the opener travels through the message loop, so the count is right
    // only after the loop has run.
    pumpMessages (10);
    EXPECT_EQ (host.restored.size(), 1u);
    EXPECT_EQ (library (0).getCurrentPresetInfo().name, "Pick Two");
    EXPECT_EQ (changes.count, 1) << "the window told its opener";

    // The test clears the flag itself, to make sure that the next load starts from an unmodified
    // instrument and goes ahead without a question.
    list.parametersModified = false;
    doubleClickRow (content, 0);
    EXPECT_EQ (openAlert(), nullptr);
    EXPECT_EQ (host.restored.size(), 2u);
}

TEST_F (PresetBrowser, TheRootFolderButtonChoosesAnotherLibraryFolder)
{
    auto window = openInstrumentBrowser();
    auto& content = *window->getContent();
    const auto other = files.path ("global/Sub");
    // Answers the folder chooser with this path and keeps the requests it got, so the title can be
    // checked.
    ScopedChooserAnswer chooser (other);
    click (*content.getRootFolderButton());
    pumpMessages (10);
    ASSERT_EQ (chooser.requests.size(), 1u);
    EXPECT_EQ (chooser.requests[0].title, "Select a folder where the presets are stored");
    EXPECT_EQ (library (0).getRootPath(), other);
    EXPECT_EQ (content.getRootFolderButton()->getButtonText(), other);
    // Sub is now the root and lists its own preset. Deeper stays in Inner, one level down.
    EXPECT_EQ (names (content.getPresets()), strings ({ "Deep A" }));

    // An empty path stands for a chooser closed without a choice. It must not be taken for a
    // folder name.
    chooser.path = {};
    click (*content.getRootFolderButton());
    EXPECT_EQ (library (0).getRootPath(), other) << "a cancelled chooser changes nothing";
}

TEST_F (PresetBrowser, KindsWithoutALibraryGiveAnEmptyWindow)
{
    for (int kind : { 5, 6, 7, 10 })
    {
        // The window has to be built and destroyed without harm even though it gets no content, so
        // callers must check getContent() for null.
        VTPresetLoadingWindow window (nullptr, list, kind);
        EXPECT_EQ (window.getContent(), nullptr) << kind;
    }
    VTPresetLoadingWindow window (nullptr, list, 0);
    ASSERT_NE (window.getContent(), nullptr);
    // The zeros make a window without a constrainer fail the two checks at the end instead of
    // crashing the test.
    int minW = 0, minH = 0;
    if (auto* c = window.getConstrainer())
    {
        minW = c->getMinimumWidth();
        minH = c->getMinimumHeight();
    }
    EXPECT_EQ (minW, 1000);
    EXPECT_EQ (minH, 400);
}
