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
  for (int i = 0; i < 200000; ++i)
    many += "pc_ui=1,";
  EXPECT_TRUE(ParsePcUiParams("http://h/p?" + many).width.empty());
}

}  // namespace
