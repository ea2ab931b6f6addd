/*
 * Supplies the do-nothing base that lets a supplier override just the lookups it can answer; a
 * lookup returning false leaves its output parameter unwritten, so callers must check the result
 * first.
 */
#include "orvelle/orvelle/themes/theme_supplier.h"

ThemeSupplier::~ThemeSupplier() = default;

void ThemeSupplier::StartUsingTheme() {}

void ThemeSupplier::StopUsingTheme() {}

bool ThemeSupplier::GetTint(int id, color_utils::HSL* hsl) const {
  return false;
}

bool ThemeSupplier::GetColor(int id, SkColor* color) const {
  return false;
}

bool ThemeSupplier::GetDisplayProperty(int id, int* result) const {
  return false;
}

gfx::Image ThemeSupplier::GetImageNamed(int id) {
  return gfx::Image();
}

base::RefCountedMemory* ThemeSupplier::GetRawData(int id, ui::ScaleFactor scale_factor) const {
  return nullptr;
}

bool ThemeSupplier::HasCustomImage(int id) const {
  return false;
}
