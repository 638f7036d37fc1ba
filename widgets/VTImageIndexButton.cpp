/*
 * Shows a row of toggles and turns a click on one of them into a current index plus a change
 * message. Toggles and pictures are built in the same order, so a position addresses both and also
 * stands for the parameter's value. Once built, the index changes through showWithIndex, a click
 * or the bound parameter.
 */
#include "widgets/VTImageIndexButton.h"

#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/VTSimpleStateButton.h"

VTImageIndexButton::VTImageIndexButton (const std::vector<Entry>& entries, VTParameterList* parameterList, int index,
                                        juce::ChangeListener* changeListener)
    : juce::Button ({}),
      VTAutomationControl (parameterList, index, changeListener)
{
    for (const auto& [data, size] : entries)
    {
        auto* child = children.add (new VTSimpleStateButton (this, data, size, 1));
        addAndMakeVisible (child);
        images.push_back (loadEmbeddedImage (data, size));
    }

    if (getBoundParameter() != nullptr)
        currentIndex = (int) vgk::widgets::boundValue (*this);

    if (images.empty())
        setSize (0, 0);
    else
    {
        // Art is at twice the screen size and holds two frames, hence w / 2 and h / 4: three 40 x
        // 80 strips give 3 * 21 - 1 = 62 by 20, the last gap dropped.
        const int n = (int) images.size(), w = images.front().getWidth(), h = images.front().getHeight();
        setSize (n * (w / 2 + 1) - 1, h / 4);
    }
}

VTImageIndexButton::~VTImageIndexButton() = default;

juce::Image VTImageIndexButton::getFrameImage (int index) const
{
    if (! juce::isPositiveAndBelow (index, (int) images.size()))
        return {};
    const auto& image = images[(size_t) index];
    // The clip refers to the pixels of the stored image instead of copying them.
    return image.getClippedImage ({ 0, 0, image.getWidth(), image.getHeight() / 2 });
}

void VTImageIndexButton::setItemTooltip (int index, const juce::String& tip)
{
    if (auto* child = children[index])
        child->setTooltip (tip);
}

void VTImageIndexButton::showWithIndex (int index)
{
    currentIndex = index;
    for (int i = 0; i < children.size(); ++i)
        children[i]->setToggleState (i == index, juce::dontSendNotification);
    setVisible (true);
}

void VTImageIndexButton::resized()
{
    const int w = images.empty() ? 0 : images.front().getWidth();
    for (int i = 0; i < children.size(); ++i)
        children[i]->setBounds (i * (w / 2 + 1), 0, w / 2, getHeight());
}

void VTImageIndexButton::buttonClicked (juce::Button* child)
{
    if (images.empty())
        return;

    // A button of another type casts to null and gives -1: the index stays and the palette just
    // closes.
    const int position = children.indexOf (dynamic_cast<VTSimpleStateButton*> (child));
    if (position >= 0 && position != currentIndex)
    {
        currentIndex = position;
        sendChangeMessage();
    }
    setVisible (false);
}

void VTImageIndexButton::parameterChanged()
{
    currentIndex = (int) vgk::widgets::boundValue (*this);
    sendChangeMessage();
    if (isVisible())
        repaint();
}
