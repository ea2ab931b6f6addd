// Compares a drawn image with its golden PNG under testdata/golden, with a
// tolerance for antialiasing. A mismatch keeps the drawn image and a diff
// image under the build folder (tests/danmaku_qina_diffs); with
// ORVELLE_UPDATE_GOLDENS=1 the drawn image becomes the golden.
#pragma once

#include <string>

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

// Empty when the image matches, else what differs.
std::string CompareWithGolden(const SurfaceRef& image, const std::string& name);
