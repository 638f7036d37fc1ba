// Snapshot subjects of the widgets that show things: labels, the small widgets (meters,
// drag points, stars, strings, spinner, viewport, keyboard frame, corner resizer), the
// envelope editors bound to parameters 223..232 and the MIDI-learn window.

#include "WidgetGalleryKit.h"

#include "engine/VTMidiKeyboardState.h"
#include "resources/VGKResources.h"
#include "widgets/CornerResizer.h"
#include "widgets/FXLabel.h"
#include "widgets/FXMeter.h"
#include "widgets/FXRoundPoint.h"
#include "widgets/FxPointSkin.h"
#include "widgets/ImageLoading.h"
#include "widgets/VTAutomationWindowV1.h"
#include "widgets/VTEnvelopeCurve.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTMidiKeyboardComponentV1.h"
#include "widgets/VTSpinner.h"
#include "widgets/VTStarsV4.h"
#include "widgets/VTString.h"
#include "widgets/VTViewport.h"

namespace vgk::snapshot::widgets
{
namespace
{

using namespace vgk::res;

// Builds a pointer move without a button, modifier key, click or drag. The component is both
// receiver and originator, so the position is in its own coordinates. envelopesGallery passes the
// event straight to mouseMove, so a hover state needs neither a real pointer nor a window on
// screen.
juce::MouseEvent moveTo (juce::Component& c, juce::Point<float> position)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0, 0, 0, 0, 0, &c, &c,
                             juce::Time(), position, juce::Time(), 0, false);
}

//==============================================================================
std::unique_ptr<juce::Component> labelsGallery (SnapshotContext& context)
{
    // BoundPage keeps the processor and its parameter list by reference, so the returned page must
    // not outlive the processor behind the context.
    auto page = std::make_unique<BoundPage> (GalleryPage::Ground::dark, context);
    page->setSize (1000, 430);

    auto& dark = page->card ({ 20, 30, 470, 370 }, true, "Effect editors: value labels, read-only texts, round drag points");
    const char* values[] = { "-12.5 dB", "250 ms", "4:1" };
    for (int i = 0; i < 3; ++i)
    {
        // The step of 100 equals the width of the state label that Card::add centres under a
        // child, so neighbouring texts touch but never overlap: the first spans x 14 to 114, the
        // second 114 to 214.
        auto& label = dark.add (std::make_unique<FXLabel> (nullptr, -1, "value", false), { 24 + i * 100, 30, 80, 22 }, i == 2 ? "typing" : "value");
        label.setText (values[i], juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
        label.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
        // The first flag lets a single click open the editor. The others switch off double-click
        // editing and keep the typed text when focus is lost.
        label.setEditable (true, false, false);
        // The editor is opened last because juce::Label::setText closes an open editor, and
        // because the editor starts from the text and colours the label has at that moment.
        if (i == 2)
            label.showEditor();
    }

    dark.heading ({ 24, 90 }, "ReadonlyLabelAccessible (left) and VTSimpleLabel");
    const std::pair<const char*, juce::String> texts[] = { { "Gain", "3 dB" }, { "Title", juce::translate ("CPC") }, { "Key", "C#m" } };
    for (int i = 0; i < 3; ++i)
    {
        auto& text = dark.add (std::make_unique<ReadonlyLabelAccessible> (getTextFont(), 0xffdcdcdc, juce::Justification::centredLeft),
                               { 24, 112 + i * 24, 260, 20 });
        text.setText (texts[i].first, texts[i].second);
    }

    auto& simple = dark.add (std::make_unique<VTSimpleLabel> ("tempo", "Tempo 120"), { 300, 112, 140, 20 });
    simple.setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
    simple.setFont (getTextFont());

    dark.heading ({ 24, 210 }, "FXRoundPoint: at rest and highlighted, nine shades of one accent");
    const auto& points = getFxPointImages();
    // Each image fills one column, at rest above and highlighted below. With nine images the last
    // column starts at 24 + 8 * 44 = 376 and ends at 395, inside the card's 470.
    for (int i = 0; i < (int) points.size(); ++i)
        for (int h = 0; h < 2; ++h)
            dark.add (std::make_unique<FXRoundPoint> (points[(size_t) i]), { 24 + i * 44, 236 + h * 36, 19, 19 }).setHighlighted (h == 1);

    auto& white = page->card ({ 510, 30, 470, 370 }, false, "Dialog labels (white look): filled and outlined, at rest and typing");
    // This shared look goes to the labels through Card::add. The card's destructor sets each
    // child's look back to null, so nothing here has to detach it.
    auto& look = VTLookAndFeelWhite::getInstance();
    const char* states[] = { "filled", "filled, typing", "outlined", "outlined, typing" };
    for (int i = 0; i < 4; ++i)
    {
        // The index picks both position and state: i / 2 is the row (filled, then outlined) and i
        // % 2 the column (at rest, then typing). For i = 3 that gives an outlined label at x 244,
        // y 100 with its editor open.
        auto& label = white.add (std::make_unique<FXLabelWhite> (nullptr, nullptr, -1, i < 2), { 24 + (i % 2) * 220, 30 + (i / 2) * 70, 200, 26 }, states[i], &look);
        label.setText (i % 2 == 0 ? juce::String ("Campfire Ballad") : juce::translate ("Replace"), juce::dontSendNotification);
        label.setEditable (true, false, false);
        if (i % 2 == 1)
            label.showEditor();
    }
    white.heading ({ 24, 190 }, "ReadonlyLabelAccessible in the dialogs");
    auto& dialogText = white.add (std::make_unique<ReadonlyLabelAccessible> (getTextFont(), 0xff3c3c3c, juce::Justification::centredLeft),
                                  { 24, 212, 420, 20 });
    dialogText.setText ("Message", juce::translate ("FileAlreadyExisted"));
    return page;
}

//==============================================================================
/** A lit meter bar at twice its size: the accent at the top fading to a deep blue. */
juce::Image meterArt (int width, int height)
{
    // The image starts out cleared, so the gaps between the segments stay transparent and show
    // whatever the meter is drawn over.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7fdcff), 0, 0, juce::Colour (0xff006088), 0, (float) height, false));
    // A period of 6 is 4 filled rows and 2 empty ones. At the height of 240 used below this makes
    // 40 segments, the last at rows 234 to 237.
    for (int y = 0; y < height; y += 6)
        g.fillRect (0, y, width, 4); // segments with dark gaps
    return image;
}

/** The drag points of the editors as their skins draw them. */
class PointSkins : public juce::Component
{
public:
    // The images become skins once, here, so that a repaint only draws.
    PointSkins (std::vector<juce::Image> images) : skins()
    {
        for (const auto& image : images)
            skins.push_back (FxPointSkin::fromImage (image));
    }

    void paint (juce::Graphics& g) override
    {
        for (size_t i = 0; i < skins.size(); ++i)
            for (int h = 0; h < 2; ++h)
            {
                // A copy is highlighted, not the stored skin, so painting leaves the members
                // unchanged and the resting row comes out right on the next paint.
                auto skin = skins[i];
                skin.highlighted = h == 1;
                // The spacing comes from the skin's own size, so columns are evenly spaced only
                // while all images in the strip have the same size.
                skin.draw (g, { (int) i * (skin.size + 14), h * (skin.size + 10) });
            }
    }

private:
    std::vector<FxPointSkin> skins;
};

/** Squares and their numbers: something to scroll. */
class GridContent : public VTViewPortContentComponent
{
public:
    void paint (juce::Graphics& g) override
    {
        for (int y = 0; y < getHeight(); y += 40)
            for (int x = 0; x < getWidth(); x += 40)
            {
                // Adding the cell's column and row gives a chessboard: cell 1,0 has sum 1 and is
                // dark, cell 1,1 has sum 2 and is light. The numbers make a scroll offset
                // readable: at 120, 80 the top left cell is 3,2.
                g.setColour (((x + y) / 40) % 2 == 0 ? juce::Colour (0xff34363b) : juce::Colour (0xff2a2c30));
                g.fillRect (x, y, 40, 40);
                g.setColour (juce::Colour (0xff8d9096));
                g.setFont (getTextFont().withHeight (10.0f));
                g.drawText (juce::String (x / 40) + "," + juce::String (y / 40), x, y, 40, 40, juce::Justification::centred);
            }
    }
};

class ScrollingView : public juce::Component
{
public:
    // The viewport receives pointers to the content and to both bars, which are its siblings here
    // and not its children. This class therefore adds them, lays them out and connects them
    // itself.
    ScrollingView() : viewport (&content, &horizontal, &vertical)
    {
        content.setSize (800, 400);
        addAndMakeVisible (viewport);
        addAndMakeVisible (horizontal);
        addAndMakeVisible (vertical);
        horizontal.addListener (&viewport);
        vertical.addListener (&viewport);
        horizontal.setLookAndFeel (&VTLookAndFeelV1::getInstance());
        vertical.setLookAndFeel (&VTLookAndFeelV1::getInstance());
    }

    ~ScrollingView() override
    {
        // The viewport is declared last and so destroyed first. It must leave the bars' listener
        // lists while all three objects still exist.
        horizontal.removeListener (&viewport);
        vertical.removeListener (&viewport);
        horizontal.setLookAndFeel (nullptr);
        vertical.setLookAndFeel (nullptr);
    }

    void resized() override
    {
        // The right and bottom 15 pixels belong to the bars, and the corner where they meet stays
        // empty. In the gallery's 360 by 110 the viewport gets 345 by 95.
        viewport.setBounds (0, 0, getWidth() - 15, getHeight() - 15);
        horizontal.setBounds (0, getHeight() - 15, getWidth() - 15, 15);
        vertical.setBounds (getWidth() - 15, 0, 15, getHeight() - 15);
        // The limits come before the current range because a juce::ScrollBar clamps its range to
        // them. Here 120 + 345 = 465 fits in 800 and 80 + 95 = 175 fits in 400, so neither offset
        // is moved.
        horizontal.setRangeLimits (0, content.getWidth());
        vertical.setRangeLimits (0, content.getHeight());
        horizontal.setCurrentRange (120, viewport.getWidth(), juce::dontSendNotification);
        vertical.setCurrentRange (80, viewport.getHeight(), juce::dontSendNotification);
        // The bars were set without notification, so the content is moved to the same offsets by
        // hand. The two pairs of numbers must match, and each resize returns the view to them.
        content.setViewPositionX (120);
        content.setViewPositionY (80);
    }

private:
    // The order of these members matters: the viewport holds pointers to the three above it, so
    // they have to be constructed before it and destroyed after it.
    GridContent content;
    juce::ScrollBar horizontal { false }, vertical { true };
    VTViewport viewport;
};

/** The gallery's keyboard in place of the editor's skinned one. */
class PlainKeyboard : public SkinnableMidiKeyboard
{
public:
    explicit PlainKeyboard (VTMidiKeyboardState& keyboardState) : SkinnableMidiKeyboard (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
    {
        // Key width and range are set before the size, which is computed from them. Notes 21 to
        // 108 are 88 keys, 52 of them white, so 20 pixels each make 1040, wider than the 900-pixel
        // frame in smallGallery.
        setKeyWidth (20.0f);
        setAvailableRange (21, 108);
        setScrollButtonsVisible (false);
        setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xff00b0ec));
        setSize ((int) getTotalKeyboardWidth(), 102);
    }
    void loadSkinImages() override {}

    // The frame numbers the octaves under the keys; names on the keys would say it twice.
    juce::String getWhiteNoteText (int) override { return {}; }
};

std::unique_ptr<juce::Component> smallGallery (SnapshotContext& context)
{
    auto page = std::make_unique<BoundPage> (GalleryPage::Ground::dark, context);
    page->setSize (1000, 910);

    // Meters, points, stars.
    auto& meters = page->card ({ 20, 30, 300, 200 }, true, "Meters: from the bottom, and gain reduction from the top");
    // The values run from the bottom of the -60 to 0 range to 2 dB above its top, so both ends and
    // an overshoot are on show.
    const float levels[] = { -60.0f, -42.0f, -18.0f, -6.0f, 2.0f };
    const auto art = meterArt (16, 240);
    for (int i = 0; i < 5; ++i)
    {
        auto& meter = meters.add (std::make_unique<FXMeter> (art, levels[i], -60.0f, 0.0f), { 20 + i * 40, 24, 26, 120 },
                                  juce::String ((int) levels[i]) + " dB");
        // The right channel sits 9 dB under the left, which makes the two bars distinguishable.
        // The first meter gets -60 and -69, the second value lying below the range.
        meter.rightLevel = levels[i] - 9.0f;
    }
    auto& reduction = meters.add (std::make_unique<FXMeter> (art, -6.0f, -30.0f, 0.0f), { 240, 24, 26, 120 }, "GR -6");
    reduction.fromBottom = false;

    auto& points = page->card ({ 340, 30, 640, 200 }, true, "Drag-point skins of the effect editors, at rest and highlighted");
    points.add (std::make_unique<PointSkins> (getFxPointImages()), { 24, 26, 600, 60 });
    std::vector<juce::Image> whitePoints;
    // Only the first pair spells out its type; the braces after it take theirs from that one, so
    // it has to stay first or pass the type on.
    for (const auto& [data, size] : { std::pair<const char*, int> { WhitePoint01_png, WhitePoint01_pngSize },
                                       { WhitePoint02_png, WhitePoint02_pngSize }, { WhitePoint03_png, WhitePoint03_pngSize },
                                       { WhitePoint04_png, WhitePoint04_pngSize }, { WhitePoint05_png, WhitePoint05_pngSize } })
        whitePoints.push_back (loadEmbeddedImage (data, size));
    // A white card nested in the dark one gives these points the ground of the dialogs. The
    // reference stays valid as more children are added, because the outer card owns each child
    // through a pointer.
    auto& whiteStrip = points.add (std::make_unique<Card> (false), { 24, 100, 300, 76 });
    whiteStrip.add (std::make_unique<PointSkins> (whitePoints), { 16, 14, 200, 50 });
    whiteStrip.heading ({ 170, 30 }, "envelope points");

    auto& stars = points.add (std::make_unique<Card> (false), { 340, 100, 276, 76 });
    // Ratings 0 to 5 fill two rows of three: r = 4 lands in column 1, row 1, at x 98, y 40.
    for (int r = 0; r <= 5; ++r)
        stars.add (std::make_unique<VTStarsV4> (nullptr), { 12 + (r % 3) * 86, 10 + (r / 3) * 30, 75, 26 }).setRating (r);

    // Strings on a fingerboard.
    auto& board = page->card ({ 20, 260, 960, 230 }, true, "Strings: five at rest, one sounding (its two swings)");
    struct Fingerboard : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b2a22), 0, 0, juce::Colour (0xff241812), 0, (float) getHeight(), false));
            g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
            g.setColour (juce::Colour (0xffb9bec6).withAlpha (0.6f));
            // The frets move closer together to the right because the step shrinks with x: 40,
            // 149, 255, 357, with gaps of 109, 106 and 102. The step must stay above zero for the
            // loop to end; it reaches zero at x = 3300, far beyond the 900 used here.
            for (int x = 40; x < getWidth(); x += 110 - x / 30)
                g.fillRect (x, 0, 3, getHeight());
        }
    };
    board.add (std::make_unique<Fingerboard>(), { 30, 20, 900, 190 });
    const std::pair<const char*, int> strings[] = { { VGKStr06_png, VGKStr06_pngSize }, { VGKStr05_png, VGKStr05_pngSize },
                                                    { VGKStr04_png, VGKStr04_pngSize }, { VGKStr03_png, VGKStr03_pngSize },
                                                    { VGKStr02_png, VGKStr02_pngSize }, { VGKStr01_png, VGKStr01_pngSize } };
    // Tops, heights and images are matched by index, from the top string down, so a change to one
    // list has to be made in all three.
    const int stringTops[] = { 24, 52, 80, 110, 136, 162 };
    const int heights[] = { 24, 21, 18, 14, 18, 22 };
    for (int i = 0; i < 6; ++i)
    {
        auto& string = board.add (std::make_unique<VTString> (strings[i].first, strings[i].second), { 30, stringTops[i], 899, heights[i] });
        if (i == 2)
        {
            string.setVibrating (true);
            // The callback is run by hand so that one tick has already happened when the page is
            // returned, without waiting for a message loop to fire a timer.
            string.timerCallback();
        }
    }

    // Spinner, viewport, resizer.
    auto& busy = page->card ({ 20, 520, 300, 150 }, true, "Loading spinner: bars and dots");
    for (int i = 0; i < 2; ++i)
    {
        auto& spinner = busy.add (std::make_unique<VTSpinner> (i), { 40 + i * 130, 30, 50, 50 }, i == 0 ? "bars" : "dots");
        spinner.setVisible (true);
    }

    auto& view = page->card ({ 340, 520, 400, 150 }, true, "Viewport with outside scroll bars, scrolled");
    view.add (std::make_unique<ScrollingView>(), { 20, 20, 360, 110 });

    auto& corner = page->card ({ 760, 520, 220, 150 }, true, "Corner resizer");
    struct EditorCorner : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            paintGraphite (g, getLocalBounds());
            g.setColour (juce::Colour (0xff3a3c41));
            g.drawRect (getLocalBounds());
        }
    };
    auto& resizerTarget = corner.add (std::make_unique<EditorCorner>(), { 20, 20, 180, 110 });
    // The resizer is a sibling added after its target, so it lies on top. Its far corner, 174 + 26
    // = 200 and 104 + 26 = 130, meets the target's: 20 + 180 and 20 + 110.
    corner.add (std::make_unique<CornerResizer> (&resizerTarget, nullptr), { 174, 104, 26, 26 });

    // The keyboard frame with a plain keyboard.
    auto& keys = page->card ({ 20, 700, 960, 190 }, true, "On-screen keyboard frame: octave numbers under the C keys, horizontal bar");
    auto& state = *page->processor.getKeyboardState(); // the product's processor always has one
    // The frame obtains its keyboard from the factory passed as the last argument, which is how
    // the plain keyboard gets in; the factory ignores its second parameter.
    auto& frame = keys.add (std::make_unique<VTMidiKeyboardComponentV1> (state, &page->list.kbSkin,
                                                                         [] (VTMidiKeyboardState& s, int*) { return std::make_unique<PlainKeyboard> (s); }),
                            { 30, 30, 900, 133 });
    frame.reloadSkin();
    return page;
}

//==============================================================================
std::unique_ptr<juce::Component> envelopesGallery (SnapshotContext& context)
{
    auto page = std::make_unique<BoundPage> (GalleryPage::Ground::light, context);
    page->setSize (1000, 520);
    auto& look = VTLookAndFeelWhite::getInstance();

    // Values that show every segment of the shapes.
    const std::pair<int, float> shown[] = { { 223, 20.0f }, { 224, 60.0f }, { 225, 900.0f }, { 226, -9.0f }, { 227, 1500.0f },
                                            { 229, 120.0f }, { 230, 200.0f }, { 231, 900.0f }, { 232, 40.0f } };
    // The values are written before either editor is constructed, so both are built on the shapes
    // meant to be shown.
    for (const auto& [index, value] : shown)
        page->list.setParameterFromSource (index, value, nullptr);

    auto& sample = page->card ({ 20, 30, 960, 220 }, false, "Sample envelope (parameters 223..227): attack point selected");
    auto& adsr = sample.add (std::make_unique<VTADSRCurve> (&page->processor, page->list, 223, 227), { 24, 24, 515, 125 }, {}, &look);
    // Points are numbered in the order of the heading below, from zero: start is 0 and attack is
    // 1.
    const auto attack = adsr.getPoint (1);
    // The vertical coordinate is flipped, since the point's y counts up from a base line at 106
    // and the mouse's counts down; x is shifted by 6. A point at 50, 80 is hovered at 56, 26.
    adsr.mouseMove (moveTo (adsr, { attack.x + 6.0f, 106.0f - attack.y }));
    sample.heading ({ 580, 40 }, "start, attack, decay, sustain (dB), release");
    sample.heading ({ 580, 60 }, "drag the points; Ctrl-click resets; right-click: MIDI learn");

    auto& modulation = page->card ({ 20, 280, 960, 220 }, false, "Modulation-wheel envelope (parameters 228..232): sustain selected");
    auto& ahds = modulation.add (std::make_unique<VTAHDSCurve> (&page->processor, page->list, 228, 232), { 24, 24, 515, 125 }, {}, &look);
    // This editor has a hold stage as well, which puts sustain at index 4.
    const auto sustain = ahds.getPoint (4);
    ahds.mouseMove (moveTo (ahds, { sustain.x + 6.0f, 106.0f - sustain.y }));
    modulation.heading ({ 580, 40 }, "start, attack, hold, decay, sustain (%)");
    return page;
}

//==============================================================================
/** The MIDI-learn window's content for the master volume, with the factory assignments. */
class MidiLearnSubject : public juce::Component
{
public:
    explicit MidiLearnSubject (VQGParameterList& list) : control (list), content (control, nullptr)
    {
        addAndMakeVisible (content);
        // The content has its size by the time its constructor returns, and the subject wraps it
        // exactly.
        setSize (content.getWidth(), content.getHeight());
    }

private:
    struct Control : VTAutomationControl
    {
        explicit Control (VQGParameterList& parameters) : VTAutomationControl (&parameters, 2) {}
        // Nothing outside the content displays the parameter here, so a change needs no reaction.
        void parameterChanged() override {}
    };

    // The content is constructed from the control, so the control has to be declared first.
    Control control;
    VTAutomationContentV1 content;
};

// These are namespace-scope objects, so their constructors run during static initialisation, with
// the gallery functions passed along as builders. The width and height repeat the setSize call of
// the builder, and both places have to change together.
const SubjectRegistration labels ("gallery/labels", 1000, 430, labelsGallery,
                                  "value labels, read-only and spoken labels, round drag points, white dialog labels");
const SubjectRegistration small ("gallery/small", 1000, 910, smallGallery,
                                 "meters, drag points, stars, strings, spinner, viewport, corner resizer, keyboard frame");
const SubjectRegistration envelopes ("gallery/envelopes", 1000, 520, envelopesGallery,
                                     "the two envelope editors bound to parameters 223..232");
// This subject is built from the parameter list alone, without a BoundPage, so no
// ParameterForwarder is created for it here.
const SubjectRegistration midiLearn ("window/midiLearn", 460, 600,
                                     [] (SnapshotContext& context) { return std::make_unique<MidiLearnSubject> (context.getProcessor().getParameterList()); },
                                     "the MIDI-learn window with the factory assignments");

} // namespace
} // namespace vgk::snapshot::widgets
