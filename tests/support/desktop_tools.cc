#include "tests/support/desktop_tools.h"

#include <array>
#include <cstdio>

namespace orvelle_test {

int Shell(const std::string& command, std::string* output) {
  FILE* pipe = popen(("timeout 40 " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe)
    return -1;
  std::string text;
  std::array<char, 4096> buffer;
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    text.append(buffer.data(), n);
  const int status = pclose(pipe);
  if (output)
    *output = text;
  return status;
}

Geometry GeometryOf(unsigned long window) {
  std::string out;
  Shell("xdotool getwindowgeometry --shell " + std::to_string(window), &out);
  Geometry g;
  std::sscanf(out.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.width, &g.height);
  return g;
}

}  // namespace orvelle_test
