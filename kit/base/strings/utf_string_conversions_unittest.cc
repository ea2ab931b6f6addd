/*
 * Checks round trips between the three encodings and the exact U+FFFD output for malformed input.
 */
#include "base/strings/utf_string_conversions.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(UTFConversionsTest, RoundTripsAndReplacesInvalidInput) {
  const std::string text = "弹幕 test 😀";
  string16 utf16 = UTF8ToUTF16(text);
  EXPECT_EQ(10u, utf16.size());  // the emoji is a surrogate pair
  EXPECT_EQ(text, UTF16ToUTF8(utf16));
  EXPECT_EQ(text, WideToUTF8(UTF8ToWide(text)));
  EXPECT_EQ(utf16, WideToUTF16(UTF16ToWide(utf16)));

  string16 out;
  // The literal is split because \xff would otherwise take the b as another hex digit. The cut-off
  // E5 BC yields one U+FFFD per byte.
  EXPECT_FALSE(UTF8ToUTF16("a\xff" "b\xe5\xbc", 5, &out));
  EXPECT_EQ(u"a\uFFFDb\uFFFD\uFFFD", out);
  std::string utf8;
  const char16 lone[] = {u'x', 0xD800, u'y'};
  EXPECT_FALSE(UTF16ToUTF8(lone, 3, &utf8));
  EXPECT_EQ("x\xEF\xBF\xBDy", utf8);
  EXPECT_FALSE(IsStringUTF8("\xc0\x80"));  // overlong form
}

}  // namespace
}  // namespace base
