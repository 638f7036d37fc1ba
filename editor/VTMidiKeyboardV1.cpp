/*
 * Draws a piano keyboard from skin images and supplies the tooltip for the key under the mouse.
 * Loading a skin fills tables of white and black key images by colour code and sets the key
 * proportions and the component's size from them. Painting then picks an image by the key's
 * current colour, its shape and whether it is held. The skin number is read through a pointer at
 * each use, but the images change only in loadSkinImages(), so a new number needs that call.
 */
#include "editor/VTMidiKeyboardV1.h"

#include "engine/GuitarArticulations.h"
#include "engine/VTMidiKeyboardState.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace
{
// Left edges of the twelve notes in an octave, for white keys 20 wide; seven of those make the
// step of 140 in getKeyPosition(). In the second table the black keys lie one further right.
constexpr int keyPositionsA[12] = { 0, 11, 20, 35, 40, 60, 71, 80, 93, 100, 115, 120 };
constexpr int keyPositionsB[12] = { 0, 12, 20, 36, 40, 60, 72, 80, 94, 100, 116, 120 };
// The position is the colour code and the word is part of the resource name, so the order matters.
constexpr const char* colourWords[VTMidiKeyboardV1::numCodes] = { "Blue", "White", "Yellow", "Green", "Red", "Black" };

juce::Image namedImage (const juce::String& name)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? loadEmbeddedImage (data, size) : juce::Image();
}
} // namespace

VTMidiKeyboardV1::VTMidiKeyboardV1 (VTMidiKeyboardState& state, int* skinIndex)
    : SkinnableMidiKeyboard (state, horizontalKeyboard), keyboardState (&state), skin (skinIndex)
{
    setKeyWidth (20.0f);
    setScrollButtonsVisible (false);
    setAvailableRange (juce::jlimit (0, 127, VTMidiKeyboardState::lowestKey), juce::jlimit (0, 127, VTMidiKeyboardState::highestKey));

    setColour (textLabelColourId, juce::Colour (0xff000000));
    // The inherited colours are made transparent so that only the images show.
    const int hidden[] = { whiteNoteColourId, blackNoteColourId, keySeparatorLineColourId, mouseOverKeyOverlayColourId,
                           keyDownOverlayColourId, upDownButtonBackgroundColourId, upDownButtonArrowColourId, shadowColourId };
    for (int id : hidden)
        setColour (id, juce::Colours::transparentBlack);

    loadSkinImages();
    hoveredKeyIndex = -1;
    // Gives the component a size even when no skin was loaded, as loadSkinImages() then returns
    // before applySize().
    setSize ((int) getTotalKeyboardWidth(), 102);
}

int VTMidiKeyboardV1::whiteKeyShape (int note) noexcept
{
    // Zero-based image index by note: 67 % 12 = 7 gives 4, the image W5. The added 12 keeps
    // negative notes inside the table.
    constexpr int shapes[12] = { 0, 0, 1, 0, 2, 0, 0, 4, 0, 5, 0, 2 };
    return shapes[((note % 12) + 12) % 12];
}

void VTMidiKeyboardV1::loadSkinImages()
{
    for (auto& list : whiteKeyImages)
        list.clear();
    for (auto& image : blackKeyImages)
        image = {};

    const int s = skin != nullptr ? *skin : -1;
    if (s < 0 || s > 2)
        return;   // no such skin: nothing to draw, the size stays

    const juce::String prefix = s == 0 ? "KB2" : (s == 1 ? "KB3" : "KB4");
    const int shapes = s == 1 ? 1 : 6;
    for (int code = 0; code < numCodes; ++code)
    {
        // Skin 0 with code 1 and shape 3 loads KB2WhiteW3_png. A missing resource still adds an
        // empty image, so later shapes keep their index.
        for (int shape = 1; shape <= shapes; ++shape)
            whiteKeyImages[(size_t) code].push_back (namedImage (prefix + colourWords[code] + "W" + juce::String (shape) + "_png"));
        blackKeyImages[(size_t) code] = namedImage (prefix + colourWords[code] + juce::String ("B1") + "_png");
    }

    const auto& white = whiteKeyImages[0].front();
    const auto& black = blackKeyImages[0];
    setBlackNoteLengthProportion (white.getHeight() > 0 ? (float) black.getHeight() / (float) white.getHeight() : 0.0f);
    if (s == 0)
        blackWidthProportion = 0.65f;
    else if (s == 1)
        blackWidthProportion = white.getWidth() > 0 ? (float) black.getWidth() / (float) white.getWidth() : 0.0f;
    else
        blackWidthProportion = 0.5555556f;
    setBlackNoteWidthProportion (blackWidthProportion);
    applySize();
}

void VTMidiKeyboardV1::applySize()
{
    const auto& white = whiteKeyImages[0].empty() ? juce::Image() : whiteKeyImages[0].front();
    // An image stacks the normal and pressed states at double size, so a key is a quarter of its
    // height: 408 gives 102.
    setSize ((int) getTotalKeyboardWidth(), white.getHeight() / 4);
}

juce::Range<float> VTMidiKeyboardV1::getKeyPosition (int note, float keyWidth) const
{
    const int octave = note / 12, m = note % 12;
    const bool black = isBlackKey (note);
    const int s = skin != nullptr ? *skin : 0;
    float start = 0.0f, length = 0.0f;
    if (s == 2)
    {
        start = (float) (140 * octave + keyPositionsB[m]);
        length = black ? 10.0f : 20.0f;
    }
    else if (s == 1 && black)
    {
        // A wide black key sits centred on the gap after the white key below it.
        const int imageWidth = blackKeyImages[0].getWidth();
        // A black note has m of at least 1, so m - 1 is valid. For note 61 and an image 26 wide
        // this is 700 + 20 - 7 = 713.
        start = (float) (140 * octave + keyPositionsA[m - 1]) + keyWidth - (float) ((imageWidth / 2 + 1) / 2);
        length = keyWidth * blackWidthProportion;
    }
    else
    {
        // Note 61 in skin 0 starts at 700 + 11 = 711 and is 20 * 0.65 = 13 wide.
        start = (float) (140 * octave + keyPositionsA[m]);
        length = black ? keyWidth * blackWidthProportion : keyWidth;
    }
    return { start, juce::jmax (start + length, start) };
}

void VTMidiKeyboardV1::drawKey (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool black)
{
    const int s = skin != nullptr ? *skin : -1;
    if (s < 0 || s > 2 || whiteKeyImages[0].empty())
        return;   // the tables are empty: nothing to index

    const int code = juce::jlimit (0, numCodes - 1, keyboardState->getKeyColourCode (note));
    // A key with the plain colour keeps its normal picture even while held.
    const bool pressed = isDown && code != VTMidiKeyboardState::plainKey;
    const auto& image = black ? blackKeyImages[(size_t) code]
                              : whiteKeyImages[(size_t) code][(size_t) (s == 1 ? 0 : juce::jmin (whiteKeyShape (note), (int) whiteKeyImages[(size_t) code].size() - 1))];
    // Code 0 sets the size for all colours, so the images of a skin must share one size.
    const auto& reference = black ? blackKeyImages[0] : whiteKeyImages[0].front();
    const int w = reference.getWidth(), h = reference.getHeight() / 2;
    if (image.isNull() || w <= 0 || h <= 0)
        return;

    int x = (int) area.getX(), y = (int) area.getY();
    if (s != 2)
    {
        x = (int) (area.getX() + (area.getWidth() - (float) (w / 2)) / 2.0f);
        if (s == 1 && ! black)
            y += 2;
    }
    // The lower half of the image is the pressed state, so the source starts at h for a held key.
    g.drawImage (image, x, y, w / 2, h / 2, 0, pressed ? h : 0, w, h);
}

void VTMidiKeyboardV1::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool,
                                      juce::Colour, juce::Colour)
{
    drawKey (note, g, area, isDown, false);
}

void VTMidiKeyboardV1::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool, juce::Colour)
{
    drawKey (note, g, area, isDown, true);
}

void VTMidiKeyboardV1::mouseMove (const juce::MouseEvent& e)
{
    SkinnableMidiKeyboard::mouseMove (e);
    const int note = getNoteAndVelocityAtPosition (e.position).note;
    const int index = note - getRangeStart();
    // The index counts from the first available key; -1 means no key, or one past the first 84.
    hoveredKeyIndex = note >= 0 && index >= 0 && index < 84 ? index : -1;
}

juce::String VTMidiKeyboardV1::getTooltip()
{
    if (hoveredKeyIndex < 0)
        return {};
    // Colour mode 1 uses the strum names. The size test below is needed because the index is
    // limited to 84, not to the length of the chosen table.
    const auto& names = keyboardState->getKeyColourMode() == 1 ? KeySwitchNames::strum : KeySwitchNames::normal;
    if (hoveredKeyIndex >= (int) names.size())
        return {};
    const char* id = names[(size_t) hoveredKeyIndex];
    return id != nullptr && *id != 0 ? juce::translate (id) : juce::String();
}
