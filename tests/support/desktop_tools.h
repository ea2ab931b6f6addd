// Driving the test display from outside with its fixed tools (xdotool,
// ImageMagick, sqlite3, ...).
#pragma once

#include <string>

namespace orvelle_test {

// Runs a shell command line of fixed tools (at most 40 s); its status and
// standard output.
int Shell(const std::string& command, std::string* output = nullptr);

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where the X window |window| is on the screen.
Geometry GeometryOf(unsigned long window);

}  // namespace orvelle_test
