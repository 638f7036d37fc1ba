/*
 * Builds the dialog that saves a preset under a chosen folder and name, with its fields filled
 * from the library's current record. save() checks the name, puts fullPath together and reaches
 * performSave directly or through the overwrite question. performSave leaves the writing to
 * saveToFile; success hides the dialog and tells the listeners, while failure shows the error and
 * keeps it open. browse() only changes the folder and name for a later save. Answers from the
 * overwrite question and the file chooser arrive in callbacks, which hold a SafePointer because
 * the dialog may be gone by then.
 */
#include "presetui/PresetSaveDialog.h"

#include "widgets/TextFitProbe.h"

#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "platform/XmlContentFile.h"
#include "resources/VGKResources.h"
#include "vocabulary/VocabularyTables.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace paths = vgk::presets;

namespace
{
void setUpTextField (FXLabelWhite& label, const juce::String& text, const juce::String& tooltipKey)
{
    // A single click opens the editor, and losing the focus keeps the typed text instead of
    // discarding it.
    label.setEditable (true, false, false);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setText (text, juce::dontSendNotification);
    label.setTooltip (TRANS (tooltipKey));
}
} // namespace

const juce::String& PresetSaveDialog::refusedNameCharacters()
{
    // The dot is refused along with the separators, because save() appends the extension itself:
    // "Lead.v2" is not accepted.
    static const juce::String characters ("/\\:*.?\"<>|");
    return characters;
}

PresetSaveDialog::PresetSaveDialog (juce::ChangeListener* listener, VQGParameterList& list, int kind)
    : WhiteComponent (this, false),
      presetManager (vgk::presetui::presetManagerForKind (list, kind)),
      parameterList (&list),
      presetKind (kind)
{
    // In a release build the assertion does nothing, so the uses of presetManager below test it
    // for null themselves.
    jassert (presetManager != nullptr);   // kinds 5 and 10 have no save dialog
    backgroundColour = juce::Colour (0xfff6f6f6);
    if (listener != nullptr)
        addChangeListener (listener);
    tooltipWindow.setOpaque (false);

    const auto current = presetManager != nullptr ? presetManager->getCurrentRecord() : PresetFileInfo();

    addAndMakeVisible (pathLabel.emplace (getTextFont(), 0xff000000, juce::Justification::centredLeft));
    for (auto [slot, key] : { std::pair { &browseButton, "__browse" }, std::pair { &saveButton, "__save" } })
    {
        auto* button = slot->emplace (this, vgk::res::WhiteControlButton01_png, vgk::res::WhiteControlButton01_pngSize);
        button->setTextColour (juce::Colour (0xff3c3c3c));
        button->setButtonText (TRANS (key));
        addAndMakeVisible (button);
    }
    auto* close = closeButton.emplace (this, vgk::res::WhiteIconClose_png, vgk::res::WhiteIconClose_pngSize);
    close->setButtonText (TRANS ("__close"));
    close->setTooltip (close->getButtonText());
    addAndMakeVisible (close);

    auto* category = categoryBox.emplace (nullptr, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    // indexOf gives -1 for a category that is not in the table (capitals count), and fillBox then
    // selects nothing.
    fillBox (*category, toStringArray (musicStyleNames), toStringArray (musicStyleNames).indexOf (current.category), "PLCatBox");
    addAndMakeVisible (category);

    setUpTextField (*authorLabel.emplace (nullptr, nullptr, 0, false), current.author, "AuthorLbl");
    addAndMakeVisible (authorLabel.get());
    setUpTextField (*nameLabel.emplace (nullptr, nullptr, 0, false), current.name, "presetNameLbl");
    addAndMakeVisible (nameLabel.get());

    folderPath = paths::folderOfPath (current.path);
    if (presetManager != nullptr)
    {
        // save() cuts off the "*" to get the extension with its dot, so the pattern must keep this
        // form.
        filePattern = "*." + presetManager->getFileExtension();
        titleText = TRANS (presetManager->getName()); // the library's name in the user's language
    }
    pathLabel->setText ("Path:", folderPath);
    // Lets Escape reach keyPressed even when no field is being edited.
    setWantsKeyboardFocus (true);
}

PresetSaveDialog::~PresetSaveDialog()
{
    // The chooser goes first, so that a file dialog still open cannot report back while the
    // controls it fills in are being deleted.
    fileChooser.reset();
    iconButton.reset();
    closeButton.reset();
    nameLabel.reset();
    authorLabel.reset();
    categoryBox.reset();
    saveButton.reset();
    browseButton.reset();
    pathLabel.reset();
    setLookAndFeel (nullptr);
}

void PresetSaveDialog::fillBox (juce::ComboBox& box, const juce::StringArray& names, int selectedIndex,
                                const juce::String& tooltipKey)
{
    // An empty name is skipped but keeps its number, so id - 1 is the index in the table: "A", "",
    // "C" get the ids 1 and 3. Ids start at 1 because a combo box uses 0 for no selection.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            box.addItem (names[i], i + 1);
    if (selectedIndex >= 0 && selectedIndex < names.size())
        box.setSelectedId (selectedIndex + 1, juce::dontSendNotification);
    box.setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    box.setTooltip (TRANS (tooltipKey));
}

void PresetSaveDialog::proposeName (const juce::String& name)
{
    // A field that differs from the name only in capitals is left alone, which keeps the user's
    // spelling.
    if (! nameLabel->getText().equalsIgnoreCase (name))
        nameLabel->setText (vgk::presetui::withoutMarkers (name), juce::dontSendNotification);
}

//==============================================================================
void PresetSaveDialog::buttonClicked (juce::Button* button)
{
    if (button == saveButton.get())
        save();
    else if (button == browseButton.get())
        browse();
    else if (button == closeButton.get())
        setVisible (false);
}

bool PresetSaveDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    // Escape takes the same path as the close button; the click is posted, so the dialog hides
    // only after this method has returned.
    closeButton->triggerClick();
    return true;
}

void PresetSaveDialog::save()
{
    const auto name = nameLabel->getText();
    const auto refuse = [this] (const char* messageKey)
    {
        vgk::presetui::showAlert (vgk::presetui::makeOptionsOk (juce::MessageBoxIconType::InfoIcon, TRANS ("Info"),
                                                                TRANS (messageKey), TRANS ("OK"), this), {});
    };
    if (name.isEmpty())
    {
        refuse ("EmptyNameWarning");
        return;
    }
    if (name.containsAnyOf (refusedNameCharacters()))
    {
        refuse ("InvalidNameWarning");
        return;
    }

    // The name and path are kept in members because performSave may run from the callback of the
    // overwrite question, where the locals of save() are gone.
    presetName = name;
    const auto extension = presetKind == 9 ? juce::String (".griff") : filePattern.substring (1);
    fullPath = paths::childPath (folderPath, name + extension);

    if (juce::File (fullPath).existsAsFile())
    {
        juce::Component::SafePointer<PresetSaveDialog> self (this);
        vgk::presetui::showAlert (vgk::presetui::makeFileExistsWarning (this), [self] (int result)
        {
            if (self != nullptr)
                self->performSave (result);
        });
        return;
    }
    // With no file to overwrite there is nothing to ask, so the confirming answer 1 is passed
    // straight on.
    performSave (1);
}

void PresetSaveDialog::performSave (int result)
{
    if (result != 1)
        return;
    // Cleared first, so that the failure message below cannot show the error of an earlier write.
    vgk::xmlfile::clearLastWriteError();
    if (saveToFile (fullPath))
    {
        // A window shown modally ends as saved (1) only here, with the file on disk; a
        // failure keeps it open, and closing it any other way ends it with 0.
        if (isCurrentlyModal (false))
            exitModalState (1);
        setVisible (false);
        // Delivered asynchronously, so the listeners hear of the save after the dialog has been
        // hidden.
        sendChangeMessage();
        return;
    }
    vgk::presetui::showAlert (vgk::presetui::makeSaveFailedWarning (this, vgk::xmlfile::lastWriteError()), {});
}

void PresetSaveDialog::browse()
{
    auto name = nameLabel->getText();
    if (name.isEmpty() && presetManager != nullptr)
        name = presetManager->getCurrentPresetInfo().name;

    vgk::presetui::ChooserRequest request;
    request.title = vgk::uitext::translatedOr ("__saveFileAs", "Save File As");
    const auto extension = presetKind == 9 ? juce::String ("griff")
                                           : (presetManager != nullptr ? presetManager->getFileExtension() : juce::String());
    // Here the extension has no dot of its own, unlike in save(), so the dot is added between the
    // parts.
    request.start = juce::File (paths::childPath (folderPath, name + "." + extension));
    request.wildcard = presetKind == 9 ? juce::String ("*.griff") : filePattern;
    // The chooser may ask about overwriting, but it only picks a path; nothing is written until
    // Save, which tests for an existing file again.
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                  | juce::FileBrowserComponent::warnAboutOverwriting
                  | juce::FileBrowserComponent::doNotClearFileNameOnRootChange;

    juce::Component::SafePointer<PresetSaveDialog> self (this);
    vgk::presetui::launchChooser (fileChooser, request, [self] (const juce::String& path)
    {
        // An empty path means that nothing was chosen; folder and name then stay as they were.
        if (self == nullptr || path.isEmpty())
            return;
        self->setFolder (paths::folderOfPath (path));
        self->nameLabel->setText (paths::fileNameWithoutExtension (path), juce::dontSendNotification);
    });
}

void PresetSaveDialog::setFolder (const juce::String& folder)
{
    folderPath = folder;
    pathLabel->setText ("Path:", folderPath);
    pathLabel->repaint();
}

//==============================================================================
void PresetSaveDialog::layoutCommonRows (int browseGap, int closeInset)
{
    // The constructor here does not create the icon, so its slot can still be empty.
    if (iconButton.get() != nullptr)
        iconButton->setBounds (22, 21, 27, 27);
    closeButton->setBounds (getWidth() - closeInset, 22, 26, 26);
    nameLabel->setBounds (122, 108, 360, 26);
    // Each row hangs on the one above, so browseGap moves all that follow: a gap of 30 puts the
    // browse button at 138, the author at 174 and the category at 210. The button's right edge,
    // 482, matches that of the name field.
    browseButton->setBounds (392, nameLabel->getY() + browseGap, 90, 20);
    authorLabel->setBounds (122, browseButton->getY() + 36, 360, 26);
    categoryBox->setBounds (122, authorLabel->getY() + 36, 200, 26);
    // Measured from the bottom edge, so a taller dialog gains room between the category and the
    // save button.
    saveButton->setBounds (392, getHeight() - 48, 90, 20);
    pathLabel->setBounds (122, 78, 368, 14);
}

void PresetSaveDialog::paintCaption (juce::Graphics& g, const juce::String& key, juce::Rectangle<int> area,
                                     juce::Justification justification)
{
    const auto text = TRANS (key);
    g.setFont (fontForText (text, getTextFont()));
    g.setColour (juce::Colours::black);
    vgk::textfit::report (this, text, g.getCurrentFont(), area, justification);
    g.drawText (text, area, justification, true);
}

void PresetSaveDialog::paintTitleAndCaptions (juce::Graphics& g)
{
    const auto font = fontForText (titleText, getTitleFont());
    g.setFont (font);
    g.setColour (juce::Colour (0xff3c3c3c));
    // The area is as wide as the title, rounded up; rounding down could make the text too wide for
    // it and bring in an ellipsis.
    g.drawText (titleText, 65, 25, (int) std::ceil (font.getStringWidthFloat (titleText)), 18, juce::Justification::centred, true);

    // Every caption has the room up to its field (x 122), for its longest translation.
    paintCaption (g, "Path", { 41, 78, 78, 14 });
    // An offset of 6 centres the 14 high caption on its 26 high field. The y is read from the
    // field, so layoutCommonRows must have placed it before painting.
    paintCaption (g, "Name", { 41, nameLabel->getY() + 6, 78, 14 });
    paintCaption (g, "Author", { 41, authorLabel->getY() + 6, 78, 14 });
    paintCaption (g, "Cat", { 41, categoryBox->getY() + 6, 78, 14 });
}
