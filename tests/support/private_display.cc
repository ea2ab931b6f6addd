#include "tests/support/private_display.h"

#include <cstdlib>
#include <random>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_process.h"

namespace orvelle_test {

namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

bool DisplayAnswers(const std::string& name) {
  return Shell("xdpyinfo -display " + name + " >/dev/null 2>&1") == 0;
}

}  // namespace

PrivateDisplay::PrivateDisplay(const fs::path& dir, const Options& options) {
  fs::create_directories(dir);
  if (!StartServer(dir, options.geometry))
    return;
  if (const char* display = getenv("DISPLAY")) {
    previous_ = display;
    had_previous_ = true;
  }
  setenv("DISPLAY", name_.c_str(), 1);
  ok_ = !options.compositor || StartCompositor(dir);
}

PrivateDisplay::~PrivateDisplay() {
  compositor_.Stop();
  if (!name_.empty()) {
    if (had_previous_)
      setenv("DISPLAY", previous_.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  xvfb_.Stop();
}

// The display is named, not found with -displayfd: a named display is held
// by its lock file in /tmp, which test runs in other network namespaces see
// too (scripts/lib.sh says more). A server that finds its number taken
// exits, and another number is tried.
bool PrivateDisplay::StartServer(const fs::path& dir, const std::string& geometry) {
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::string name = ":" + std::to_string(100 + random() % 30000);
    if (!xvfb_.Start({"/usr/bin/Xvfb", name, "-screen", "0", geometry + "x24", "-nolisten", "tcp", "-noreset"}, {},
                     (dir / "xvfb.out").string(), (dir / "xvfb.err").string()))
      return false;
    if (WaitFor([&] { return !xvfb_.IsRunning() || DisplayAnswers(name); }, seconds(10)) && xvfb_.IsRunning()) {
      name_ = name;
      return true;
    }
    xvfb_.Stop();
  }
  return false;
}

// xcompmgr draws nothing of its own (no shadows, no fades); it only
// composites the windows, translucent ones over what lies beneath. Windows
// mapped before it starts are redirected too, so nobody waits for it.
bool PrivateDisplay::StartCompositor(const fs::path& dir) {
  return compositor_.Start({"/usr/bin/xcompmgr", "-n"}, {{"DISPLAY", name_}}, (dir / "xcompmgr.out").string(),
                           (dir / "xcompmgr.err").string());
}

}  // namespace orvelle_test
