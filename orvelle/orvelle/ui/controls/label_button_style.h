// The look of a label button: border, background and text colours for the
// four button states (normal, hovered, pressed, disabled).
#pragma once

#include <algorithm>
#include <iterator>

#include "ui/gfx/skia/SkColor.h"

struct LabelButtonStyle {
  // True: the disabled colours below are used; false: the native theme's.
  bool has_disabled_colors = false;
  SkColor border[4] = {};
  SkColor background[4] = {};
  SkColor text[4] = {};
};

// A style from its colour rows, each in state order.
inline LabelButtonStyle MakeLabelButtonStyle(bool has_disabled_colors, const SkColor (&border)[4],
                                             const SkColor (&background)[4],
                                             const SkColor (&text)[4]) {
  LabelButtonStyle style;
  style.has_disabled_colors = has_disabled_colors;
  std::copy(std::begin(border), std::end(border), style.border);
  std::copy(std::begin(background), std::end(background), style.background);
  std::copy(std::begin(text), std::end(text), style.text);
  return style;
}
