/*
 * Copies the client binary under the wanted program name into a temp folder, runs it there and
 * reads its window id from its output. The destructor stops the process before it removes the
 * folder.
 */
#include "tests/support/test_x_client.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace orvelle_test {

namespace fs = std::filesystem;

TestXClient::TestXClient(const Options& options) : options_(options) {}

TestXClient::~TestXClient() {
  process_.Stop();
  if (!dir_.empty()) {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
}

bool TestXClient::Start() {
  const char* build = std::getenv("ORVELLE_BUILD_DIR");
  if (!build)
    return false;
  dir_ = MakeTempDir("x_client");
  const fs::path exe = fs::path(dir_) / options_.exe;
  std::error_code error;
  fs::copy_file(fs::path(build) / "tests" / "orvelle_test_x_client", exe, error);
  if (error)
    return false;
  // The colours are positional arguments before the size, so the second one is always passed,
  // equal to the first when none is set.
  const std::string clicked = options_.clicked_colour.empty() ? options_.colour : options_.clicked_colour;
  const std::string out = dir_ + "/out.txt";
  if (!process_.Start({exe.string(), options_.title, options_.window_class, options_.colour, clicked, options_.size},
                      {}, out, dir_ + "/err.txt"))
    return false;
  // At most 250 waits of 20 ms, about 5 seconds.
  for (int i = 0; i < 250 && process_.IsRunning(); ++i) {
    const std::string text = ReadFile(out);
    // The newline shows that the number is complete; it starts after the 7 characters of "window
    // ".
    if (text.rfind("window ", 0) == 0 && text.find('\n') != std::string::npos) {
      window_ = std::strtoul(text.c_str() + 7, nullptr, 10);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string TestXClient::Spec() const {
  return options_.title + ":" + options_.window_class + ":" + options_.exe;
}

}  // namespace orvelle_test
