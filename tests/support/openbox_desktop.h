// A desktop of the test's own: a private display with the openbox window
// manager on it and, when asked, the xcompmgr compositor, which the test
// may stop and start again while programs run (as a desktop's compositor
// can come and go). The display is the test process's DISPLAY while the
// object lives.
#pragma once

#include <filesystem>
#include <memory>

#include "tests/support/child_process.h"
#include "tests/support/private_display.h"

namespace orvelle_test {

class OpenboxDesktop {
 public:
  struct Options {
    std::string geometry = "1280x800";
    bool compositor = true;
  };

  // |dir| keeps the servers' output.
  OpenboxDesktop(const std::filesystem::path& dir, const Options& options);
  ~OpenboxDesktop();
  OpenboxDesktop(const OpenboxDesktop&) = delete;
  OpenboxDesktop& operator=(const OpenboxDesktop&) = delete;

  // Whether the display, the window manager and (when asked) the
  // compositor run.
  bool ok() const { return ok_; }

  // Starts the compositor; true once the screen is composited
  // (_NET_WM_CM_S0 has an owner).
  bool StartCompositor();
  // Stops it; true once nobody composites the screen any more.
  bool StopCompositor();

 private:
  std::filesystem::path dir_;
  std::unique_ptr<PrivateDisplay> display_;
  ChildProcess window_manager_;
  ChildProcess compositor_;
  bool ok_ = false;
};

}  // namespace orvelle_test
