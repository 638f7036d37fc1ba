#pragma once

#include "widgets/CaptionSheets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Vgk2AudioProcessorEditor;
class VQGParameterList;

/** Every captioned page of the editor as it shows in the interface language of the moment,
    with the captions it carries: for the caption tests. Message thread. */
namespace vgk::test
{

/** A title image and the sheet of captions it carries (empty in a language that draws them). */
struct TitleImage
{
    const captions::Sheet* sheet = nullptr;
    juce::Image image;
};

struct PageCaptions
{
    juce::String page;
    juce::Image image;                      ///< the page painted at 1x
    std::vector<captions::SheetSpot> spots; ///< every caption, in the coordinates of `owner`
    juce::Point<int> offset;                ///< where `owner` lies in `image`
    const juce::Component* owner = nullptr; ///< the component the captions are drawn in
    std::vector<TitleImage> titles;         ///< the spots shown by title images
};

/** Shows every captioned page (the main page, the strummer in both chord modes, the Riffer and
    tab pages, each effect) and collects what it shows with the captions it has. */
std::vector<PageCaptions> collectCaptions (Vgk2AudioProcessorEditor& editor, VQGParameterList& list);

/** The title image that shows `spot` on `page`, or nullptr when the page draws it itself. */
const TitleImage* titleShowing (const PageCaptions& page, const captions::SheetSpot& spot);

/** The box a spot's line takes in `owner`'s coordinates, moved by `offset`. */
juce::Rectangle<int> areaOf (const captions::SheetSpot& s, juce::Point<int> offset = {});

} // namespace vgk::test
