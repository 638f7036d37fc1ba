#pragma once

#include "presets/PresetFileInfo.h"
#include "presetui/PresetTreeComponent.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/FXImageButton.h"
#include "widgets/FXLabel.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTTableListBoxV1.h"
#include "widgets/WhiteComponent.h"

#include <functional>
#include <vector>

class VQGParameterList;
class VTPresetManager;

/** The base of every preset browser: a white page with the library's folder tree on the
    left, a sortable table of the presets of the tree's folder on the right, a category
    filter and a search field under them, and the title, the library's root folder (a click
    chooses another) and a refresh button above them. A double click or Return on a row
    loads that preset.

    A search spans the whole library; without one the table shows the tree's folder. "*"
    lists every preset unfiltered. Sorting is stable: text columns by case-sensitive code
    point, times, ratings and tempos by number; sorting a column again reverses it. The tree
    keeps a width the user dragged it to (snapped to 190 .. half the page). Star ratings
    edited in the table are written back into the preset file (atomically; a file that
    does not parse stays untouched) and the library reads that file's metadata again.

    Each browser supplies its columns, filters and load action through the own operations;
    a column names the record field it shows, which gives its cell text and its sort order
    unless the browser says otherwise. The library tells the content of changes with its
    action messages ("0", "1:", "3:", "4:", "5:"), the tree with its change message.

    Message thread only.
*/
class PresetContent : public WhiteComponent,
                      public VTTableListBoxModel,
                      public juce::ComboBox::Listener,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public juce::Label::Listener,
                      public juce::ActionListener,
                      public juce::DragAndDropContainer
{
public:
    PresetContent (juce::Component* dragTarget, VQGParameterList* context, int kind, VTPresetManager& manager);
    ~PresetContent() override;

    //==============================================================================
    // The six own operations of a browser.

    /** Sorts `presets` by sortColumnId and sortForwards; nothing when the column is <= 0.
        By default by the column's field: texts by code point (a key of a chord bank
        ignoring case), times, ratings and tempos by number. */
    virtual void sortPresetList();
    /** Loads the preset file; onLoaded runs once it is loaded (never after a failure). */
    virtual void loadPreset (const juce::String& path, std::function<void()> onLoaded) = 0;
    virtual int getRatingColumnId() = 0;
    /** By default the column's field as text: the time formatted, the rating empty (its
        stars are a component); empty for a row or column that does not exist. */
    virtual juce::String getCellText (int row, int columnId);
    virtual juce::String getColumnName (int columnId) = 0;
    /** Rebuilds `presets` from records through the browser's filters, then finishListing. */
    virtual void setPresetList (const std::vector<PresetFileInfo>& records) = 0;

    //==============================================================================
    /** Rescans the library from disk, selects the current preset again and relists. */
    void refreshPresetList (bool keepTreeSelection);
    /** Relists from the library's records (all of them while a search is active). */
    void updatePresetList();
    /** True while the search field holds text. */
    bool isSearchActive() const;
    /** Selects the rows of the library's current preset when its folder is shown. */
    void selectCurrentPresetRow();
    /** Shows the library's current preset: its folder in the tree, else its row. */
    void showCurrentPreset();
    /** Stores a rating in a preset file (atomically); false when the file did not parse or
        could not be written. */
    static bool writePresetRating (const juce::String& path, int rating);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    int getNumRows() override { return (int) presets.size(); }
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>&) override { return {}; }
    void rowDoubleClicked (int row) override;

    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    void actionListenerCallback (const juce::String& message) override;

    //==============================================================================
    // Read by tests and the owners of the browsers.
    const std::vector<PresetFileInfo>& getPresets() const noexcept { return presets; }
    VTTableListBoxV1* getTable() const noexcept { return table.get(); }
    PresetTreeComponent& getTree() noexcept { return tree; }
    VTSimpleComboBox* getCategoryBox() const noexcept { return categoryBox.get(); }
    FXLabelWhite* getSearchField() const noexcept { return searchField.get(); }
    FXClickButton* getSearchButton() const noexcept { return searchButton.get(); }
    FXClickButton* getRefreshButton() const noexcept { return refreshButton.get(); }
    FXClickTextButton* getRootFolderButton() const noexcept { return rootFolderButton.get(); }
    juce::ResizableEdgeComponent* getTreeResizer() const noexcept { return treeResizer.get(); }
    VTPresetManager& getManager() const noexcept { return *manager; }
    const juce::String& getTitle() const noexcept { return title; }
    int getKind() const noexcept { return kind; }
    int getSelectedRow() const noexcept { return selectedRow; }
    int getTreeWidth() const noexcept { return treeWidth; }

protected:
    /** The record field a column shows. */
    enum class Field
    {
        name, lastModified, author, rating, key, keyAnyCase, category, type, library, quantize,
        timeSignature, tempo, instrumentCode
    };

    /** One column of a browser's table: id, header key, width, minimum width, proportion, and
        the field it shows. */
    struct Column
    {
        int id;
        const char* header;
        int width, minimumWidth;
        float proportion;
        Field field;
    };

    /** What a subclass builds after the base part: its icon, the table with these columns
        (header "CenterLeft"), the tree and its resizer, the title and the proportions, and
        the size of the page. */
    void buildTableAndTree (const void* iconData, int iconSize, std::initializer_list<Column> columns, int width, int height);

    /** A filter box of a browser: "All" (id 1), then the names with ids from 2 (an empty
        name keeps its id unused). */
    void fillFilterBox (juce::ComboBox& box, const juce::StringArray& names, const juce::String& tooltipKey);

    /** The shared filters: the category box (whole text, ignoring case) and a second box. */
    bool passesBox (const juce::ComboBox* box, const juce::String& field) const;
    /** The search text when a search filters (not empty, not "*"), else empty. */
    juce::String activeSearchText() const;

    /** The tail of every setPresetList: sort, deselect, update, select the current row,
        repaint (and with `logCount` the count of kept records to the log). */
    void finishListing (bool logCount);

    /** A stable sort of `presets` with compare (a, b, column) < 0 when a comes first
        ascending; descending reverses it. */
    void sortWith (const std::function<int (const PresetFileInfo&, const PresetFileInfo&, int)>& compare);
    static int compareNumbers (double a, double b) noexcept { return a < b ? -1 : (b < a ? 1 : 0); }

    /** True when any field contains text, ignoring case; the last-modified time (formatted
        only when the other fields missed) is tried last. */
    static bool searchHits (std::initializer_list<const juce::String*> fields, const PresetFileInfo& record,
                            const juce::String& text);

    /** The tree, its resizer and the table at the page's size. */
    void layoutTreeAndTable();
    /** The icon, the root-folder button (at y, width) and the refresh button; then the
        column widths from the proportions. */
    void layoutTitleRow (int rootY, int rootWidth);
    void placeRootAndRefresh (int y, int preferredWidth);
    /** The title at x 58 or 65 and a caption left of each box. */
    void paintTitle (juce::Graphics& g, int x);
    void paintCaption (juce::Graphics& g, const juce::String& key, const juce::Component& box, bool leftAligned = false);
    static int captionWidth (const juce::String& key);

    VTPresetManager* manager;
    PresetTreeComponent tree;
    VQGParameterList* context;
    juce::ComponentBoundsConstrainer treeConstrainer;
    juce::String title;
    ComponentSlot<VTTableListBoxV1> table;
    ComponentSlot<juce::ResizableEdgeComponent> treeResizer;
    ComponentSlot<VTSimpleComboBox> categoryBox;
    ComponentSlot<FXImageButton> titleIcon;
    ComponentSlot<FXClickButton> searchButton;
    ComponentSlot<FXLabelWhite> searchField;
    ComponentSlot<FXClickButton> refreshButton;
    ComponentSlot<FXClickTextButton> rootFolderButton;
    /** The path field's width when the window has room for it; the right margin it keeps. */
    int preferredRootWidth = 660;
    static constexpr int rightMargin = 12;
    int kind;
    int sortColumnId = -1;
    bool sortForwards = true;
    int treeWidth = 190;
    std::vector<float> columnWidthProportions;
    std::vector<std::pair<int, Field>> columnFields;   ///< column id and the field it shows
    std::vector<PresetFileInfo> presets;
    int minimumTreeWidth = 190;
    int selectedRow = -1;
    std::unique_ptr<juce::FileChooser> folderChooser;

private:
    /** The text a field names; null for the number fields. */
    static const juce::String* textOf (const PresetFileInfo& record, Field field);

    void chooseRootFolder();
    void relistFolder();
    void relistAll();
    void onRatingChanged (class VTStarsV4& stars);

    JUCE_DECLARE_NON_COPYABLE (PresetContent)
};
