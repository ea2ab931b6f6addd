/*
 * Checks the key functions on hand-made windows, so no X display is needed. The first test covers
 * building and splitting keys, the second the choice of a window for a stored value. Both run
 * tables of cases and trace the input text, so a failure shows which key it came from.
 */
#include "obs/plugins/client_windows.h"

#include <gtest/gtest.h>

namespace orvelle_sources {
namespace {

TEST(ClientWindowsTest, KeyAndNameForms) {
  const ClientWindow window{42, "Stage: two", "Game", "game.bin"};
  EXPECT_EQ(FormatWindowKey(window), "Stage: two:Game:game.bin");
  EXPECT_EQ(WindowListName(window), "[game.bin]: Stage: two");

  struct Case {
    const char *key;
    bool parsed;
    WindowKey expected;
  };
  // "::" has its last colon at 1 and the other at 0, so it parses into three empty fields, while
  // "title:class" has no second colon and is refused. Empty fields are therefore valid; only
  // missing colons are not.
  const Case cases[] = {
      {"Stage: two:Game:game.bin", true, {"Stage: two", "Game", "game.bin"}},
      {"title:class:", true, {"title", "class", ""}},
      {"::", true, {"", "", ""}},
      {"title:class", false, {}},
      {"", false, {}},
      {"game", false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    const std::optional<WindowKey> key = ParseWindowKey(c.key);
    ASSERT_EQ(key.has_value(), c.parsed);
    if (!key)
      continue;
    EXPECT_EQ(key->title, c.expected.title);
    EXPECT_EQ(key->window_class, c.expected.window_class);
    EXPECT_EQ(key->exe, c.expected.exe);
  }
}

TEST(ClientWindowsTest, StoredKeyFollowsTheLiveWindow) {
  ClientWindows windows;
  // Windows 11 and 12 share class and program and differ in title alone; window 10 shares just the
  // class, so a match on class without program would show up here.
  windows.windows = {
      {10, "Other", "Game", "other.bin"},
      {11, "Lobby", "Game", "game.bin"},
      {12, "Match", "Game", "game.bin"},
  };
  struct Case {
    const char *stored;
    unsigned long expected;  // 0: none
  };
  const Case cases[] = {
      // The exact window wins over the first of its program.
      {"Match:Game:game.bin", 12},
      // A changed title: the first window of the same class and program.
      {"Loading:Game:game.bin", 11},
      {"Match:Game:gone.bin", 0},
      // The older form names the window by its id.
      {"10\r\nOther\r\nGame", 10},
      {"99\r\nOther\r\nGame", 0},
      {"", 0},
      {"game", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    const ClientWindow *window = FindStoredWindow(windows, c.stored);
    // A null result is compared as 0, which works because no window in the list has that id.
    EXPECT_EQ(window ? window->id : 0, c.expected);
  }
}

}  // namespace
}  // namespace orvelle_sources
