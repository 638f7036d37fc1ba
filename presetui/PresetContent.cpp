/*
 * Shared core of the preset browsers: a folder tree, a sortable table, a category filter and a
 * search field over one preset library. Records flow from the manager through the subclass's
 * setPresetList() into presets, and finishListing() then sorts them, updates the table and marks
 * the current preset. A subclass has to call buildTableAndTree() to get its table, so the code
 * that can run earlier checks for null. Row numbers are positions in presets and lose their
 * meaning whenever it is sorted or refilled. The library reports its own changes as text messages,
 * which relist only when they concern what is shown.
 */
#include "presetui/PresetContent.h"

#include "widgets/TextFitProbe.h"

#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "platform/XmlContentFile.h"
#include "resources/VGKResources.h"
#include "vocabulary/VocabularyTables.h"
#include "widgets/FontChoice.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTStarsV4.h"

#include <algorithm>

namespace paths = vgk::presets;

namespace
{
/** The folder of a path as the browsers compare it (the whole path without a separator). */
juce::String folderOf (const juce::String& path)
{
    return paths::folderOfPath (path);
}
} // namespace

PresetContent::PresetContent (juce::Component* dragTarget, VQGParameterList* listContext, int presetKind,
                              VTPresetManager& library)
    : WhiteComponent (dragTarget, true),
      manager (&library),
      tree (library),
      context (listContext),
      kind (presetKind)
{
    // The limits start wide open; buildTableAndTree() raises the minimum width to 60 when it
    // creates the draggable edge.
    treeConstrainer.setMinimumWidth (0);
    treeConstrainer.setMaximumWidth (0x3fffffff);
    treeConstrainer.setMaximumHeight (0x3fffffff);
    treeConstrainer.setMinimumHeight (0);

    manager->addActionListener (this);

    auto* root = rootFolderButton.emplace (this, nullptr, 0);
    addAndMakeVisible (root);
    root->setButtonText (manager->getRootPath());
    root->setTextColour (juce::Colour (0xff3c3c3c));
    root->setName ("url");
    root->setTooltip (vgk::uitext::translatedOr ("__presetRootFolder", "Select a folder where the presets are stored"));

    auto* search = searchButton.emplace (this, vgk::res::WhiteIconSearch_png, vgk::res::WhiteIconSearch_pngSize);
    addAndMakeVisible (search);
    search->setButtonText (TRANS ("__search"));
    search->setTooltip (search->getButtonText());

    auto* refresh = refreshButton.emplace (this, vgk::res::WhiteIconRefresh_png, vgk::res::WhiteIconRefresh_pngSize);
    addAndMakeVisible (refresh);
    refresh->setButtonText (TRANS ("__refresh"));
    refresh->setTooltip (refresh->getButtonText());

    auto* field = searchField.emplace (this, nullptr, 0, true);
    addAndMakeVisible (field);
    field->setEditable (true, false, false);
    field->setTooltip (TRANS ("SearchLbl"));

    auto* category = categoryBox.emplace (this, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    addAndMakeVisible (category);
    fillFilterBox (*category, toStringArray (musicStyleNames), "PLCatBox");
}

PresetContent::~PresetContent()
{
    // Unregistering comes first, so no library message can reach a browser whose children are
    // already gone. The manager is held by plain pointer and must still exist here.
    manager->removeActionListener (this);
    folderChooser.reset();
    tree.removeChangeListener (this);
    rootFolderButton.reset();
    refreshButton.reset();
    searchField.reset();
    searchButton.reset();
    titleIcon.reset();
    categoryBox.reset();
    treeResizer.reset();
    table.reset();
}

// Ids follow the position in names, and an empty name leaves a gap: "Rock", "", "Jazz" get ids 2
// and 4. Selecting id 1 without a notification keeps the filling from starting a listing while the
// browser is still being built.
void PresetContent::fillFilterBox (juce::ComboBox& box, const juce::StringArray& names, const juce::String& tooltipKey)
{
    // Item 1 lets every record through: the filter reads its id, never its words.
    box.addItem (vgk::uitext::translatedOr ("__filterAll", "All"), 1);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            box.addItem (names[i], i + 2);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    box.setTooltip (TRANS (tooltipKey));
}

// Columns must be given with the ids 1, 2, 3 and so on in order, because layoutTitleRow() takes
// position i in the proportions to be column id i + 1. The field stored with each id drives both
// the cell texts and the sorting.
void PresetContent::buildTableAndTree (const void* iconData, int iconSize, std::initializer_list<Column> columns,
                                       int width, int height)
{
    auto* icon = titleIcon.emplace (nullptr, iconData, iconSize);
    // A picture beside the title, no control: a press on it drags the window like the title.
    icon->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (icon);

    auto* t = table.emplace ("Presets", this);
    t->setRowSelectedOnMouseDown (true);
    addAndMakeVisible (t);
    t->getHeader().setName ("CenterLeft");
    // The draggable flag is left out, so the user can resize and sort the columns but not reorder
    // them.
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                    | juce::TableHeaderComponent::sortable;
    columnWidthProportions.clear();
    columnFields.clear();
    for (const auto& column : columns)
    {
        t->getHeader().addColumn (column.header, column.id, column.width, column.minimumWidth, -1, flags);
        columnWidthProportions.push_back (column.proportion);
        columnFields.emplace_back (column.id, column.field);
    }

    addAndMakeVisible (tree);
    tree.addChangeListener (this);
    treeConstrainer.setMinimumWidth (60);
    auto* resizer = treeResizer.emplace (&tree, &treeConstrainer, juce::ResizableEdgeComponent::rightEdge);
    resizer->setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    addAndMakeVisible (resizer);

    // The library's name is also its folder's: the title shows it in the user's language.
    title = TRANS (manager->getName());
    // Setting the size comes last because it triggers resized(), which can then place the table,
    // tree and divider made above.
    setSize (width, height);
}

//==============================================================================
// Layout and painting

int PresetContent::captionWidth (const juce::String& key)
{
    const auto text = TRANS (key);
    // Rounding up keeps a fraction of a pixel from cutting off the last letter.
    return (int) std::ceil (fontForText (text, getTextFont()).getStringWidthFloat (text));
}

// The frame takes 61 pixels above and below, and 11 at each side. With a window 900 wide and a
// tree of 200, the table starts at 11 + 200 + 1 = 212 and is 900 - 200 - 23 = 677 wide, so it ends
// at 889.
void PresetContent::layoutTreeAndTable()
{
    const int h = getHeight() - 122;
    // The tree is placed only at first or when its height changes. Setting its bounds calls
    // childBoundsChanged() at once, which may correct treeWidth before the lines below use it.
    if (tree.getWidth() < 1 || tree.getHeight() != h)
        tree.setBounds (11, 61, treeWidth, h);
    if (treeResizer.get() != nullptr)
        treeResizer->setBounds (tree.getX() + treeWidth, tree.getY(), 1, h);
    if (table.get() != nullptr)
        table->setBounds (tree.getX() + treeWidth + 1, tree.getY(), getWidth() - treeWidth - 23, h);
}

void PresetContent::layoutTitleRow (int rootY, int rootWidth)
{
    if (titleIcon.get() != nullptr)
        titleIcon->setBounds (22, 21, 27, 27);
    placeRootAndRefresh (rootY, rootWidth);

    if (table.get() != nullptr)
    {
        const int tableWidth = table->getWidth();
        auto& header = table->getHeader();
        // Widths are cut to whole pixels: a share of 0.2 of 677 gives 135. Each layout sets them
        // afresh and so replaces widths the user has dragged.
        for (size_t i = 0; i < columnWidthProportions.size(); ++i)
            header.setColumnWidth ((int) i + 1, (int) ((float) tableWidth * columnWidthProportions[i]));
    }
}

void PresetContent::resized()
{
    WhiteComponent::resized();
    // The table must be placed before layoutTitleRow(), which reads its position and width.
    layoutTreeAndTable();

    const int w = getWidth(), h = getHeight();
    const int c = captionWidth ("Cat");
    // Centres caption, box, button and field as one group. With w = 900 and c = 50, base is 50 +
    // 232 = 282; the caption starts at 302 - 10 - 50 = 242 and the field ends at 458 + 200 = 658,
    // leaving 242 pixels on both sides.
    const int base = c + (w - c - 386) / 2;
    categoryBox->setBounds (base + 20, h - 48, 100, 26);
    searchButton->setBounds (base + 140, h - 48, 26, 26);
    searchField->setBounds (base + 176, h - 48, 200, 26);

    layoutTitleRow (23, kind == 7 ? 400 : 660);
}

// Follows a drag of the tree's edge and keeps the tree between minimumTreeWidth and half the
// window less 10 pixels. The minimum wins when the window is too narrow for both.
void PresetContent::childBoundsChanged (juce::Component* child)
{
    if (child != &tree)
        return;

    const int w = tree.getWidth();
    const int limit = (getWidth() - 20) / 2;
    if (w > limit)
    {
        treeWidth = juce::jmax (limit, minimumTreeWidth);
        // This resize calls the method again from inside. The nested call ends because setting a
        // size the tree already has raises no further callback. In a window 900 wide the limit is
        // 440, so a tree dragged to 500 comes back as 440 and is accepted.
        tree.setSize (treeWidth, tree.getHeight());
    }
    else if (w < minimumTreeWidth)
    {
        treeWidth = minimumTreeWidth;
        tree.setSize (treeWidth, tree.getHeight());
    }
    else
    {
        treeWidth = w;
    }

    const int h = tree.getHeight();
    if (treeResizer.get() != nullptr)
        treeResizer->setBounds (tree.getX() + treeWidth, tree.getY(), 1, h);
    if (table.get() != nullptr)
        table->setBounds (tree.getX() + treeWidth + 1, tree.getY(), getWidth() - treeWidth - 23, h);
    placeRootAndRefresh (21, preferredRootWidth);
}

// The preferred width is remembered even when the window cuts it down, so a later drag of the
// tree's edge can give the field its full width again.
void PresetContent::placeRootAndRefresh (int y, int preferredWidth)
{
    // The path field starts over the table and takes its preferred width as far as the window
    // allows: the refresh button after it stays inside, right of the field, clickable.
    preferredRootWidth = preferredWidth;
    const int tableX = table.get() != nullptr ? table->getX() : tree.getRight() + 1;
    const int room = getWidth() - rightMargin - 26 - 10 - tableX;
    // The inner maximum keeps the upper limit from going negative in a narrow window; the field
    // then shrinks to zero width.
    rootFolderButton->setBounds (tableX, y, juce::jlimit (0, juce::jmax (0, room), preferredWidth), 26);
    refreshButton->setBounds (rootFolderButton->getRight() + 10, rootFolderButton->getY(), 26, 26);
}

void PresetContent::paintTitle (juce::Graphics& g, int x)
{
    const auto font = fontForText (title, getTitleFont());
    g.setFont (font);
    g.setColour (juce::Colour (0xff3c3c3c));
    g.drawText (title, x, 25, (int) std::ceil (font.getStringWidthFloat (title)), 18, juce::Justification::centred, true);
}

void PresetContent::paintCaption (juce::Graphics& g, const juce::String& key, const juce::Component& box, bool leftAligned)
{
    const auto text = TRANS (key);
    const auto font = fontForText (text, getTextFont());
    const int width = (int) std::ceil (font.getStringWidthFloat (text));
    g.setFont (font);
    g.setColour (juce::Colours::black);
    // The caption ends 10 pixels left of its box, whatever the length of the translated text.
    const juce::Rectangle<int> area (box.getX() - width - 10, box.getY(), width, 26);
    const auto justification = leftAligned ? juce::Justification::centredLeft : juce::Justification::centred;
    vgk::textfit::report (this, text, font, area, justification);
    g.drawText (text, area, justification, true);
}

void PresetContent::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitle (g, 58);
    paintCaption (g, "Cat", *categoryBox);
}

//==============================================================================
// Listing

bool PresetContent::isSearchActive() const
{
    // The raw text decides, so a lone "*" counts as a search and brings up the whole library,
    // while activeSearchText() turns it into an empty text that demands no match.
    return searchField->getText().isNotEmpty();
}

juce::String PresetContent::activeSearchText() const
{
    const auto text = searchField->getText();
    return text.isEmpty() || text.equalsIgnoreCase ("*") ? juce::String() : text;
}

// A null box, for a browser without that filter, lets every record pass. Otherwise the words are
// compared without case, so "jazz" passes the item "Jazz".
bool PresetContent::passesBox (const juce::ComboBox* box, const juce::String& field) const
{
    return box == nullptr || box->getSelectedId() == 1 || field.equalsIgnoreCase (box->getText());
}

// Any text in the search field widens the listing from the folder chosen in the tree to the whole
// library.
void PresetContent::updatePresetList()
{
    if (isSearchActive())
        setPresetList (manager->getPresets());
    else
        relistFolder();
}

void PresetContent::relistFolder()
{
    setPresetList (manager->getFolderPresets (tree.getCurrentFolder()));
}

void PresetContent::relistAll()
{
    setPresetList (manager->getPresets());
}

void PresetContent::finishListing (bool logCount)
{
    // Sorting has to come first, since the table and the selection below work with row numbers of
    // the sorted list.
    sortPresetList();
    if (table.get() != nullptr)
    {
        // The old selection is a row number of the previous list, so it is cleared. The table must
        // learn the new row count before a row is selected, because it ignores rows beyond the
        // count it knows.
        table->deselectAllRows();
        table->updateContent();
    }
    selectCurrentPresetRow();
    if (table.get() != nullptr)
        table->repaint();
    if (logCount)
        juce::Logger::writeToLog ("finishing filtering preset files:" + juce::String ((int) presets.size()));
}

// Gives null for the time, rating and tempo, which are not kept as text; callers must handle these
// before they dereference the result. The two key fields share one text and differ only in how
// they sort.
const juce::String* PresetContent::textOf (const PresetFileInfo& r, Field field)
{
    switch (field)
    {
        case Field::name:           return &r.name;
        case Field::author:         return &r.author;
        case Field::key:
        case Field::keyAnyCase:     return &r.key;
        case Field::category:       return &r.category;
        case Field::type:           return &r.type;
        case Field::library:        return &r.library;
        case Field::quantize:       return &r.quantize;
        case Field::timeSignature:  return &r.timeSignature;
        case Field::instrumentCode: return &r.instrumentCode;
        case Field::lastModified:
        case Field::rating:
        case Field::tempo:          break;
    }
    return nullptr;
}

juce::String PresetContent::getCellText (int row, int columnId)
{
    // The table can ask for a row past the end, which yields an empty text.
    if (! juce::isPositiveAndBelow (row, (int) presets.size()))
        return {};
    const auto& r = presets[(size_t) row];
    for (const auto& [id, field] : columnFields)
    {
        if (id != columnId)
            continue;
        switch (field)
        {
            case Field::lastModified: return vgk::presetui::formatPresetTime (r.lastModified);
            // The rating column shows stars instead of text; see refreshComponentForCell().
            case Field::rating:       return {};
            case Field::tempo:        return juce::String (r.tempo);
            default:                  return *textOf (r, field);
        }
    }
    return {};
}

void PresetContent::sortPresetList()
{
    sortWith ([this] (const PresetFileInfo& a, const PresetFileInfo& b, int column)
    {
        for (const auto& [id, field] : columnFields)
        {
            if (id != column)
                continue;
            switch (field)
            {
                case Field::lastModified: return compareNumbers ((double) a.lastModified, (double) b.lastModified);
                case Field::rating:       return compareNumbers (a.rating, b.rating);
                case Field::tempo:        return compareNumbers (a.tempo, b.tempo);
                // Ignoring case puts "a" before "B", while the plain comparison used for the other
                // texts puts capitals first.
                case Field::keyAnyCase:   return a.key.compareIgnoreCase (b.key);
                default:                  return textOf (a, field)->compare (*textOf (b, field));
            }
        }
        // A column without a field makes all records equal, and the stable sort then leaves their
        // order alone.
        return 0;
    });
}

// Records that compare equal keep their listed order in both directions. Tempos 120 (first), 90
// and 120 (second) become 90, first, second forwards, and first, second, 90 backwards. A column id
// of 0 or less means no sorting.
void PresetContent::sortWith (const std::function<int (const PresetFileInfo&, const PresetFileInfo&, int)>& compare)
{
    if (sortColumnId <= 0)
        return;
    const int column = sortColumnId;
    const bool forwards = sortForwards;
    std::stable_sort (presets.begin(), presets.end(), [&] (const PresetFileInfo& a, const PresetFileInfo& b)
    {
        const int order = compare (a, b, column);
        // Backwards tests for greater than zero, not for the opposite of forwards: equal records
        // must never count as preceding each other, or the sort's ordering rule is broken.
        return forwards ? order < 0 : order > 0;
    });
}

// The time is searched in the form the table shows it, so a user can type part of a date. The
// pointers must not be null, so textOf() results for number fields cannot be passed.
bool PresetContent::searchHits (std::initializer_list<const juce::String*> fields, const PresetFileInfo& record,
                                const juce::String& text)
{
    for (const auto* field : fields)
        if (field->containsIgnoreCase (text))
            return true;
    return vgk::presetui::formatPresetTime (record.lastModified).containsIgnoreCase (text);
}

void PresetContent::selectCurrentPresetRow()
{
    if (table.get() == nullptr)
        return;
    const auto current = manager->getCurrentPresetInfo();
    // Rows are matched by name alone, and a search can list the same name from several folders, so
    // nothing is marked unless the tree shows the current preset's folder.
    if (! folderOf (current.path).equalsIgnoreCase (tree.getCurrentFolder()))
        return;
    for (int row = 0; row < (int) presets.size(); ++row)
    {
        if (presets[(size_t) row].name.equalsIgnoreCase (current.name))
        {
            selectedRow = row;
            // The first true suppresses scrolling, so a relisting does not move the user's view;
            // the second clears any other selection.
            table->selectRow (row, true, true);
        }
    }
}

void PresetContent::showCurrentPreset()
{
    const auto current = manager->getCurrentPresetInfo();
    const auto folder = folderOf (current.path);
    if (! folder.equalsIgnoreCase (tree.getCurrentFolder()))
    {
        // The rows of another folder are not listed yet, so only the tree moves here. Its change
        // message leads to relistFolder() through changeListenerCallback().
        tree.selectFolder (folder);
        return;
    }
    for (int row = 0; row < (int) presets.size(); ++row)
    {
        if (presets[(size_t) row].name.equalsIgnoreCase (current.name))
        {
            selectedRow = row;
            if (table.get() != nullptr)
                table->selectRow (row, true, true);
            return;
        }
    }
}

void PresetContent::refreshPresetList (bool keepTreeSelection)
{
    // Scans the root (files and sub-folders), rebuilds the list and selects the current
    // preset's path again, without a message.
    manager->rescan();
    // The listing reads the manager's records, so it has to follow the rescan.
    updatePresetList();
    tree.rebuildTree (keepTreeSelection);
}

//==============================================================================
// The table

juce::Component* PresetContent::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    if (columnId == getRatingColumnId())
    {
        auto* stars = dynamic_cast<VTStarsV4*> (existing);
        if (stars == nullptr)
        {
            // The table hands over the cell's old component, and whatever is not returned must be
            // deleted here. Deleting null on a first call does nothing.
            delete existing;
            stars = new VTStarsV4 (this);
        }
        const float rating = juce::isPositiveAndBelow (row, (int) presets.size()) ? presets[(size_t) row].rating : 0.0f;
        // The fraction is dropped and the value held within 0 to 5, so 3.7 shows three stars and 7
        // shows five.
        const int value = juce::jlimit (0, 5, (int) rating);
        if (value != stars->getRating())
        {
            stars->setRating (value);
            stars->repaint();
        }
        // The table reuses cell components for other rows, so the row is stored anew on each
        // refresh; onRatingChanged() reads it to find the record.
        stars->getProperties().set ("row", row);
        return stars;
    }

    auto* label = dynamic_cast<ReadonlyLabelAccessible*> (existing);
    if (label == nullptr)
    {
        delete existing;
        label = new ReadonlyLabelAccessible (SharedFonts::helveticaRegular14().createFont(), 0xff000000,
                                             juce::Justification::centredLeft);
    }
    label->setText (getColumnName (columnId), getCellText (row, columnId));
    label->repaint();
    return label;
}

void PresetContent::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    sortColumnId = newSortColumnId;
    sortForwards = isForwards;
    sortPresetList();
    if (table.get() == nullptr)
        return;
    table->deselectAllRows();
    table->updateContent();
    // The sort has moved the records, so the current preset's row is looked up again by name.
    const auto currentName = manager->getCurrentPresetInfo().name;
    for (int row = 0; row < (int) presets.size(); ++row)
    {
        if (presets[(size_t) row].name.equalsIgnoreCase (currentName))
        {
            selectedRow = row;
            table->selectRow (row, true, true);
        }
    }
    table->repaint();
}

void PresetContent::returnKeyPressed (int lastRowSelected)
{
    rowDoubleClicked (lastRowSelected);
}

// Also serves the return key. A row outside the list is remembered but loads nothing.
void PresetContent::rowDoubleClicked (int row)
{
    selectedRow = row;
    if (! juce::isPositiveAndBelow (row, (int) presets.size()))
        return;

    // The path is copied because the list may be refilled before the callback runs, and the safe
    // pointer covers the browser being deleted in the meantime.
    const auto path = presets[(size_t) row].path;
    juce::Component::SafePointer<PresetContent> self (this);
    loadPreset (path, [self, path]
    {
        if (self == nullptr)
            return;
        // For these kinds the library's current preset is set here, before the window's message,
        // because listeners answer that message by reading the current name from the manager.
        if (self->kind == 7 || self->kind == 8 || self->kind == 9)
            self->manager->selectPresetByPath (path, true);
        if (auto* window = dynamic_cast<juce::ChangeBroadcaster*> (self->getParentComponent()))
            window->sendChangeMessage();
    });
}

//==============================================================================
// Listeners

void PresetContent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == categoryBox.get())
        updatePresetList();
}

void PresetContent::labelTextChanged (juce::Label*)
{
    updatePresetList();
}

void PresetContent::buttonClicked (juce::Button* button)
{
    if (button == searchButton.get())
        updatePresetList();
    else if (button == refreshButton.get())
        refreshPresetList (true);
    else if (button == rootFolderButton.get())
        chooseRootFolder();
}

void PresetContent::chooseRootFolder()
{
    vgk::presetui::ChooserRequest request;
    request.title = vgk::uitext::translatedOr ("__presetRootFolder", "Select a folder where the presets are stored");
    request.start = juce::File (manager->getRootPath());
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories
                  | juce::FileBrowserComponent::filenameBoxIsReadOnly;
    juce::Component::SafePointer<PresetContent> self (this);
    vgk::presetui::launchChooser (folderChooser, request, [self] (const juce::String& path)
    {
        // The answer may come after the browser is gone, and an empty path leaves everything as it
        // was.
        if (self == nullptr || path.isEmpty())
            return;
        // The manager must have the new root before the tree is rebuilt and the list refilled, as
        // both draw on the manager.
        self->manager->setRootFolder (path);
        self->rootFolderButton->setButtonText (path);
        self->tree.rebuildTree (false);
        self->relistFolder();
    });
}

void PresetContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &tree)
    {
        // Choosing a folder lists that folder even while the search field holds text.
        relistFolder();
        return;
    }
    if (auto* stars = dynamic_cast<VTStarsV4*> (source))
        onRatingChanged (*stars);
}

void PresetContent::onRatingChanged (VTStarsV4& stars)
{
    const int row = (int) stars.getProperties()["row"];
    if (! juce::isPositiveAndBelow (row, (int) presets.size()))
        return;
    auto& record = presets[(size_t) row];
    // The library reads the file's metadata again, so a relisting shows the new rating.
    vgk::xmlfile::clearLastWriteError();
    if (writePresetRating (record.path, stars.getRating()))
    {
        // The record in the list is updated as well, so a redrawn or sorted table uses the new
        // rating without waiting for a relisting.
        record.rating = (float) stars.getRating();
        manager->addSavedFile (record.path);
        return;
    }
    // Not written (a full disk, a file gone or unreadable): the stars go back to the rating
    // the file still has, and the box says why when a write failed.
    stars.setRating (juce::jlimit (0, 5, (int) record.rating));
    if (const auto why = vgk::xmlfile::lastWriteError(); why.isNotEmpty())
        vgk::presetui::showAlert (vgk::presetui::makeSaveFailedWarning (this, why), {});
}

// Reads the whole document, changes one attribute and writes everything back, so the preset's
// other contents are kept. Returns false, with nothing written, when the file cannot be read as
// XML within the size limit.
bool PresetContent::writePresetRating (const juce::String& path, int rating)
{
    const juce::File file (path);
    auto document = vgk::xmlfile::read (file, false, VTPresetManager::maximumStateFileBytes);
    if (document == nullptr)
        return false;
    document->setAttribute ("Rating", juce::String (rating));
    return vgk::xmlfile::writeAtomically (*document, file);
}

// Messages have the form code:argument. Only the first colon splits them, so "3:C:\Presets\a.xml"
// gives code 3 and the full path with its drive letter. A message without a colon is a bare code
// with an empty argument.
void PresetContent::actionListenerCallback (const juce::String& message)
{
    const int colon = message.indexOfChar (':');
    const int code = (colon < 0 ? message : message.substring (0, colon)).getIntValue();
    const auto argument = colon < 0 ? juce::String() : message.substring (colon + 1);
    const auto& shown = tree.getCurrentFolder();

    switch (code)
    {
        case 0:
            showCurrentPreset();
            break;
        case 1:
            // The argument is a file path. A search covers the whole library and is always
            // relisted; otherwise only a file in the shown folder matters.
            if (isSearchActive())
                relistAll();
            else if (folderOf (argument).equalsIgnoreCase (shown))
                relistFolder();
            break;
        case 3:
            if (folderOf (argument).equalsIgnoreCase (shown))
                relistFolder();
            else if (isSearchActive())
                relistAll();
            break;
        case 4:
            // Here the argument is itself a folder, so it is compared directly, without
            // folderOf().
            if (! isSearchActive() && argument.equalsIgnoreCase (shown))
                relistFolder();
            break;
        case 5:
            tree.folderAdded (argument);
            break;
        default:
            break;
    }
}
