/*
 * Shows the instrument's samples in a table where their tune and gain can be changed, and runs the
 * window around it. Rows only point at samples in the strip's list; the values stay in the sample
 * objects, which the cells read and write directly. A slider change is spread over the selected
 * rows, written to each sample and its companions, and then clears the saved flag that the window
 * checks before it closes. A new filter choice or a change message from the strip rebuilds the
 * rows, while a click on a header only reorders them. Instruments are referenced in the pool
 * before sample pointers are collected and released after those are dropped.
 */
#include "editor/VTSampleEditor.h"

#include "editor/SampleTableConversions.h"
#include "editor/settings/SettingsPageKit.h"
#include "engine/Sample.h"
#include "engine/VTSamplePool.h"
#include "engine/VTSamplerEngine.h"
#include "presetui/PresetWindowSupport.h"
#include "presetui/SamplesComponent.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/VTPropertyV3.h"
#include "vocabulary/MusicHelpers.h"
#include "widgets/FXLabel.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ColumnEntry
{
    // Has to match the `Column` enum, since cell refresh, sorting and editing choose what to do by
    // this id.
    int id;
    const char* title;
    // Only the starting width: `resized` replaces it with a share of the table's width.
    int width;
    // Caption given to the read-only label cells; null for tune and gain, whose cells are sliders
    // and get their name when they are created.
    const char* accessibleName;
};

constexpr ColumnEntry columns[] = {
    { 1, "Articulation", 100, "Articulation" }, { 2, "Pitch", 100, "Pitch" }, { 3, "String", 80, "String" },
    { 4, "Fret", 80, "Fret" },                  { 5, "VelLayer", 100, "Velocity Layer" },
    { 6, "Cycle", 92, "Cycle" },                { 7, "Tune", 102, nullptr },  { 8, "Gain", 102, nullptr },
};

// Widths of columns 1..7 as parts of the table's width; column 8 takes the rest.
constexpr double columnFractions[7] = { 0.1814, 0.12442, 0.107, 0.10116, 0.1174, 0.1058, 0.115 };

// Translation keys in the same order as the filter boxes in `resized`, so that index i gives a
// label and the box to its right.
constexpr const char* labelKeys[3] = { "String", "Articulation", "Pitch" };

juce::Font cellFont()
{
    return SharedFonts::helveticaRegular14().createFont();
}

/** The filters' first item, which lets every row through, in the interface language. */
juce::String allItemText()
{
    return vgk::uitext::translatedOr ("__filterAll", "All");
}

/** An articulation class as the table and its filter name it, in the interface language. */
juce::String articulationText (int articulationClass)
{
    const auto english = sampletable::articulationClassName (articulationClass);
    switch (articulationClass)
    {
        case sampletable::sustain: return vgk::uitext::translatedOr ("__RiffSus", english);
        case sampletable::harmonic: return vgk::uitext::translatedOr ("__sampleHarmonic", english);
        default: return english;
    }
}

// Samples of an articulation that has no class here get no row, whatever the filters say.
bool isListed (const Sample& s)
{
    return sampletable::articulationClassOf (s.getArticulationId()) != sampletable::notListed;
}

// The text of a read-only cell. Layer and cycle are stored from 0 and shown from 1, so a stored
// layer 0 reads "1". Tune and gain fall to the default and give no text.
juce::String cellText (const Sample& s, int columnId)
{
    const auto& r = s.getRecord();
    switch (columnId)
    {
        case VTSampleEditor::articulationColumn: return articulationText (sampletable::articulationClassOf (r.groupId));
        case VTSampleEditor::pitchColumn: return midiNoteNameWithNumber (r.rootNote);
        case VTSampleEditor::stringColumn: return juce::String (sampletable::stringOfGroupCode (r.groupId));
        case VTSampleEditor::fretColumn: return juce::String (sampletable::fretOfSampleNote (r.groupId, r.rootNote));
        case VTSampleEditor::layerColumn: return juce::String (r.velocityLayer + 1);
        case VTSampleEditor::cycleColumn: return juce::String (r.cycleIndex + 1);
        default: return {};
    }
}
} // namespace

//==============================================================================
VTSampleEditor::VTSampleEditor (juce::Component* dragTarget, VQGParameterList& list, VTSamplerEngine* samplerEngine)
    : WhiteComponent (dragTarget, false), parameterList (list), engine (samplerEngine)
{
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());

    const auto title = settingsui::art ("WhiteTitleEdit_png");
    addAndMakeVisible (titleIcon.emplace (nullptr, title.data, title.size));
    // A picture beside the title, no control: a press on it drags the window like the title.
    titleIcon->setInterceptsMouseClicks (false, false);
    const auto all = settingsui::art ("WhiteIconSelectRows_png");
    auto* selectButton = selectAll.emplace (this, all.data, all.size);
    selectButton->setTooltip (juce::translate ("SelAll"));
    addAndMakeVisible (selectButton);
    const auto none = settingsui::art ("WhiteIconDeselectRows_png");
    auto* deselectButton = deselectAll.emplace (this, none.data, none.size);
    deselectButton->setTooltip (juce::translate ("DeselAll"));
    addAndMakeVisible (deselectButton);

    // Held first: the strip's and the companion index's sample pointers belong to these.
    const auto instrument = engine != nullptr ? engine->getName().toStdString() : std::string ("unnamed");
    holdInstrument (instrument);
    // The companion code is held only when the product's "HasCmInst" property is exactly "1". If
    // it names the instrument already held, `holdInstrument` takes no second reference.
    const auto& info = LocalAppInfo::getInstance();
    if (VTPropertyV3::getValue ("info", info.getProductCode(), "HasCmInst").toString() == "1")
        holdInstrument (info.getCompanionCode());
    buildCompanionIndex();

    // Has to exist before `fillArticulationFilter` and `buildRows` below, as both read its sample
    // list.
    addAndMakeVisible (presetStrip.emplace (parameterList, engine, this));

    auto* list_ = table.emplace ("samples list", this);
    auto& header = list_->getHeader();
    // Every column can be dragged down to 40 pixels and has no upper limit (-1).
    for (const auto& c : columns)
        header.addColumn (c.title, c.id, c.width, 40, -1,
                          juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable | juce::TableHeaderComponent::sortable);
    list_->setMultipleSelectionEnabled (true);
    addAndMakeVisible (list_);

    const auto arrow = settingsui::art ("WhiteIconSelection_png");
    auto makeFilter = [&] (ComponentSlot<VTSimpleComboBox>& slot, const char* tooltip)
    {
        auto* box = slot.emplace (this, arrow.data, arrow.size, false);
        box->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
        box->setTooltip (juce::translate (tooltip));
        addAndMakeVisible (box);
        return box;
    };
    auto* strings = makeFilter (stringFilter, "TableStrFilter");
    // Id 1 is the "let all through" item in each filter, and `filterText` relies on that. The real
    // choices start at 2, so string 1 has id 2 and string 6 has id 7.
    strings->addItem (allItemText(), 1);
    for (int s = 1; s <= 6; ++s)
        strings->addItem (juce::String (s), s + 1);
    strings->setSelectedId (1, juce::dontSendNotification);

    makeFilter (articulationFilter, "TableArtFilter");
    fillArticulationFilter();

    auto* pitches = makeFilter (pitchFilter, "TablePitchFilter");
    pitches->addItem (allItemText(), 1);
    // Notes 40 to 84 take ids 2 to 46, directly after "All". The filter later reads the note back
    // from the item's text, not from its id.
    for (int n = 40; n <= 84; ++n)
        pitches->addItem (sampletable::pitchItemText (n), n - 38);
    pitches->setSelectedId (1, juce::dontSendNotification);

    // These two come last: `buildRows` uses the strip and the table, and `setSize` leads to
    // `resized`, which dereferences every child without a check.
    buildRows();
    setSize (defaultWidth, defaultHeight);
}

// Drops the sample pointers first, then the children in roughly the reverse of their creation, and
// the pool references last. The filter boxes and the editor give up the shared look-and-feel
// before they are destroyed, since it outlives them and JUCE expects no component to be left
// attached to it.
VTSampleEditor::~VTSampleEditor()
{
    rows.clear();
    dragSnapshot.clear();
    companions.clear();
    for (auto* slot : { &pitchFilter, &articulationFilter, &stringFilter })
    {
        if (auto* box = slot->get())
            box->setLookAndFeel (nullptr);
        slot->reset();
    }
    table.reset();
    presetStrip.reset();
    deselectAll.reset();
    selectAll.reset();
    titleIcon.reset();
    setLookAndFeel (nullptr);

    // Only now may an instrument the editor kept alive go.
    auto& pool = VTSamplePool::getInstance();
    for (const auto& name : referenced)
        pool.releaseInstrument (name);
}

// Takes at most one reference per name and records it only if the pool accepted it. The destructor
// releases exactly what `referenced` lists, so a name added here without a successful
// `addReference`, or added twice, would upset the pool's count.
void VTSampleEditor::holdInstrument (const std::string& name)
{
    auto& pool = VTSamplePool::getInstance();
    if (std::find (referenced.begin(), referenced.end(), name) == referenced.end() && pool.addReference (name, 1))
        referenced.push_back (name);
}

// Files the companions' samples by group code, then by layer and cycle, so that an edit finds its
// counterparts without a search through the pool. Companion names are the engine's name plus "Com"
// and a number from 1: for an engine called "X" with a count of 2 they are "XCom1" and "XCom2".
void VTSampleEditor::buildCompanionIndex()
{
    companions.clear();
    const auto stored = VTPropertyV3::getValue ("info", LocalAppInfo::getInstance().getProductCode(), "NumComs");
    if (VTPropertyV3::isAbsent (stored))
        return;
    // The count comes from a file: anything outside 0..16 is taken as none.
    const int n = stored.toString().trim().getIntValue();
    // Text that is no number reads as 0 and so also ends here, with an empty index. Edits then
    // reach only the row's own sample.
    if (n <= 0 || n > maximumCompanions || engine == nullptr)
        return;

    for (int i = 1; i <= n; ++i)
    {
        const auto name = (engine->getName() + "Com" + juce::String (i)).toStdString();
        // The reference is taken before the pointers are collected, because the index keeps them
        // for as long as the editor lives.
        holdInstrument (name);
        for (auto* s : VTSamplePool::getInstance().findSampleGroups ({ name }))
        {
            if (s == nullptr)
                continue;
            const auto& r = s->getRecord();
            companions[r.groupId][{ r.velocityLayer, r.cycleIndex }].push_back (s);
        }
    }
}

// Returns a copy of the list, which the caller may extend, and an empty one when nothing is filed.
// The lookups use `find` because `[]` would add empty entries and could not be used in a const
// method.
std::vector<Sample*> VTSampleEditor::companionsOf (int groupCode, int velocityLayer, int cycle) const
{
    const auto group = companions.find (groupCode);
    if (group == companions.end())
        return {};
    const auto found = group->second.find ({ velocityLayer, cycle });
    return found == group->second.end() ? std::vector<Sample*>() : found->second;
}

// Offers only the articulations that occur in the strip's current list. The selection goes back to
// "All" without a notification, so `comboBoxChanged` does not run: a caller that refills the box
// later must clear `articulationFilterText` and rebuild the rows itself.
void VTSampleEditor::fillArticulationFilter()
{
    auto* box = articulationFilter.get();
    box->clear (juce::dontSendNotification);
    box->addItem (allItemText(), 1);
    bool present[2] = { false, false };
    for (auto* s : presetStrip->getSampleGroups())
    {
        // Null samples count as -1 and are skipped with the other negative classes. What is left
        // indexes `present`, so a third articulation class would need a larger array and a longer
        // loop below.
        const int c = s != nullptr ? sampletable::articulationClassOf (s->getArticulationId()) : -1;
        if (c >= 0)
            present[c] = true;
    }
    // An articulation's item id is its class + 2, whatever its name reads in the language.
    for (int c = 0; c < 2; ++c)
        if (present[c])
            box->addItem (articulationText (c), c + 2);
    box->setSelectedId (1, juce::dontSendNotification);
}

//==============================================================================
void VTSampleEditor::buildRows()
{
    // A filter on its first item ("All" in any language) has no text (`filterText`).
    const bool byString = stringFilterText.isNotEmpty();
    const bool byArticulation = articulationFilterText.isNotEmpty();
    const bool byPitch = pitchFilterText.isNotEmpty();
    // The wanted values are worked out even for an empty filter text, but are compared only when
    // the matching flag above is set.
    const int wantedString = stringFilterText.getIntValue();
    const int wantedClass = sampletable::articulationClassOfName (articulationFilterText);
    const int wantedPitch = sampletable::pitchOfItemText (pitchFilterText);

    rows.clear();
    const auto& samples = presetStrip->getSampleGroups();
    for (int i = 0; i < (int) samples.size(); ++i)
    {
        // The loop index is stored with the row, so a row still knows its place in the strip's
        // list after filtering and sorting.
        auto* s = samples[(size_t) i];
        if (s == nullptr || ! isListed (*s))
            continue;
        const int code = s->getArticulationId();
        if (byString && sampletable::stringOfGroupCode (code) != wantedString)
            continue;
        if (byArticulation && sampletable::articulationClassOf (code) != wantedClass)
            continue;
        if (byPitch && s->getRecord().rootNote != wantedPitch)
            continue;
        rows.push_back ({ i, s });
    }

    // Column 0 means that no sort is chosen, and the rows stay in the strip's order.
    if (sortColumn != 0)
        sortRows();
    table->updateContent();
    // The selection is kept by row number, and after a rebuild the same number can stand for a
    // different sample. Keeping it would let the next edit move samples the user never picked.
    table->deselectAllRows();
    repaint();
}

// Sorts in place and stably, so rows with equal keys keep the order they had: sorting by string
// and then by pitch lists equal pitches by string. The backward order swaps the operands instead
// of reversing the result, which keeps ties in place there too and gives the strict comparison
// that the standard sort requires.
void VTSampleEditor::sortRows()
{
    auto key = [this] (const Row& row) -> double
    {
        const auto& r = row.sample->getRecord();
        switch (sortColumn)
        {
            case pitchColumn: return r.rootNote;
            case stringColumn: return sampletable::stringOfGroupCode (r.groupId);
            case fretColumn: return sampletable::fretOfSampleNote (r.groupId, r.rootNote);
            case layerColumn: return r.velocityLayer;
            case cycleColumn: return r.cycleIndex;
            case tuneColumn: return row.sample->getTune();
            case gainColumn: return row.sample->getGain();
            default: return 0.0;
        }
    };
    const bool forwards = sortForwards;
    // Articulation is the one column ordered by text. It compares the record's group name, not the
    // translated word in the cell, so the order is the same in every language.
    if (sortColumn == articulationColumn)
    {
        std::stable_sort (rows.begin(), rows.end(), [forwards] (const Row& a, const Row& b)
        {
            const auto& x = a.sample->getRecord().groupName;
            const auto& y = b.sample->getRecord().groupName;
            return forwards ? x < y : y < x;
        });
        return;
    }
    std::stable_sort (rows.begin(), rows.end(), [&key, forwards] (const Row& a, const Row& b)
    {
        return forwards ? key (a) < key (b) : key (b) < key (a);
    });
}

void VTSampleEditor::sortOrderChanged (int columnId, bool forwards)
{
    // Keeps the id within 0 to 8. With 0 the rows stay as they are now; the strip's order returns
    // at the next `buildRows`.
    sortColumn = juce::jlimit (0, 8, columnId);
    sortForwards = forwards;
    if (sortColumn != 0)
        sortRows();
    table->updateContent();
    table->repaint();
}

//==============================================================================
juce::Component* VTSampleEditor::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // A returned component belongs to the table, while an existing one that is not returned must
    // be deleted here. That is why each path either hands `existing` back or deletes it, also for
    // a row past the end.
    if (row < 0 || row >= (int) rows.size())
    {
        delete existing;
        return nullptr;
    }
    const auto& sample = *rows[(size_t) row].sample;

    if (columnId == tuneColumn || columnId == gainColumn)
    {
        // The cast decides on reuse: a null or a component of another kind fails it and is
        // replaced.
        auto* cell = dynamic_cast<WrappedCellTextSlider*> (existing);
        if (cell == nullptr)
        {
            delete existing;
            const auto range = rangeOf (columnId);
            cell = new WrappedCellTextSlider (this, range.step);
            cell->setRange (range.minimum, range.maximum, range.step);
            cell->getSlider().setNameText (columnId == tuneColumn ? "Tune" : "Gain");
        }
        auto& slider = cell->getSlider();
        // Cells are reused for other rows, so row, column and value are set at each refresh, while
        // range and name are set only at creation. The slider listener finds its sample through
        // these two numbers. The value is set silently, or merely showing a cell would count as an
        // edit.
        slider.row = row;
        slider.columnId = columnId;
        slider.setValue (cellValue (row, columnId), juce::dontSendNotification);
        return cell;
    }

    auto* label = dynamic_cast<ReadonlyLabelAccessible*> (existing);
    if (label == nullptr)
    {
        delete existing;
        label = new ReadonlyLabelAccessible (cellFont(), 0xff000000, juce::Justification::centred);
    }
    const char* caption = "";
    for (const auto& c : columns)
        if (c.id == columnId && c.accessibleName != nullptr)
            caption = c.accessibleName;
    label->setText (caption, cellText (sample, columnId));
    label->repaint();
    return label;
}

// Tune runs from -100 to 100 in whole steps. Any other column gets the gain range, 0 to 2 in steps
// of 0.1, so callers should pass only the two editable columns.
VTSampleEditor::Range VTSampleEditor::rangeOf (int columnId) noexcept
{
    return columnId == tuneColumn ? Range { -100.0, 100.0, 1.0 } : Range { 0.0, 2.0, 0.1 };
}

// Reads the sample itself, not the slider, so it also works for rows scrolled out of view. A row
// out of range gives 0, and any column but tune gives the gain.
double VTSampleEditor::cellValue (int row, int columnId) const
{
    if (row < 0 || row >= (int) rows.size())
        return 0.0;
    const auto* s = rows[(size_t) row].sample;
    return columnId == tuneColumn ? (double) s->getTune() : (double) s->getGain();
}

// Finds the slider that shows a cell, or null when the row has no component at present. The row
// number is compared as well, because a reused row component may be showing another row.
RowTextSlider* VTSampleEditor::shownSlider (int row, int columnId) const
{
    auto* rowComponent = dynamic_cast<TableRowComp*> (table->getComponentForRowNumber (row));
    if (rowComponent == nullptr || rowComponent->getRow() != row)
        return nullptr;
    // The position is counted among visible columns only (`true`), as an id says nothing about
    // where its column stands.
    const int index = table->getHeader().getIndexOfColumnId (columnId, true);
    auto* cell = dynamic_cast<WrappedCellTextSlider*> (rowComponent->getCellComponent (index));
    return cell != nullptr ? &cell->getSlider() : nullptr;
}

// Writes one value to the row's sample and to all companions with the same group code, layer and
// cycle. It leaves the saved flag alone; `sliderValueChanged` calls `markEdited` once after all
// rows are written. Other rows and columns are ignored.
void VTSampleEditor::setCellValue (double value, int row, int columnId)
{
    if (row < 0 || row >= (int) rows.size() || (columnId != tuneColumn && columnId != gainColumn))
        return;
    auto* sample = rows[(size_t) row].sample;
    const auto& r = sample->getRecord();
    auto targets = companionsOf (r.groupId, r.velocityLayer, r.cycleIndex);
    targets.insert (targets.begin(), sample);
    for (auto* s : targets)
    {
        if (columnId == tuneColumn)
            s->setTune ((int) value);
        else
            s->setGain ((float) value);   // its effective gain follows with its own group factor
    }
    // Silent on purpose: a notification would come back through `sliderValueChanged` and move the
    // selected rows again for each row written.
    if (auto* slider = shownSlider (row, columnId))
        slider->setValue (value, juce::dontSendNotification);
}

// Acts only on the first edit after the flag was set. Later slider steps return at once, so the
// strip's button is not refreshed for each of them.
void VTSampleEditor::markEdited()
{
    if (! parameterList.tuningSaved)
        return;
    parameterList.tuningSaved = false;
    presetStrip->updateFileNameButton();
}

//==============================================================================
void VTSampleEditor::sliderDragStarted (juce::Slider* s)
{
    auto* slider = dynamic_cast<RowTextSlider*> (s);
    if (slider == nullptr)
        return;
    // Remembers the starting value of the edited row and of each other selected row. Dragging a
    // row outside the selection leaves the snapshot empty, so only that row changes. The edited
    // row is left out because `sliderValueChanged` writes it directly.
    dragSnapshot.clear();
    dragRow = slider->row;
    dragRowStart = cellValue (slider->row, slider->columnId);
    if (! table->isRowSelected (slider->row))
        return;
    const auto selected = table->getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (const int r = selected[i]; r != slider->row && r < (int) rows.size())
            dragSnapshot.emplace_back (r, cellValue (r, slider->columnId));
}

// Measures the change from the start of the drag, so that clipping at a limit can be undone. With
// tunes of 10 and 95 selected, dragging the first to 20 asks for 105 in the second and gives 100;
// dragging back to 12 gives 95 + 2 = 97. Adding up single steps would have lost the 5 that were
// clipped.
void VTSampleEditor::sliderValueChanged (juce::Slider* s)
{
    auto* slider = dynamic_cast<RowTextSlider*> (s);
    if (slider == nullptr)
        return;
    const int row = slider->row, column = slider->columnId;
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto range = rangeOf (column);
    const double value = slider->getValue();

    if (table->isRowSelected (row))
    {
        // The other selected rows move by the edited row's change: from its value at the
        // start of the drag (or of the typed entry), else from the value it had just now.
        const bool fromDragStart = dragRow == row;
        // Without a drag this needs the row's old value, which the sample still holds only because
        // the edited row is written last, after the others.
        const double change = value - (fromDragStart ? dragRowStart : cellValue (row, column));
        auto moved = [&range, change] (double v)
        {
            // Rounds to the step before limiting, so a value off the grid lands on it: a gain of
            // 1.23 changed by 0.1 becomes 1.33, which is 13.3 steps, and ends as 1.3.
            const double stepped = std::round ((v + change) / range.step) * range.step;
            return juce::jlimit (range.minimum, range.maximum, stepped);
        };
        if (fromDragStart)
        {
            for (const auto& [r, start] : dragSnapshot)
                setCellValue (moved (start), r, column);
        }
        else
        {
            // With no snapshot to start from, each row moves from its present value.
            const auto selected = table->getSelectedRows();
            for (int i = 0; i < selected.size(); ++i)
                if (const int r = selected[i]; r != row && r < (int) rows.size())
                    setCellValue (moved (cellValue (r, column)), r, column);
        }
    }
    setCellValue (value, row, column);
    markEdited();
}

void VTSampleEditor::sliderDragEnded (juce::Slider*)
{
    dragSnapshot.clear();
    // No row has the number -1, so a later change without a drag start is measured from the
    // sample's current value.
    dragRow = -1;
}

void VTSampleEditor::buttonClicked (juce::Button* button)
{
    // With no rows the range would end at -1, so the click does nothing.
    if (button == selectAll.get() && ! rows.empty())
        table->selectRangeOfRows (0, (int) rows.size() - 1);
    else if (button == deselectAll.get())
        table->deselectAllRows();
}

juce::String VTSampleEditor::filterText (const VTSimpleComboBox* box) const
{
    // What the rows are matched against, by item and not by the words it shows: nothing for
    // the first item ("All" in any language), an articulation's English class name.
    if (box == nullptr || box->getSelectedId() <= 1)
        return {};
    // Undoes the class + 2 of the item ids: id 2 gives class 0. `buildRows` turns the English name
    // back into a class, so the match does not depend on the translated text.
    if (box == articulationFilter.get())
        return sampletable::articulationClassName (box->getSelectedId() - 2);
    return box->getText();
}

void VTSampleEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box == stringFilter.get())
        stringFilterText = filterText (stringFilter.get());
    else if (box == articulationFilter.get())
        articulationFilterText = filterText (articulationFilter.get());
    else if (box == pitchFilter.get())
        pitchFilterText = filterText (pitchFilter.get());
    else
        return;
    buildRows();
}

void VTSampleEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The string and pitch filters stay as chosen and apply to the new list; only the articulation
    // choices depend on what it contains.
    if (source != presetStrip.get())
        return;
    // A tuning file was loaded: the articulation filter starts again from "All".
    fillArticulationFilter();
    // Must be cleared by hand because the box was reset silently. Otherwise the old articulation
    // would still filter the rows while the box shows "All".
    articulationFilterText = {};
    buildRows();
    table->repaint();
}

void VTSampleEditor::showSample (const Sample* sample)
{
    if (sample == nullptr)
        return;
    for (int row = 0; row < (int) rows.size(); ++row)
    {
        if (rows[(size_t) row].sample != sample)
            continue;
        table->selectRow (row, false, true);
        table->scrollToEnsureRowIsOnscreen (row);
        return;
    }
}

//==============================================================================
juce::Rectangle<int> VTSampleEditor::labelBox (int which) const
{
    const auto font = getTextFont();
    int widths[3];
    for (int i = 0; i < 3; ++i)
        widths[i] = (int) std::ceil (font.getStringWidthFloat (juce::translate (labelKeys[i])));
    // Centres three groups, each a label, a gap of 10, a box of 100 and a gap of 20, which makes
    // 130 beyond the label. The last gap is empty, hence the + 10. With a width of 916 and labels
    // of 40, 70 and 40, left is (916 - 150 - 390) / 2 + 10 = 198; the last box ends at 718, again
    // 198 from the edge.
    const int left = (getWidth() - widths[0] - widths[1] - widths[2] - 390) / 2 + 10;
    int x = left;
    for (int i = 0; i < which; ++i)
        x += widths[i] + 130;
    return { x, getHeight() - 46, widths[which], 26 };
}

void VTSampleEditor::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    g.setColour (juce::Colours::black);
    g.setFont (getTextFont());
    // The labels are painted, not components. Their boxes come from the same function that places
    // the filters, so the two stay aligned when a translation is longer.
    for (int i = 0; i < 3; ++i)
        g.drawText (juce::translate (labelKeys[i]), labelBox (i), juce::Justification::centred, false);
}

void VTSampleEditor::resized()
{
    WhiteComponent::resized();
    const int w = getWidth(), h = getHeight();
    titleIcon->setBounds (22, 21, 27, 27);
    selectAll->setBounds (77, 22, 26, 26);
    deselectAll->setBounds (107, 22, 26, 26);
    // Centred in the width: at 916 it starts at 313 and ends at 603, leaving 313 on both sides.
    presetStrip->setBounds ((w - 310) / 2 + 10, 22, 290, 27);
    table->setBounds (11, 60, w - 22, h - 120);

    VTSimpleComboBox* filters[3] = { stringFilter.get(), articulationFilter.get(), pitchFilter.get() };
    for (int i = 0; i < 3; ++i)
        filters[i]->setBounds (labelBox (i).getRight() + 10, h - 49, 100, 26);

    auto& header = table->getHeader();
    const int tableWidth = table->getWidth();
    int used = 0;
    for (int i = 0; i < 7; ++i)
    {
        // Cuts off the fraction, and column 8 takes up what is lost. A table 894 wide gives
        // columns 1 to 7 the widths 162, 111, 95, 90, 104, 94 and 102, 758 together, so column 8
        // gets 894 - 758 - 20 = 116 and 20 pixels stay free.
        const int width = (int) (tableWidth * columnFractions[i]);
        header.setColumnWidth (i + 1, width);
        used += width;
    }
    header.setColumnWidth (8, tableWidth - used - 20);
}

//==============================================================================
VTSampleEditorWindowV1::VTSampleEditorWindowV1 (VQGParameterList& list, VTSamplerEngine* engine)
    : VTWindowWhite ("Edit"), parameterList (list)
{
    tooltipWindow.setOpaque (false);
    auto* content = editor.emplace (this, list, engine);
    // `true` fits the window to the editor's default size. The limits below read that size as
    // their maximum, so they have to come after it.
    setContentNonOwned (content, true);
    setResizeLimits (550, 300, getWidth(), getHeight());
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
}

VTSampleEditorWindowV1::~VTSampleEditorWindowV1()
{
    removeAllChangeListeners();
    // The window does not own its content, so it must let go of the editor before the editor is
    // destroyed.
    clearContentComponent();
    editor.reset();
}

bool VTSampleEditorWindowV1::keyPressed (const juce::KeyPress& key)
{
    // Escape takes the same way out as the close button, including the question about unsaved
    // edits. Other keys are reported as not handled.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    return false;
}

void VTSampleEditorWindowV1::closeButtonPressed()
{
    // The window never deletes itself; it only announces that it wants to go. JUCE delivers a
    // change message later from the message loop, so a listener can destroy the window without
    // doing so inside this call.
    if (parameterList.tuningSaved)
    {
        sendChangeMessage();
        return;
    }
    // The warning does not block, so a second press or Escape can arrive while it is open; this
    // keeps a second warning from appearing.
    if (asking)
        return;
    asking = true;
    // OK closes and keeps the edits in force; they stay marked as not saved, so the strip
    // still shows "*" and the next change of tuning file asks again.
    juce::Component::SafePointer<VTSampleEditorWindowV1> self (this);
    vgk::presetui::showAlert (vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon, juce::translate ("Warning"),
                                                                  juce::translate ("EditUnsavedWarning"), this),
                              [self] (int result)
                              {
                                  // The answer may come after the window was destroyed, in which
                                  // case the safe pointer is null.
                                  if (self == nullptr)
                                      return;
                                  // Cleared for either answer, so that after Cancel the next
                                  // attempt to close asks again.
                                  self->asking = false;
                                  if (result == 1)
                                      self->sendChangeMessage();
                              });
}
