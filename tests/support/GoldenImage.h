#pragma once
// Golden-image checks: a rendered image against a reference PNG kept beside the test.
//
// A pixel matches when no channel differs by more than `tolerance`; the check fails on the
// first size difference or mismatching pixel, naming the pixel, both colours and how many
// pixels differ, and leaves the rendered image as "<name>.actual.png" in the working directory.
// Rewriting the references on purpose: run the test with GAMEHOST_UPDATE_GOLDEN=1; each
// checked image is written over its reference and the check passes (then look at the files).
#include <gtest/gtest.h>

#include <string>

#include "engine/asset/Texture2D.h"

namespace gh::test {

// Whether this run rewrites the references (GAMEHOST_UPDATE_GOLDEN=1).
bool UpdatingGoldens();

::testing::AssertionResult MatchesGolden(const engine::Texture2D& image, const std::string& referencePath,
                                         int tolerance = 3);

}  // namespace gh::test
