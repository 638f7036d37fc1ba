#pragma once

// Pieces the widget galleries share: cards of the dark editor style and of the white
// dialog style that hold a group of widgets with small state labels under them, and the
// page that owns the parameter writer the bound widgets report to (so the pages work when
// shown with vgk_snapshot --show).

#include "processor/Vgk2AudioProcessor.h"
#include "tools/snapshot/GalleryKit.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "widgets/ParameterForwarder.h"
#include "widgets/UiFonts.h"

namespace vgk::snapshot::widgets
{

/** A raised card: graphite for the editor's widgets, white for the dialogs' widgets. It
    paints the state labels it is given in its own contrast, under its children. */
class Card : public juce::Component
{
public:
    explicit Card (bool darkCard) : dark (darkCard) {}

    /** A small state label, centred in its area. */
    void label (juce::Rectangle<int> area, const juce::String& text) { labels.push_back ({ area, text, false }); }

    /** A left-aligned heading of a group of widgets. */
    void heading (juce::Point<int> at, const juce::String& text) { labels.push_back ({ { at.x, at.y, 440, 14 }, text, true }); }

    /** Adds a child at the bounds (card coordinates) with a state label under it. */
    template <typename T>
    T& add (std::unique_ptr<T> child, juce::Rectangle<int> bounds, const juce::String& state = {}, juce::LookAndFeel* look = nullptr)
    {
        auto& c = *child;
        c.setBounds (bounds);
        if (look != nullptr)
            c.setLookAndFeel (look);
        addAndMakeVisible (c);
        if (state.isNotEmpty())
            label ({ bounds.getCentreX() - 50, bounds.getBottom() + 4, 100, 14 }, state);
        owned.push_back (std::move (child));
        return c;
    }

    ~Card() override
    {
        for (auto& c : owned)
            c->setLookAndFeel (nullptr);
        owned.clear();
    }

    void paint (juce::Graphics& g) override
    {
        // The ground (a blurred shadow and the fill) is drawn once per size and scale, as an
        // editor draws its page background once: a paint then costs what the widgets cost.
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (ground.isNull() || groundScale != scale || ground.getWidth() != juce::roundToInt ((float) getWidth() * scale)
            || ground.getHeight() != juce::roundToInt ((float) getHeight() * scale))
        {
            groundScale = scale;
            ground = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) getWidth() * scale), juce::roundToInt ((float) getHeight() * scale), true);
            juce::Graphics gg (ground);
            gg.addTransform (juce::AffineTransform::scale (scale));
            paintGround (gg);
        }
        g.drawImage (ground, getLocalBounds().toFloat());

        for (const auto& l : labels)
        {
            g.setFont (getTextFont().withHeight (l.heading ? 12.0f : 11.0f));
            g.setColour (l.heading ? (dark ? juce::Colour (0xffb4b7bc) : juce::Colour (0xff55585d))
                                   : (dark ? juce::Colour (0xff8d9096) : juce::Colour (0xff7a7d82)));
            g.drawText (l.text, l.area, l.heading ? juce::Justification::topLeft : juce::Justification::centredTop, true);
        }
    }

    const bool dark;

private:
    void paintGround (juce::Graphics& g) const
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        juce::Path shape;
        shape.addRoundedRectangle (area, 6.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (dark ? 0.5f : 0.18f), 8, { 0, 2 }).drawForPath (g, shape);
        if (dark)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff303236), 0, area.getY(), juce::Colour (0xff24262a), 0, area.getBottom(), false));
            g.fillPath (shape);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillRect (area.getX() + 6.0f, area.getY(), area.getWidth() - 12.0f, 1.0f);
        }
        else
        {
            g.setColour (juce::Colours::white);
            g.fillPath (shape);
            g.setColour (juce::Colour (0xffdadbdd));
            g.strokePath (shape, juce::PathStrokeType (1.0f));
        }
    }

    juce::Image ground;
    float groundScale = 0.0f;

    struct Label
    {
        juce::Rectangle<int> area;
        juce::String text;
        bool heading;
    };
    std::vector<Label> labels;
    std::vector<std::unique_ptr<juce::Component>> owned;
};

/** A gallery page whose bound widgets write their parameters through the instrument. */
class BoundPage : public GalleryPage
{
public:
    BoundPage (Ground pageGround, SnapshotContext& context)
        : GalleryPage (pageGround),
          processor (context.getProcessor()),
          list (processor.getParameterList()),
          forwarder (processor, list)
    {
    }

    /** A card at the bounds with a caption above it on the page. */
    Card& card (juce::Rectangle<int> bounds, bool dark, const juce::String& caption)
    {
        addCaption ({ bounds.getX() + 2, bounds.getY() - 18, bounds.getWidth(), 16 }, caption);
        return place (std::make_unique<Card> (dark), bounds);
    }

    Vgk2AudioProcessor& processor;
    VQGParameterList& list;
    ParameterForwarder forwarder;
};

const juce::Button::ButtonState buttonStates[] = { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown };
const char* const buttonStateNames[] = { "normal", "hover", "pressed" };

} // namespace vgk::snapshot::widgets
