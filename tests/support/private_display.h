// A display of the test's own: an Xvfb with a screen of the given size,
// made the test process's DISPLAY (so programs it starts use it) while the
// object lives, with a desktop on it (scripts/desktop): by default the one
// the test itself was given (ORVELLE_TEST_DESKTOP).
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/child_process.h"

namespace orvelle_test {

enum class Desktop {
  kBare,         // no window manager places, frames or focuses windows
  kWindowManager,
  kCompositing,  // a window manager and a compositing manager
};

// The desktop scripts/own-display runs the test on (ORVELLE_TEST_DESKTOP);
// bare when unset.
Desktop TestDesktop();

class PrivateDisplay {
 public:
  struct Options {
    std::string geometry = "1280x800";  // "WxH"
    Desktop desktop = TestDesktop();
    // A compositing manager runs whatever the desktop, so translucent
    // windows show what lies beneath them: on a bare desktop one alone.
    bool compositor = false;
  };

  // |dir| keeps the servers' output.
  PrivateDisplay(const std::filesystem::path& dir, const Options& options);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Whether the display and its desktop run.
  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }

 private:
  bool StartServer(const std::filesystem::path& dir, const std::string& geometry);
  bool StartDesktop(const std::filesystem::path& dir, const std::string& kind);

  ChildProcess xvfb_;
  ChildProcess desktop_;
  std::string name_;
  std::string previous_;
  bool had_previous_ = false;
  bool ok_ = false;
};

}  // namespace orvelle_test
