/*
 * Turns a pattern's metre and quantize indexes into the step count and step length that the grid
 * is built from, and sorts grid keys by stroke kind.
 */
#include "control/VTSEQPattern.h"

#include "vocabulary/VocabularyTables.h"

#include <algorithm>
#include <cstring>

namespace vgk::seq
{

int stepsPerPattern (int timeSignature) noexcept
{
    switch (timeSignature)
    {
        case 0:  return 8;
        case 1:
        case 3:
        case 4:  return 12;
        case 5:  return 9;
        default: return 16;
    }
}

int stepTicks (int timeSignature, int quantize) noexcept
{
    const char* name = (timeSignature >= 0 && timeSignature < (int) timeSignatureNames.size())
                         ? timeSignatureNames[(size_t) timeSignature] : "";
    // An index outside the table leaves the name empty, so it counts as a straight metre. A
    // triplet metre at quantize 2 gives 20 << 2 = 80 ticks.
    const int base = std::strstr (name, "Tri") != nullptr ? 20 : 30;
    return base << std::clamp (quantize, 0, 6);
}

const char* gridKeyKind (int key) noexcept
{
    switch (key)
    {
        case 83: case 76:          return "U.Stroke";
        case 81: case 79:
        case 74: case 72:          return "D.Stroke";
        case 78: case 77:          return "Mute";
        case 71: case 69: case 67:
        case 65: case 64: case 62: return "Single";
        default:                   return "";
    }
}

} // namespace vgk::seq
