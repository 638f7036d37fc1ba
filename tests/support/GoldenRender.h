#pragma once

#include <string>
#include <vector>

namespace vgk::test
{

/** Compares a short render with its stored reference, tests/golden/<name>.golden.

    The reference is float32 little-endian samples, written by this function itself when
    the environment variable VGK_UPDATE_GOLDEN is set to 1 (or when it does not exist yet
    and VGK_UPDATE_GOLDEN is set): never edit a reference by hand. The comparison fails
    when the lengths differ or any sample differs by more than the tolerance.
*/
void expectMatchesGolden (const std::string& name, const std::vector<float>& render, float tolerance);

} // namespace vgk::test
