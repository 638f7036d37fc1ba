// libFuzzer target for the score document reader and its assembly, both variants: the input
// is the document text. Run: tools/fuzz/run.sh tab_score.
#include "FuzzTabChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    for (const auto variant : { ScoreVariant::gpx, ScoreVariant::gp })
    {
        TabSong song;
        readScoreDocument (data, size, variant, variant == ScoreVariant::gp, song);
        vgk::fuzz::checkSong (song);
    }
    return 0;
}
