#include "tests/support/private_display.h"

#include <cstdlib>
#include <random>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_process.h"
#include "tests/support/site_process.h"

namespace orvelle_test {

namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

bool DisplayAnswers(const std::string& name) {
  return Shell("xdpyinfo -display " + name + " >/dev/null 2>&1") == 0;
}

// The kind scripts/desktop names, "" for none at all.
std::string DesktopKind(Desktop desktop, bool compositor) {
  switch (desktop) {
    case Desktop::kBare:
      return compositor ? "compositor" : "";
    case Desktop::kWindowManager:
      return compositor ? "compositing" : "wm";
    case Desktop::kCompositing:
      return "compositing";
  }
  return "";
}

}  // namespace

Desktop TestDesktop() {
  const char* kind = getenv("ORVELLE_TEST_DESKTOP");
  const std::string name = kind ? kind : "";
  if (name == "wm")
    return Desktop::kWindowManager;
  if (name == "compositing")
    return Desktop::kCompositing;
  return Desktop::kBare;
}

PrivateDisplay::PrivateDisplay(const fs::path& dir, const Options& options) {
  fs::create_directories(dir);
  if (!StartServer(dir, options.geometry))
    return;
  if (const char* display = getenv("DISPLAY")) {
    previous_ = display;
    had_previous_ = true;
  }
  setenv("DISPLAY", name_.c_str(), 1);
  const std::string kind = DesktopKind(options.desktop, options.compositor);
  ok_ = kind.empty() || StartDesktop(dir, kind);
}

PrivateDisplay::~PrivateDisplay() {
  desktop_.Stop();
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

// Returns once the desktop has the screen, so the first window the test
// opens is already managed.
bool PrivateDisplay::StartDesktop(const fs::path& dir, const std::string& kind) {
  const fs::path out = dir / "desktop.out";
  if (!desktop_.Start({"/bin/bash", SourceDir() + "/scripts/desktop", dir.string(), kind}, {{"DISPLAY", name_}},
                      out.string(), (dir / "desktop.err").string()))
    return false;
  return WaitFor([&] { return !desktop_.IsRunning() || ReadFile(out.string()).starts_with("ready"); }, seconds(20)) &&
         desktop_.IsRunning();
}

}  // namespace orvelle_test
