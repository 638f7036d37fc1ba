/*
 * Either stores a render as the new reference or compares it with the stored one, as the
 * environment decides. The file is a bare run of floats without a header, so its size alone gives
 * the number of samples. A failed ASSERT leaves this function only, and the calling test runs on.
 */
#include "support/GoldenRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace vgk::test
{

void expectMatchesGolden (const std::string& name, const std::vector<float>& render, float tolerance)
{
    const std::string path = std::string (VGK_TEST_SOURCE_DIR) + "/golden/" + name + ".golden";
    const char* update = std::getenv ("VGK_UPDATE_GOLDEN");

    // Only the exact value 1 rewrites the reference, and such a run compares nothing.
    if (update != nullptr && std::strcmp (update, "1") == 0)
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (render.data()), (std::streamsize) (render.size() * sizeof (float)));
        ASSERT_TRUE (out.good()) << "could not write " << path;
        return;
    }

    std::ifstream in (path, std::ios::binary);
    ASSERT_TRUE (in.good()) << "no golden reference " << path << " (run with VGK_UPDATE_GOLDEN=1 to create it)";

    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    ASSERT_EQ (bytes.size() % sizeof (float), 0u);

    std::vector<float> reference (bytes.size() / sizeof (float));
    if (! reference.empty())
        std::memcpy (reference.data(), bytes.data(), bytes.size());

    // Must come before the loop, which uses one index for both vectors.
    ASSERT_EQ (reference.size(), render.size()) << "golden " << name << " has another length";

    size_t worst = 0;
    float worstDiff = 0.0f;

    for (size_t i = 0; i < render.size(); ++i)
    {
        const float d = std::fabs (render[i] - reference[i]);
        if (! (d <= worstDiff))
        {
            worstDiff = d;
            worst = i;
        }
    }

    // The message is built only on failure, so two empty renders pass with a difference of 0 and
    // never read element 0, given a tolerance of 0 or more.
    EXPECT_LE (worstDiff, tolerance) << "golden " << name << " differs most at sample " << worst
                                     << ": " << render[worst] << " vs " << reference[worst];
}

} // namespace vgk::test
