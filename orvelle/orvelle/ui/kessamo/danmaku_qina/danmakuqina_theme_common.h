// The overlay's colours by theme (0-2) and role (0-20), as ARGB. Roles 0-4
// colour the window's own views, 5-20 the items.
#pragma once

#include <cstdint>

uint32_t GetDanmakuQinaThemeColor(int theme, int role);
