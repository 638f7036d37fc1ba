/*
 * Shows the MIDI inputs as table rows and passes their switches on to a MidiInputSource. The
 * constructor reads the source once into three parallel lists indexed by row, and the table then
 * asks for a component per row, reusing old ones. Each row component holds its own copy of the
 * name and tick; a click changes that copy and posts a change message, and the selector then
 * updates both the source and its list.
 */
#include "host/MidiDevicesSelector.h"

#include "host/widgets/HostFonts.h"
#include "host/widgets/VTImageControl.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace tesselon
{

MidiDeviceItem::MidiDeviceItem (juce::ChangeListener* listener, const juce::String& name, bool isEnabled, int rowIndex)
    : deviceName (name),
      checkImage (loadEmbeddedImage (vgk::res::HostCheckBox_png, vgk::res::HostCheckBox_pngSize)),
      enabled (isEnabled),
      row (rowIndex)
{
    // Without a listener the row still draws and flips, but nobody is told.
    if (listener != nullptr)
        addChangeListener (listener);
    setSize (450, 30);
}

void MidiDeviceItem::show (const juce::String& name, bool isEnabled, int rowIndex)
{
    // The row number is not drawn, so a change of row alone needs no repaint.
    const bool changed = name != deviceName || isEnabled != enabled;
    deviceName = name;
    enabled = isEnabled;
    row = rowIndex;
    if (changed)
        repaint();
}

void MidiDeviceItem::mouseUp (const juce::MouseEvent&)
{
    enabled = ! enabled;
    repaint();
    // The message is posted, not delivered here: the listener runs later and reads the item's row
    // and tick at that time.
    sendChangeMessage();
}

void MidiDeviceItem::paint (juce::Graphics& g)
{
    // Centres the 14-pixel box: in a row 30 high, top is (30 - 14) / 2 = 8.
    const int top = (getHeight() - 14) / 2;
    VTImageControl::drawHalf (g, checkImage, enabled, { 15, top, 14, 14 });
    const auto font = getHostFont (16.0f);
    g.setColour (juce::Colour (0xffd2d2d2));
    g.setFont (font);
    // The text box is as wide as the name, but never past the row's end.
    const int textWidth = juce::jmin ((int) std::ceil (font.getStringWidthFloat (deviceName)) + 6, juce::jmax (0, getWidth() - 39));
    g.drawText (deviceName, juce::Rectangle<int> (39, top, textWidth, 14), juce::Justification::centredLeft, true);
}

//==============================================================================
MidiDevicesSelector::MidiDevicesSelector (std::unique_ptr<MidiInputSource> inputSource)
    : source (std::move (inputSource)),
      table (this, "MidiInputDevices")
{
    // The three lists grow together, so one row index names the same device in each of them.
    for (const auto& device : source->getAvailableDevices())
    {
        deviceIdentifiers.add (device.identifier);
        deviceNames.add (device.name);
        deviceEnabled.push_back (source->isEnabled (device.identifier));
    }

    // The header is hidden, but its single column is still needed: the table makes its cells per
    // column.
    table.setHeaderHeight (0);
    table.setOutlineThickness (0);
    table.getHeader().addColumn ("deviceName", 1, 450, 450, -1, juce::TableHeaderComponent::visible);
    // The rows are wider than the page's column; names fit, so no sideways scrolling.
    table.getViewport()->setScrollBarsShown (true, false, true, false);
    addAndMakeVisible (table);
}

MidiDevicesSelector::~MidiDevicesSelector()
{
    // The table holds this object as its model, so it is detached before the members begin to go.
    table.setModel (nullptr);
}

juce::Component* MidiDevicesSelector::refreshComponentForCell (int row, int, bool, juce::Component* existing)
{
    // The table hands over the old component with the call, so one that is not returned has to be
    // deleted here. Deleting null does nothing.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    // On a row's first use existing is null, the cast gives null too, and a new item is made,
    // which the table then owns.
    auto* item = dynamic_cast<MidiDeviceItem*> (existing);
    if (item != nullptr)
        item->show (deviceNames[row], deviceEnabled[(size_t) row], row);
    else
    {
        delete existing;
        item = new MidiDeviceItem (this, deviceNames[row], deviceEnabled[(size_t) row], row);
    }
    item->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return item;
}

void MidiDevicesSelector::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    auto* item = dynamic_cast<MidiDeviceItem*> (broadcaster);
    if (item == nullptr || item->row < 0 || item->row >= getNumRows())
        return;
    source->setEnabled (deviceIdentifiers[item->row], item->enabled);
    // Keeps the list in step with the source, so a component reused for this row later shows the
    // new state.
    deviceEnabled[(size_t) item->row] = item->enabled;
}

void MidiDevicesSelector::resized()
{
    // Leaves one pixel on each side for the outline drawn in paint: 400 x 300 gives a table of 398
    // x 298.
    table.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
    table.setRowHeight (rowHeight);
    table.getViewport()->setSingleStepSizes (20, rowHeight);
    // The table was built while the lists were still empty; this makes it ask for the row count
    // again.
    table.updateContent();
}

void MidiDevicesSelector::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff3c3c3c));
    g.drawRect (getLocalBounds(), 1);
}

} // namespace tesselon
