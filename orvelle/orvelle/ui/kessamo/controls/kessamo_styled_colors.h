// The palette the program's styled input controls share.
#pragma once

#include "ui/gfx/skia/SkColor.h"

namespace kessamo_styled {

constexpr SkColor kBackgroundColor = 0xFFFFFFFF;
constexpr SkColor kBorderColor = 0xFFD7D7D7;
// The border of the hovered, focused or open control.
constexpr SkColor kActiveBorderColor = 0xFF0EBEFF;
constexpr SkColor kListBorderColor = 0xFFEBEBEB;
constexpr SkColor kTextColor = 0xFF8D9AA4;
// What the streamer typed into an input field: the palette's dark text, so
// that it never passes for a placeholder or a hint.
constexpr SkColor kInputTextColor = 0xFF536777;
constexpr SkColor kPlaceholderColor = 0xFFD7D7D7;
constexpr int kHorizontalInset = 12;

}  // namespace kessamo_styled
