#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_GOLDEN_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_GOLDEN_H_

#include <string>

#include "ui/gfx/skia/SkBitmap.h"

namespace views {
class View;
}

// Test help: the battle views drawn and compared with the golden images in
// testdata/golden, with a tolerance for font rendering.

// Empty when |bitmap| matches the golden |name|, else what differs (the
// drawn image is kept in the build folder). ORVELLE_UPDATE_GOLDENS=1 writes
// it as the golden instead.
std::string CompareWithGolden(const SkBitmap& bitmap, const std::string& name);

// |view| painted at its size.
SkBitmap PaintView(views::View* view);

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_GOLDEN_H_
