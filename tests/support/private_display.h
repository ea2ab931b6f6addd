// A display of the test's own: an Xvfb with a screen of the given size,
// made the test process's DISPLAY (so programs it starts use it) while the
// object lives, optionally with a compositing manager (xcompmgr) on it, so
// translucent windows show what lies beneath them.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/child_process.h"

namespace orvelle_test {

class PrivateDisplay {
 public:
  struct Options {
    std::string geometry = "1280x800";  // "WxH"
    bool compositor = false;
  };

  // |dir| keeps the servers' output.
  PrivateDisplay(const std::filesystem::path& dir, const Options& options);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Whether the display (and the compositor, when asked for) runs.
  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }

 private:
  bool StartServer(const std::filesystem::path& dir, const std::string& geometry);
  bool StartCompositor(const std::filesystem::path& dir);

  ChildProcess xvfb_;
  ChildProcess compositor_;
  std::string name_;
  std::string previous_;
  bool had_previous_ = false;
  bool ok_ = false;
};

}  // namespace orvelle_test
