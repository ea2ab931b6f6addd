/*
 * Runs short record texts through ParseVdf and compares the pairs, written out as one line, with
 * the expected text.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/game_install_records.h"

#include <gtest/gtest.h>

namespace {

// Writes each pair as its parents, key and value, so that b=1 inside a becomes "a/b=1;". One
// comparison thus covers depth, order and number of pairs.
std::string Show(const std::vector<VdfEntry>& entries) {
  std::string text;
  for (const VdfEntry& entry : entries) {
    for (const std::string& parent : entry.parents)
      text += parent + "/";
    text += entry.key + "=" + entry.value + ";";
  }
  return text;
}

// Pairs completed before a fault are kept: with "c" cut off inside its value, b=1 is still
// returned and c is dropped.
TEST(VdfTest, ReadsNestedPairsAndStopsAtAFault) {
  struct Case {
    const char* what;
    const char* text;
    const char* entries;
  } cases[] = {
      {"nested", "\"a\" { \"b\" \"1\" \"c\" { \"d\" \"2\" } \"e\" \"3\" }", "a/b=1;a/c/d=2;a/e=3;"},
      {"tabs, new lines and comments", "// made by hand\n\"a\"\n{\n\t\"b\"\t\t\"x y\" // why\n}\n", "a/b=x y;"},
      {"escaped quotes and backslashes", "\"a\" { \"p\" \"C:\\\\games \\\"one\\\"\" }", "a/p=C:\\games \"one\";"},
      {"an open string ends the reading", "\"a\" { \"b\" \"1\" \"c\" \"2", "a/b=1;"},
      {"a stray closing brace ends the reading", "} \"a\" \"1\"", ""},
      {"a brace without a key ends the reading", "{ \"a\" \"1\" }", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.entries, Show(ParseVdf(c.text)));
  }
}

}  // namespace
