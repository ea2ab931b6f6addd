// The look of a label button: border, background and text colours for the
// four button states (normal, hovered, pressed, disabled).
#pragma once

#include "ui/gfx/skia/SkColor.h"

struct LabelButtonStyle {
  // True: the disabled colours below are used; false: the native theme's.
  bool has_disabled_colors = false;
  SkColor border[4] = {};
  SkColor background[4] = {};
  SkColor text[4] = {};
};
