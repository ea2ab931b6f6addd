// The overlay's colours by theme (0-2) and role (0-20), as ARGB. Roles 0-4
// colour the window's own views, 5-20 the items.
#pragma once

#include <cstdint>

uint32_t GetDanmakuQinaThemeColor(int theme, int role);

// The light theme draws dark text, which needs a light ground: its
// backgrounds stay nearly opaque whatever the overlay's opacity, or a dark
// desktop behind them would turn them the grey of their text.
constexpr int kDanmakuQinaLightTheme = 2;
constexpr int kDanmakuQinaLightThemeMinAlpha = 230;

// The gold or silver of gift worths and counts. The dark themes share one
// pair; the light theme's is darker, as the pair is light on white.
uint32_t GetDanmakuQinaWorthColor(int theme, bool gold);

// The alpha (0-255) the window's backgrounds take in `theme` at the
// overlay's `opacity` (0-255).
int GetDanmakuQinaBackgroundAlpha(int theme, int opacity);
