// The colour ids of the program's own windows. Views pass the number of
// the colour they mean (GetThemeColor(14)); the two names mark the range.
#pragma once

struct KessamoColorType {
  enum : int {
    Theme = 0,
    Count = 46,
  };
};
