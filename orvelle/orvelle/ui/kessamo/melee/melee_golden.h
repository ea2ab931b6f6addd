#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_GOLDEN_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_GOLDEN_H_

#include <string>

#include "orvelle/orvelle/ui/controls/view_golden.h"

// Test help: the battle views compared with their goldens in testdata/golden.
inline std::string CompareWithGolden(const SkBitmap& bitmap, const std::string& name) {
  return CompareWithGolden(bitmap, "orvelle/orvelle/ui/kessamo/melee/testdata/golden", name);
}

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_GOLDEN_H_
