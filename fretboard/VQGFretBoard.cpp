/*
 * Turns mouse positions on a drawn guitar neck into note events, and paints the neck with its
 * sounding notes. The mouse handlers ask locate for a cell, play posts its start, and held
 * remembers it so that stopHeld can post the matching release. Painting runs separately: the board
 * draws its background, the strings are child components above it, and an overlay on top reads the
 * control module's cells at each paint. The tables use the instrument view's coordinates, so code
 * crossing between them and the board adds or subtracts boardX and boardY.
 */
#include "fretboard/VQGFretBoard.h"

#include "engine/GuitarEvent.h"
#include "control/VQGLocalCtrlModule.h"
#include "fretboard/InstrumentBody.h"
#include "engine/VGLocalPluginController.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

// Each fret's cell is half-open, from its left edge up to but excluding its right edge. Neighbours
// leave a gap for the fret wire: fret 0 ends at 283 and fret 1 starts at 293, so x = 285 belongs
// to no cell.
const std::array<int, VTFretBoardV4::numFrets> VTFretBoardV4::leftEdges {
    261, 293, 348, 397, 443, 486, 527, 566, 603, 638, 671, 702, 731, 758, 783, 806, 828, 849, 869, 888, 906
};
const std::array<int, VTFretBoardV4::numFrets> VTFretBoardV4::rightEdges {
    283, 345, 394, 440, 483, 523, 562, 599, 634, 668, 699, 728, 755, 779, 803, 825, 846, 866, 885, 903, 920
};
// Seven lines enclose six strings: row j lies between lines j and j + 1, and row 0 at the top is
// string 5. The neck widens to the right, from 189..250 at fret 0 to 179..261 at fret 20, so a y
// value means nothing without its fret.
const std::array<std::array<int, VTFretBoardV4::numFrets>, 7> VTFretBoardV4::boundaryLines { {
    { 189, 189, 187, 186, 186, 185, 185, 183, 183, 182, 182, 181, 181, 180, 180, 180, 180, 179, 179, 179, 179 },
    { 198, 198, 197, 197, 197, 196, 196, 195, 195, 194, 194, 194, 194, 193, 193, 193, 193, 193, 193, 192, 192 },
    { 208, 208, 208, 208, 208, 207, 207, 207, 207, 206, 206, 206, 207, 206, 206, 206, 206, 206, 206, 206, 206 },
    { 218, 219, 219, 219, 219, 219, 219, 219, 219, 219, 219, 219, 220, 219, 219, 219, 219, 219, 220, 220, 220 },
    { 229, 230, 230, 231, 231, 231, 231, 231, 232, 232, 232, 232, 233, 233, 233, 233, 233, 233, 234, 234, 234 },
    { 240, 241, 241, 242, 243, 243, 243, 243, 244, 244, 245, 245, 246, 246, 246, 247, 247, 247, 248, 248, 249 },
    { 250, 251, 251, 253, 254, 254, 254, 255, 256, 256, 257, 257, 258, 258, 258, 260, 260, 260, 260, 260, 261 },
} };

namespace
{
// Icon rows: y of string s's icons per fret, row 5 - s.
const std::array<std::array<int, 21>, 6> iconRows { {
    { 195, 194, 194, 193, 192, 192, 191, 191, 190, 190, 189, 189, 189, 188, 188, 188, 187, 187, 187, 187, 186 },
    { 204, 203, 203, 202, 202, 202, 202, 202, 201, 201, 201, 201, 201, 201, 200, 200, 200, 200, 200, 200, 200 },
    { 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213, 213 },
    { 224, 224, 224, 224, 225, 225, 225, 225, 225, 225, 225, 226, 226, 226, 226, 226, 226, 226, 226, 226, 226 },
    { 236, 236, 236, 237, 237, 237, 238, 238, 238, 239, 239, 239, 239, 240, 240, 240, 240, 240, 240, 241, 241 },
    { 246, 246, 247, 248, 248, 249, 249, 250, 250, 250, 251, 251, 252, 252, 253, 253, 253, 253, 254, 254, 254 },
} };

struct StringLine
{
    const char* image;
    int x, y, w, h;
};

// Index k from the lowest string (bottom) to the highest, in the instrument view's units.
const StringLine stringLines[6] = {
    { "VGKStr06_png", 292, 243, 899, 24 }, { "VGKStr05_png", 292, 232, 899, 21 }, { "VGKStr04_png", 292, 220, 899, 18 },
    { "VGKStr03_png", 292, 209, 899, 14 }, { "VGKStr02_png", 292, 195, 899, 18 }, { "VGKStr01_png", 292, 181, 899, 22 },
};

struct IconRange
{
    int low, high;
    const char* name;
};

// Both ends of a range are inclusive and the ranges do not overlap, so an id matches at most one.
// The index here is also the index into the board's icons array, so the two must keep the same
// length and order.
const IconRange iconRanges[11] = {
    { 15, 20, "ArticulationHO_png" },   { 21, 26, "ArticulationPO_png" },  { 27, 32, "ArticulationPop_png" },
    { 48, 53, "ArticulationSliD_png" }, { 54, 59, "ArticulationSG_png" },  { 61, 66, "ArticulationSliOD_png" },
    { 67, 72, "ArticulationSliU_png" }, { 75, 80, "ArticulationNH_png" },  { 81, 86, "ArticulationPM_png" },
    { 87, 92, "ArticulationSliIB_png" }, { 98, 103, "ArticulationSus_png" },
};

juce::Image namedImage (const char* name)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource (name, size);
    // A missing resource gives an invalid image, which callers test with isValid.
    return data != nullptr ? loadEmbeddedImage (data, size) : juce::Image();
}

/** The light strokes of an icon (its light-grey line marks, or the white mark on a lit disc)
    as a mask: alpha rises with the pixel's lightness, so a disc in the accent drops out and
    only the mark is left to draw dark over the played-note oval. */
juce::Image lightStrokes (const juce::Image& icon)
{
    if (! icon.isValid())
        return {};
    juce::Image mask (juce::Image::SingleChannel, icon.getWidth(), icon.getHeight(), true);
    const juce::Image::BitmapData src (icon, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (mask, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < icon.getHeight(); ++y)
        for (int x = 0; x < icon.getWidth(); ++x)
        {
            const auto c = src.getPixelColour (x, y);
            const float lightness = (0.299f * c.getFloatRed() + 0.587f * c.getFloatGreen() + 0.114f * c.getFloatBlue());
            // A ramp instead of a hard threshold keeps the strokes' edges smooth: lightness 0.7 or
            // less gives 0, 0.76 gives a half, and 0.82 or more gives 1.
            const float weight = juce::jlimit (0.0f, 1.0f, (lightness - 0.7f) / 0.12f);
            dst.setPixelColour (x, y, juce::Colours::white.withAlpha (c.getFloatAlpha() * weight));
        }
    return mask;
}
} // namespace

//==============================================================================
VTFretBoardV4::VTFretBoardV4 (VGLocalPluginController* pluginController, int capo, std::function<int()> logic)
    : capoFret (capo), capoLogic (std::move (logic)), controller (pluginController)
{
}

// The fret is found first because the string boundaries depend on it. Example: (50, 70) becomes
// (297, 198), which is fret 1, and 198 lies in row 1 there, so the string is 4. A point in a fret
// gap returns -1 for both; one above or below the strings keeps its fret with string -1, so
// callers must test both.
VTFretBoardV4::Cell VTFretBoardV4::locate (int x, int y) noexcept
{
    x += boardX;
    y += boardY;
    Cell cell;
    for (int i = 0; i < numFrets; ++i)
    {
        if (leftEdges[(size_t) i] <= x && x < rightEdges[(size_t) i])
        {
            cell.fret = i;
            break;
        }
    }
    if (cell.fret < 0)
        return cell;
    for (int j = 0; j < 6; ++j)
    {
        if (boundaryLines[(size_t) j][(size_t) cell.fret] <= y && y < boundaryLines[(size_t) j + 1][(size_t) cell.fret])
        {
            cell.string = 5 - j;
            break;
        }
    }
    return cell;
}

bool VTFretBoardV4::hitTest (int x, int y)
{
    x += boardX;
    y += boardY;
    // A plain rectangle using the last fret, where the neck is widest. It also accepts fret gaps
    // and the corners beside the narrower end, where locate finds no complete cell.
    return x >= leftEdges[0] && x <= rightEdges[20] && y >= boundaryLines[0][20] && y <= boundaryLines[6][20];
}

void VTFretBoardV4::play (const Cell& cell)
{
    if (controller == nullptr)
        return;
    GuitarEvent event;
    event.type = GuitarEvent::noteStart;
    event.string = cell.string;
    // Frets are sent relative to the capo: cell 5 with the capo at 2 plays fret 3. The mouse
    // handlers reject cells below the capo first, so this does not go negative.
    event.fret = cell.fret - capoFret;
    event.velocity = 80;
    event.articulation = -1;
    controller->postGuitarEvent (event);
}

// Clearing held makes a second call do nothing, so a mouse-up followed by an exit posts one
// release. It is cleared even without a controller.
void VTFretBoardV4::stopHeld()
{
    if (held.fret < 0)
        return;
    if (controller != nullptr && held.string >= 0)
    {
        GuitarEvent event;
        event.type = GuitarEvent::release;
        event.string = held.string;
        event.fret = held.fret - capoFret;
        event.velocity = 80;
        controller->postGuitarEvent (event);
    }
    held = {};
}

void VTFretBoardV4::mouseDown (const juce::MouseEvent& e)
{
    const auto cell = locate (e.x, e.y);
    // Only a note that was started is held: a press below the capo plays and stops nothing.
    if (cell.string < 0 || cell.fret < 0 || cell.fret < capoFret)
        return;
    held = cell;
    play (cell);
    // Listeners hear about presses only; a drag into another cell plays it without a message.
    sendActionMessage (juce::String (cell.string) + ":" + juce::String (cell.fret - capoFret));
}

void VTFretBoardV4::mouseDrag (const juce::MouseEvent& e)
{
    const auto cell = locate (e.x, e.y);
    // Comparing with held stops each small movement inside a cell from striking the note again.
    // Over a gap or below the capo the old note keeps sounding. A drag that began on an unplayable
    // spot can still start a note here.
    if (cell.fret < 0 || cell.string < 0 || cell == held || cell.fret < capoFret)
        return;
    // The order matters: stopHeld releases whatever held contains and then empties it, so the new
    // cell may be stored only afterwards.
    stopHeld();
    play (cell);
    held = cell;
}

void VTFretBoardV4::mouseUp (const juce::MouseEvent&)
{
    stopHeld();
}

void VTFretBoardV4::mouseExit (const juce::MouseEvent&)
{
    stopHeld();
}

void VTFretBoardV4::setCapo (int fret)
{
    capoFret = fret;
    repaint();
}

//==============================================================================
VQGFretBoard::VQGFretBoard (juce::Image backgroundImage, VGLocalPluginController* pluginController, const VQGLocalCtrlModule* ctrl,
                            int capo, std::function<int()> logic, NoteLabel* label)
    : VTFretBoardV4 (pluginController, capo, std::move (logic)), background (std::move (backgroundImage)), module (ctrl), noteLabel (label)
{
    harmonicChart = namedImage ("VGKNH01_png");
    capoImage = namedImage ("CapoGuitar_png");
    // The masks are computed once here because the per-pixel work would be too slow to repeat in
    // every paint.
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i] = lightStrokes (namedImage (iconRanges[i].name));

    // The strings are added in table order, so element k belongs to stringLines[k]; resized
    // depends on this.
    for (const auto& line : stringLines)
    {
        int size = 0;
        const char* data = vgk::res::getNamedResource (line.image, size);
        addAndMakeVisible (strings.emplaceBack (data, size));
    }
    // Added after the strings so that it lies above them, and made transparent to clicks so that
    // they reach the board beneath.
    auto* over = overlay.emplace (*this);
    over->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (over);
    // An opaque component must fill its whole area. Without a background the board cannot promise
    // that, so the parent is left to show through.
    setOpaque (background.isValid());
}

VQGFretBoard::~VQGFretBoard()
{
    // The overlay paints through a reference to this board, so it goes before the things it reads.
    overlay.reset();
    strings.destroyAll();
}

const char* VQGFretBoard::iconNameFor (int id) noexcept
{
    for (const auto& r : iconRanges)
        if (id >= r.low && id <= r.high)
            return r.name;
    return nullptr;
}

// Clamping the hand first keeps a bad position from shifting the window. Examples: hand 12 with
// logic 0 gives 24, cut to 20; with logic 1 it gives 16; hand -3 with logic 1 gives 4.
int VQGFretBoard::windowEndFret (int handFret, int logic) noexcept
{
    const int width = logic != 0 ? 4 : 12;
    return juce::jlimit (0, numFrets - 1, juce::jlimit (0, numFrets - 1, handFret) + width);
}

// Example for string 5 at fret 0: the row below is 204 - 195 = 9 away, so the height is 9; the
// centre is x = 283 - 6 - 247 = 30 and y = 195 - 128 = 67. At fret 20 the gap is 14 and the height
// stops at 13. Out-of-range arguments are clamped to the nearest cell.
juce::Rectangle<float> VQGFretBoard::markBounds (int string, int fret) noexcept
{
    string = juce::jlimit (0, numStrings - 1, string);
    fret = juce::jlimit (0, numFrets - 1, fret);
    const auto f = (size_t) fret;
    const int row = 5 - string;
    // As tall as the narrower gap to the neighbouring strings' rows, so that a chord's marks
    // on adjacent strings meet edge to edge instead of covering each other's icons.
    int gap = 14;
    // The outermost rows have a neighbour on one side only, so each side is tested before the
    // table is indexed.
    if (row > 0)
        gap = juce::jmin (gap, iconRows[(size_t) row][f] - iconRows[(size_t) row - 1][f]);
    if (row < 5)
        gap = juce::jmin (gap, iconRows[(size_t) row + 1][f] - iconRows[(size_t) row][f]);
    const float height = (float) juce::jlimit (9, 13, gap), width = 16.0f;
    const float cx = (float) (rightEdges[f] - 6 - boardX), cy = (float) (iconRows[(size_t) row][f] - boardY);
    return { cx - width * 0.5f, cy - height * 0.5f, width, height };
}

void VQGFretBoard::paintMark (juce::Graphics& g, int string, int fret, int articulation) const
{
    const auto oval = markBounds (string, fret);
    g.setColour (juce::Colour (markColour));
    g.fillEllipse (oval);
    g.setColour (juce::Colour (markEdgeColour));
    // Pulled in by half the line width so that the outline stays inside the filled oval.
    g.drawEllipse (oval.reduced (0.5f), 1.0f);
    for (size_t i = 0; i < icons.size(); ++i)
        if (articulation >= iconRanges[i].low && articulation <= iconRanges[i].high && icons[i].isValid())
        {
            const auto box = juce::Rectangle<float> (10.0f, 10.0f).withCentre (oval.getCentre());
            // The final true paints the mask in the current colour, so the edge colour set above
            // must still be active. An articulation outside the ranges leaves a plain oval.
            g.drawImage (icons[i], box, juce::RectanglePlacement::stretchToFit, true);
        }
}

void VQGFretBoard::resized()
{
    // Covering the whole board gives the overlay the same origin, so markBounds can be used there
    // unchanged.
    overlay->setBounds (getLocalBounds());
    for (int k = 0; k < 6; ++k)
        if (auto* s = strings.element (k))
            s->setBounds (stringLines[k].x - boardX, stringLines[k].y - boardY, stringLines[k].w, stringLines[k].h);
}

void VQGFretBoard::paint (juce::Graphics& g)
{
    if (background.isValid())
        drawImageAtHalfScale (g, 0, 0, background);
    // Drawn by the board itself, so the chart lies below the strings and marks. The mode is read
    // here, so a change shows at the next repaint.
    if (module != nullptr && module->getPlayModeCode() == VQGLocalCtrlModule::naturalHarmonics)
        drawImageAtHalfScale (g, 407 - boardX, 200 - boardY, harmonicChart);
}

void VQGFretBoard::setStringActive (int string, bool on)
{
    if (auto* s = strings.element (string))
        s->setVibrating (on);
}

//==============================================================================
VQGFretBoard::ArticulationComponent::ArticulationComponent (VQGFretBoard& owner) : board (owner) {}

void VQGFretBoard::ArticulationComponent::paint (juce::Graphics& g)
{
    const auto& R = rightEdges;
    const auto& L0 = boundaryLines[0];
    const int bx = boardX, by = boardY, top = L0[0] - 43;

    // The hand window: its first and last fret, the position in a circle between them.
    const int k = board.module != nullptr ? juce::jlimit (0, numFrets - 1, (int) board.module->getEffectiveCapo()) : 0;
    const int end = windowEndFret (k, board.capoLogic ? board.capoLogic() : 0);
    g.setColour (juce::Colour (0x99ffffff));
    g.fillEllipse ((float) (R[(size_t) k] - 10 - bx), (float) (top + 6 - by), 8.0f, 8.0f);
    g.fillEllipse ((float) (R[(size_t) end] - 10 - bx), (float) (top + 6 - by), 8.0f, 8.0f);
    // Centres the 20-wide circle between the dots, whose centres lie at R - 6: the 32 is twice
    // that 6 plus the circle's width. For frets 0 and 12, (755 + 283 - 32) / 2 - 247 = 256, so its
    // centre is 266, midway between 30 and 502.
    const int c = (R[(size_t) end] + R[(size_t) k] - 32) / 2 - bx;
    g.setColour (juce::Colour (0x4cffffff));
    g.fillEllipse ((float) c, (float) (top - by), 20.0f, 20.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Helvetica", 12.0f, juce::Font::bold));
    // Shown relative to the capo, as played frets are: position 5 with the capo at 2 reads 3.
    g.drawText (juce::String (k - board.capoFret), c, top + 5 - by, 20, 12, juce::Justification::centred, false);

    // A capo at 0 means none; the upper limit keeps the table index in range.
    if (board.capoFret > 0 && board.capoFret < numFrets)
        drawImageAtHalfScale (g, R[(size_t) board.capoFret] - bx - 10, L0[0] - by - 13, board.capoImage);

    if (board.module == nullptr)
        return;
    // The scan runs up the strings and then up the frets, so the last lit cell wins: with string 2
    // fret 5 and string 4 fret 3 lit, the label gets string 4.
    int lastString = -1, lastFret = -1, lastNote = -1;
    for (int s = 0; s < 6; ++s)
    {
        for (int f = 0; f < numFrets; ++f)
        {
            const auto& cell = board.module->getFretCell (s, f);
            if (! cell.lit)
                continue;
            board.paintMark (g, s, f, cell.articulation);
            lastString = s;
            lastFret = f;
            lastNote = cell.key + cell.transpose;
        }
    }
    // Called at most once per paint, after the scan. When nothing is lit the label is not told, so
    // it keeps its last position.
    if (lastString >= 0 && lastNote >= 0 && board.noteLabel != nullptr)
        board.noteLabel->setPosition (lastString, lastFret, lastNote);
}
