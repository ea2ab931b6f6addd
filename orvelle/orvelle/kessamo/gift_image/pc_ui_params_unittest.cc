/*
 * Tests how the pc_ui parameter is read from an address and how its text fields become numbers. A
 * first table takes ParsePcUiParams through good, malformed, repeated and absent occurrences. A
 * second passes the parsed result on to GetPcUiSize and GetPcUiColour, so the two steps are
 * checked in sequence. Between them, addresses of a million characters and more check that the
 * scan copes with length and with many false starts.
 */
#include "orvelle/orvelle/kessamo/gift_image/pc_ui_params.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* url;
  const char* width;
  const char* height;
  const char* colour;
  const char* fourth;
};

TEST(ParsePcUiParamsTest, Table) {
  // "fffffg" fails because the run of hex digits ends at g, where a comma must stand, and
  // "290,320" because no comma follows the second number. The parser hands its fields over only
  // once all four are read, so neither row leaves a 290 behind.
  const Case kCases[] = {
      {"http://127.0.0.1:2280/page/lucky-gift?pc_ui=290,320,ffffff,0&is_live_half_webview=1", "290", "320",
       "ffffff", "0"},
      {"http://h/p?room_id=7&pc_ui=480,600,1A2b3C,12", "480", "600", "1A2b3C", "12"},
      {"http://h/p?room_id=3&pc_ui=400,300,FFffff,1", "400", "300", "FFffff", "1"},
      {"http://h/p?pc_ui=,,,", "", "", "", ""},
      {"http://h/p?x=1", "", "", "", ""},
      // No "?" before the parameter.
      {"http://h/p#pc_ui=290,320,ffffff,0", "", "", "", ""},
      {"http://h/pc_ui=290,320,ffffff,0", "", "", "", ""},
      {"http://h/p/pc_ui=290,320,ffffff,0", "", "", "", ""},
      // A malformed occurrence is passed over for a later good one.
      {"http://h/p?pc_ui=12,x&pc_ui=1,2,ab,3", "1", "2", "ab", "3"},
      // The first good one wins.
      {"http://h/p?pc_ui=1,2,ab,3&pc_ui=4,5,cd,6", "1", "2", "ab", "3"},
      {"http://h/p?pc_ui=290,320,fffffg,0", "", "", "", ""},
      {"http://h/p?pc_ui=290,320", "", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : kCases) {
    PcUiParams params = ParsePcUiParams(c.url);
    EXPECT_EQ(params.url, c.url);
    EXPECT_EQ(params.width, c.width) << c.url;
    EXPECT_EQ(params.height, c.height) << c.url;
    EXPECT_EQ(params.colour, c.colour) << c.url;
    EXPECT_EQ(params.fourth, c.fourth) << c.url;
  }
}

// A long address is read in one pass: no recursion that grows with it.
TEST(ParsePcUiParamsTest, LongAddress) {
  std::string url = "http://h/p?" + std::string(4 << 20, 'a') + "&pc_ui=1,2,3,4" + std::string(1 << 20, 'p');
  PcUiParams params = ParsePcUiParams(url);
  EXPECT_EQ(params.width, "1");
  EXPECT_EQ(params.fourth, "4");
  std::string many;
  // Each repeat reads 1 as the width, then meets the p of the next one where the comma after the
  // height must stand. It fails after a few characters, and the scan moves on to the next
  // occurrence.
  for (int i = 0; i < 200000; ++i)
    many += "pc_ui=1,";
  EXPECT_TRUE(ParsePcUiParams("http://h/p?" + many).width.empty());
}

// The numbers and the colour of the fields, as the windows size and paint
// themselves from them.
TEST(ParsePcUiParamsTest, SizeAndColour) {
  struct Case {
    const char* url;
    bool has_size;
    int width;
    int height;
    bool has_colour;
    uint32_t colour;
  };
  // The limits: 999999999 has nine digits and passes, 1234567890 has ten and is refused, while its
  // colour still reads because each getter checks its own fields. A short colour fills from the
  // right: 0xFF000000 | 0xABC is 0xFF000ABC.
  const Case kCases[] = {
      {"http://h/p?pc_ui=290,320,ffffff,0", true, 290, 320, true, 0xFFFFFFFF},
      {"http://h/p?pc_ui=1,2,00ff00,0", true, 1, 2, true, 0xFF00FF00},
      {"http://h/p?pc_ui=300,200,,0", true, 300, 200, false, 0},
      {"http://h/p?pc_ui=999999999,1,abc,0", true, 999999999, 1, true, 0xFF000ABC},
      {"http://h/p?pc_ui=1234567890,1,ffffff,0", false, 0, 0, true, 0xFFFFFFFF},
      {"http://h/p?pc_ui=1,2,ff00ff00,0", true, 1, 2, false, 0},
      {"http://h/p", false, 0, 0, false, 0},
  };
  for (const Case& c : kCases) {
    const PcUiParams params = ParsePcUiParams(c.url);
    int width = 0, height = 0;
    uint32_t colour = 0;
    ASSERT_EQ(GetPcUiSize(params, &width, &height), c.has_size) << c.url;
    if (c.has_size) {
      EXPECT_EQ(width, c.width) << c.url;
      EXPECT_EQ(height, c.height) << c.url;
    }
    ASSERT_EQ(GetPcUiColour(params, &colour), c.has_colour) << c.url;
    if (c.has_colour)
      EXPECT_EQ(colour, c.colour) << c.url;
  }
}

}  // namespace
