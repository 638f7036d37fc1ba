#pragma once

#include "widgets/CaptionSheets.h"

#include <vector>

/** The captions of the effects pages: the rack's four tabs and the two switches every page
    shares, and each page's knobs, value rows, faders and meters. The page art carries no
    words; the rack draws these over the page on show in the user's language, so the pages
    read alike in every language and in both the software and the OpenGL path. Positions
    are the page's (1280 x 310). Constant data, read on the message thread. */
namespace vgk::fxcaptions
{

/** The tabs' and the two switches' captions, the same on every page. */
const std::vector<captions::SheetSpot>& rackCaptions();

/** The captions of page `page` (VTFXPanelV1::Page); the equaliser's band row adds its own,
    which follow the selected band's type (EQUICore::bandRowCaptions). */
const std::vector<captions::SheetSpot>& pageCaptions (int page);

} // namespace vgk::fxcaptions
