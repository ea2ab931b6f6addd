// Stands on Xlib: one short-lived connection to read the resource string.
#include "ui/gfx/x11_resources.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace gfx {

double ParseXftDpi(const char* resources) {
  if (!resources)
    return 0;
  constexpr std::string_view kKey = "Xft.dpi:";
  std::string_view text(resources);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    // On a last line without a newline this is one past the size, which also ends the loop.
    start = end + 1;
    // The key must open the line, so "XXft.dpi:" does not match.
    if (line.substr(0, kKey.size()) != kKey)
      continue;
    std::string value(line.substr(kKey.size()));
    char* parsed_end = nullptr;
    double dpi = std::strtod(value.c_str(), &parsed_end);
    // With no number to read, strtod leaves parsed_end at the start. The negated test turns away
    // NaN as well as zero and negatives. The first matching line decides, even when its value is
    // bad.
    if (parsed_end == value.c_str() || !(dpi > 0))
      return 0;
    return dpi;
  }
  return 0;
}

double ReadXftDpiFromXResources() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    return 0;
  ::Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  // Parse before closing, because the string belongs to the display connection.
  double dpi = ParseXftDpi(XResourceManagerString(display));
  XCloseDisplay(display);
  return dpi;
}

}  // namespace gfx
