/*
 * Checks the resource text parser against a table of inputs, without needing an X server.
 */
#include "ui/gfx/x11_resources.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

// The rows cover a null text, the key between other lines, a missing final newline, bad values and
// a longer key that merely contains this one.
TEST(X11ResourcesTest, ParsesXftDpi) {
  const struct {
    const char* resources;
    double dpi;
  } kCases[] = {
      {nullptr, 0},
      {"", 0},
      {"Xft.dpi:\t144\n", 144},
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
      {"Xft.dpi:\t96", 96},
      {"Xft.dpi:\t\n", 0},
      {"Xft.dpi:\t-5\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.hinting:\t1\n", 0},
      {"XXft.dpi:\t144\n", 0},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.resources ? test_case.resources : "null");
    EXPECT_DOUBLE_EQ(test_case.dpi, ParseXftDpi(test_case.resources));
  }
}

}  // namespace
}  // namespace gfx
