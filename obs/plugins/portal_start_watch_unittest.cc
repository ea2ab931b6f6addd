/*
 * Feeds log lines straight into PortalStartWatch::Take and checks which capture each one is
 * charged to. No log handler is installed, so neither libobs nor a portal is needed. Callbacks run
 * inside Take, which lets the counts be checked right after it returns. The watch is one object
 * for the whole process, so each test has to remove its captures or they would take the next one's
 * lines.
 */
#include "obs/plugins/portal_start_watch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace orvelle_sources {
namespace {

// linux-pipewire's lines as it logs them: the format and the formatted text.
struct Line {
  // Decides what a line means; the message is read just for the kind that a success line names.
  const char *format;
  std::string message;
};

// Neither a failure nor the success format, so the watch ignores it.
const Line kCreated{"[pipewire] Screencast session created", "[pipewire] Screencast session created"};
const Line kStartRefused{"[pipewire] Failed to start screencast, denied or cancelled by user",
                         "[pipewire] Failed to start screencast, denied or cancelled by user"};
const Line kSelectRefused{"[pipewire] Failed to select source, denied or cancelled by user",
                          "[pipewire] Failed to select source, denied or cancelled by user"};
const Line kNoFd{"[pipewire] Error retrieving pipewire fd: %s",
                 "[pipewire] Error retrieving pipewire fd: No such interface"};
const Line kDesktopStarted{"[pipewire] %s selected, setting up screencast",
                           "[pipewire] Desktop capture selected, setting up screencast"};
const Line kWindowStarted{"[pipewire] %s selected, setting up screencast",
                          "[pipewire] Window capture selected, setting up screencast"};
// Has the common prefix but is not among the failures of a start: it concerns a stream that
// already exists.
const Line kStreamError{"[pipewire] Stream %p state: \"%s\" (error: %s)",
                        "[pipewire] Stream 0x1 state: \"error\" (error: no buffers)"};

// Each case starts the captures "a" and "b" (in that order, of the kinds
// given), feeds the lines, and expects which of them failed and how often
// each was told.
struct Case {
  const char *name;
  const char *kind_a;
  const char *kind_b;
  std::vector<Line> lines;
  bool a_failed;
  bool b_failed;
};

// In the case of mixed kinds, the desktop success passes over "a", a window capture, and settles
// "b"; the refusal then falls to "a", the one start still open. With three refusals for two
// starts, the third finds none open and each count stays at 1.
TEST(PortalStartWatchTest, GivesEachLineToTheOldestStartStillOpen) {
  const Case cases[] = {
      {"no answer yet", "Desktop capture", "Desktop capture", {kCreated}, false, false},
      {"the first refusal is the first start's", "Desktop capture", "Desktop capture", {kCreated, kStartRefused},
       true, false},
      {"a second refusal is the next start's", "Desktop capture", "Desktop capture", {kStartRefused, kSelectRefused},
       true, true},
      {"a start that went through takes no refusal", "Desktop capture", "Desktop capture",
       {kDesktopStarted, kNoFd}, false, true},
      {"a success goes to the oldest start of its kind", "Window capture", "Desktop capture",
       {kDesktopStarted, kStartRefused}, true, false},
      {"a success of a kind nobody started changes nothing", "Desktop capture", "Desktop capture",
       {kWindowStarted, kStartRefused}, true, false},
      {"a stream's error is no start's", "Desktop capture", "Desktop capture", {kStreamError}, false, false},
      {"more refusals than starts", "Desktop capture", "Desktop capture",
       {kStartRefused, kStartRefused, kStartRefused}, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PortalStartWatch &watch = PortalStartWatch::Get();
    int a = 0;
    int b = 0;
    // The addresses identify the captures; the letters are never read.
    const char keys[2] = {'a', 'b'};
    watch.AddStart(&keys[0], c.kind_a, [&a] { ++a; });
    watch.AddStart(&keys[1], c.kind_b, [&b] { ++b; });
    for (const Line &line : c.lines)
      watch.Take(line.format, line.message);
    EXPECT_EQ(watch.HasFailed(&keys[0]), c.a_failed);
    EXPECT_EQ(watch.HasFailed(&keys[1]), c.b_failed);
    EXPECT_EQ(a, c.a_failed ? 1 : 0);
    EXPECT_EQ(b, c.b_failed ? 1 : 0);
    // The callbacks refer to this round's a and b, so they must be gone before those are.
    watch.Remove(&keys[0]);
    watch.Remove(&keys[1]);
  }
}

// Started again (the source made anew), a capture is open once more; a
// removed one is told nothing and no longer counts.
TEST(PortalStartWatchTest, AStartAgainIsOpenAndARemovedCaptureIsForgotten) {
  PortalStartWatch &watch = PortalStartWatch::Get();
  const char keys[2] = {'a', 'b'};
  int told = 0;
  watch.AddStart(&keys[0], "Desktop capture", [&told] { ++told; });
  watch.Take(kStartRefused.format, kStartRefused.message);
  ASSERT_TRUE(watch.HasFailed(&keys[0]));
  // Replaces the failed entry with a fresh one, so the failure is forgotten and the new callback
  // has not run yet.
  watch.AddStart(&keys[0], "Desktop capture", [&told] { ++told; });
  EXPECT_FALSE(watch.HasFailed(&keys[0]));

  watch.AddStart(&keys[1], "Desktop capture", [] { FAIL() << "a removed capture was told"; });
  watch.Remove(&keys[0]);
  watch.Remove(&keys[1]);
  // Both entries are gone, so the refusal finds no open start; told stays at 1 from the first
  // failure.
  watch.Take(kStartRefused.format, kStartRefused.message);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(watch.HasFailed(&keys[0]));
  EXPECT_FALSE(watch.HasFailed(&keys[1]));
}

}  // namespace
}  // namespace orvelle_sources
