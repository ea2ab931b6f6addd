// Test help: views painted offscreen and compared with golden PNGs kept in
// the source tree, with a tolerance for font rendering. A golden may be
// kept at a fraction of the view's size (|shrink| 2: half the width and
// height, each pixel the mean of a 2 x 2 block), so large windows stay
// small in the tree.
#pragma once

#include <string>

#include "ui/gfx/skia/SkBitmap.h"

namespace views {
class View;
}

// Empty when |bitmap|, shrunk, matches "<golden_dir>/<name>.png" (|golden_dir|
// below the source tree), else what differs; the drawn image is then kept in
// the build folder. ORVELLE_UPDATE_GOLDENS=1 writes it as the golden instead.
std::string CompareWithGolden(const SkBitmap& bitmap, const std::string& golden_dir, const std::string& name,
                              int shrink = 1);

// |view| painted at its size.
SkBitmap PaintView(views::View* view);
