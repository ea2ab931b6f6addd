/*
 * Checks, from a table of addresses, that the four pc_ui fields are filled when the parameter
 * comes after a question mark, and stay empty when it comes without one, is absent or holds commas
 * alone. The address itself must come back unchanged in each case.
 */
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"

#include <gtest/gtest.h>

TEST(ParsePcUiParamsTest, TheParameterMustFollowAQuestionMark) {
  struct Case {
    const char* url;
    const char* width;
    const char* height;
    const char* colour;
    const char* fourth;
  } cases[] = {
      {"http://h/p?pc_ui=290,320,ffffff,0&is_live_half_webview=1", "290", "320", "ffffff", "0"},
      {"http://h/p?room_id=3&pc_ui=400,300,FFffff,1", "400", "300", "FFffff", "1"},
      {"http://h/p/pc_ui=290,320,ffffff,0", "", "", "", ""},
      {"http://h/p?x=1", "", "", "", ""},
      {"http://h/p?pc_ui=,,,", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const PcUiParams params = ParsePcUiParams(c.url);
    EXPECT_EQ(params.url, c.url);
    EXPECT_EQ(params.width, c.width) << c.url;
    EXPECT_EQ(params.height, c.height) << c.url;
    EXPECT_EQ(params.colour, c.colour) << c.url;
    EXPECT_EQ(params.fourth, c.fourth) << c.url;
  }
}
