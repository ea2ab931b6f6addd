// Number and time texts of overlay items.
#pragma once

#include <cstdint>

#include "base/strings/string16.h"

// Below 10000 the digits; else ten-thousands with at most one decimal
// (rounded half up from the hundreds) and "万": 12345 -> "1.2万".
base::string16 FormatCoins(int n);
// Local "%02d:%02d:%02d" of Unix time `t`; "00:00:00" for t <= 0.
base::string16 FormatClock(int64_t t);
