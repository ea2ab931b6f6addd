/*
 * Compares the builder's markup, as whole strings, with a table of append sequences, and checks
 * the edges of the kana ranges.
 */
#include "orvelle/orvelle/text_to_speech/speech_text_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelle {
namespace {

TEST(SpeechTextBuilderTest, RunsByLanguageAndEscapedText) {
  struct Case {
    const char* name;
    bool japanese_voice;
    // Each string is one Append and gets its language as a whole. Joined into one, the name and
    // the comment below would all be Chinese, since 说 has no place in CP932.
    std::vector<std::string> appends;
    std::string markup;
  } cases[] = {
      {"kana with a Japanese voice", true, {"こんにちは"}, "<speak><voice xml:lang=\"ja\">こんにちは</voice></speak>"},
      {"kana without one is Chinese, の read as 之", false, {"ねこの"}, "<speak>ねこ之</speak>"},
      {"Chinese name then Japanese comment", true, {"小明 说：", "ありがとう"},
       "<speak>小明 说：<voice xml:lang=\"ja\">ありがとう</voice></speak>"},
      {"kana beside a simplified-only character stays Chinese", true, {"这の"}, "<speak>这之</speak>"},
      {"runs of one language join", true, {"你好", "世界"}, "<speak>你好世界</speak>"},
      {"markup in a comment is only text", true, {"<voice name=\"x\">&'"},
       "<speak>&lt;voice name=&quot;x&quot;&gt;&amp;&apos;</speak>"},
      {"nothing appended", true, {}, ""},
  };
  for (const Case& c : cases) {
    // A new builder for each case, because finished runs stay in its output.
    SpeechTextBuilder builder(c.japanese_voice);
    for (const std::string& text : c.appends)
      builder.Append(text);
    EXPECT_EQ(builder.GetText(), c.markup) << c.name;
  }
}

TEST(SpeechTextBuilderTest, KanaRanges) {
  EXPECT_TRUE(ContainsKana(L"\u3041"));
  EXPECT_TRUE(ContainsKana(L"ab\u30FA"));
  // These are the code points just outside both ranges, one on each side.
  EXPECT_FALSE(ContainsKana(L"\u3040\u3097\u30A0\u30FB"));
  EXPECT_FALSE(ContainsKana(L"汉字 latin"));
}

}  // namespace
}  // namespace orvelle
