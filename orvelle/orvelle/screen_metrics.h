// Size and resolution of the primary screen, for the daily login report.
#pragma once

namespace orvelle {

struct ScreenMetrics {
  int width = 0;
  int height = 0;
  int dpi = 96;  // Horizontal logical dots per inch.
};

ScreenMetrics GetPrimaryScreenMetrics();

}  // namespace orvelle
