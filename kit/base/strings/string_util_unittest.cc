/*
 * Checks the trimming, case, prefix, suffix, replacement, splitting and joining helpers on small
 * literals with exact expected results.
 */
#include "base/strings/string_util.h"

#include <gtest/gtest.h>

#include "base/strings/string_split.h"

namespace base {
namespace {

TEST(StringUtilTest, TrimCaseAndReplace) {
  std::string out;
  EXPECT_EQ(TRIM_ALL, TrimWhitespaceASCII("  a b \n", TRIM_ALL, &out));
  EXPECT_EQ("a b", out);
  EXPECT_EQ(TRIM_NONE, TrimWhitespaceASCII("ab", TRIM_ALL, &out));
  EXPECT_EQ("", TrimWhitespaceASCII(std::string_view("   ")));
  EXPECT_TRUE(LowerCaseEqualsASCII("TTS_Danmaku", "tts_danmaku"));
  EXPECT_TRUE(LowerCaseEqualsASCII(u"ABC", "abc"));
  // The bytes of the two Chinese characters must come through unchanged, since only A to Z are
  // mapped.
  EXPECT_EQ("弹幕abc", StringToLowerASCII(std::string_view("弹幕ABC")));
  EXPECT_TRUE(StartsWithASCII("Scene JoinMic", "scene", false));
  EXPECT_FALSE(StartsWithASCII("Scene JoinMic", "scene", true));
  EXPECT_TRUE(EndsWith(u"x.DMP", u".dmp", false));
  std::string text = "a-b-c";
  // The replacement contains the search text, so this also shows that inserted dashes are not
  // searched again.
  ReplaceSubstringsAfterOffset(&text, 0, "-", "--");
  EXPECT_EQ("a--b--c", text);
  // Offset 2 is the second dash of the first pair, where "-b" does not match, so the pair at index
  // 4 is the one replaced.
  ReplaceFirstSubstringAfterOffset(&text, 2, "--", "+");
  EXPECT_EQ("a--b+c", text);
  EXPECT_EQ(u"1 x 2 $", ReplaceStringPlaceholders(u"$1 x $2 $$", {u"1", u"2"}, nullptr));
}

TEST(StringSplitTest, KeepsEmptyPiecesAndTrimsUnlessAsked) {
  std::vector<std::string> parts;
  SplitString(" a , ,b ", ',', &parts);
  EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), parts);
  SplitStringDontTrim(" a , ,b ", ',', &parts);
  EXPECT_EQ((std::vector<std::string>{" a ", " ", "b "}), parts);
  // Empty input gives no pieces at all, unlike the empty piece kept between two separators above.
  SplitString("", ',', &parts);
  EXPECT_TRUE(parts.empty());
  SplitStringAlongWhitespace("  one two\tthree ", &parts);
  EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), parts);
  EXPECT_EQ("a,b", JoinString({"a", "b"}, ","));
}

}  // namespace
}  // namespace base
