#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/FXImageButton.h"
#include "widgets/FXLabel.h"
#include "widgets/RestingTooltipWindow.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/WhiteComponent.h"

#include <memory>

class VQGParameterList;
class VTPresetManager;

/** The base of every preset save dialog: a white borderless window with the title, the
    target folder (with "browse", a file chooser that only fills in folder and name), the
    name, author and category fields, and save and close buttons.

    Save checks the name first: empty ("EmptyNameWarning") or holding one of / \ : * . ? "
    < > | ("InvalidNameWarning"; so a name never carries its own extension) is refused with
    a message and the dialog stays. The file is folder / name + the library's first
    extension (".griff" for riffs, always). An existing file is replaced only after OK
    ("FileAlreadyExisted"). Then the derived dialog writes it (saveToFile, through the
    library, atomically): on success the dialog hides and sends its change message, on
    failure it says so ("Failed2SavePreset", with the writer's reason) and stays. A dialog
    its owner shows modally ends with 1 only after such a save; close, Escape or any other
    hiding ends it with 0. Close and Escape hide it. The owner
    keeps the hidden dialog and deletes it when it makes a new one.

    Message thread only; the alerts and the chooser answer later through callbacks that
    check the dialog still exists.
*/
class PresetSaveDialog : public WhiteComponent,
                         public juce::Button::Listener,
                         public juce::ChangeBroadcaster
{
public:
    PresetSaveDialog (juce::ChangeListener* listener, VQGParameterList& parameterList, int kind);
    ~PresetSaveDialog() override;

    /** Writes the preset to fullPath; true when the file was written. */
    virtual bool saveToFile (const juce::String& fullPath) = 0;

    void buttonClicked (juce::Button*) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Read by the owners and tests.
    FXLabelWhite* getNameLabel() const noexcept { return nameLabel.get(); }
    FXLabelWhite* getAuthorLabel() const noexcept { return authorLabel.get(); }
    VTSimpleComboBox* getCategoryBox() const noexcept { return categoryBox.get(); }
    FXClickTextButton* getSaveButton() const noexcept { return saveButton.get(); }
    FXClickTextButton* getBrowseButton() const noexcept { return browseButton.get(); }
    FXClickButton* getCloseButton() const noexcept { return closeButton.get(); }
    const juce::String& getFolderPath() const noexcept { return folderPath; }
    const juce::String& getTitleText() const noexcept { return titleText; }
    const juce::String& getFullPath() const noexcept { return fullPath; }
    VTPresetManager* getManager() const noexcept { return presetManager; }

    /** The characters a preset name may not hold. */
    static const juce::String& refusedNameCharacters();

protected:
    /** The rows every dialog shares: icon, close, name, browse, author, category, save and
        path (browseGap below the name; the close button closeInset from the right). */
    void layoutCommonRows (int browseGap, int closeInset);
    /** The title at (65, 25) and the captions Path, Name, Author and Cat. */
    void paintTitleAndCaptions (juce::Graphics& g);
    /** A caption key drawn in the text font, black, centred-left (or as given). */
    void paintCaption (juce::Graphics& g, const juce::String& key, juce::Rectangle<int> area,
                       juce::Justification justification = juce::Justification::centredLeft);
    /** Shows a name without its "*" markers when it differs from the name field's text. */
    void proposeName (const juce::String& name);
    /** A look-and-feel-white list of names with ids from 1 (an empty name keeps its id
        unused), selecting index (nothing when out of range), with a tooltip key. */
    static void fillBox (juce::ComboBox& box, const juce::StringArray& names, int selectedIndex, const juce::String& tooltipKey);

    juce::String titleText;
    ComponentSlot<ReadonlyLabelAccessible> pathLabel;
    ComponentSlot<FXClickTextButton> browseButton;
    ComponentSlot<FXClickTextButton> saveButton;
    ComponentSlot<VTSimpleComboBox> categoryBox;
    ComponentSlot<FXLabelWhite> authorLabel;
    ComponentSlot<FXLabelWhite> nameLabel;
    ComponentSlot<FXClickButton> closeButton;
    VTPresetManager* presetManager;
    VQGParameterList* parameterList;
    int presetKind;
    juce::String filePattern;
    juce::String folderPath;
    ComponentSlot<FXImageButton> iconButton;
    juce::String presetName;
    juce::String fullPath;
    RestingTooltipWindow tooltipWindow { this, 700 };
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    void save();
    void performSave (int result);
    void browse();
    void setFolder (const juce::String& folder);

    JUCE_DECLARE_NON_COPYABLE (PresetSaveDialog)
};
