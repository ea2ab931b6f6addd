// The test X client (test_x_client_main.cc) run for one test, under the
// program name it is given: a copy of the binary of that name, so the
// window's program, as /proc/<pid>/exe tells it, is that name.
#pragma once

#include <memory>
#include <string>

#include "tests/support/child_process.h"

namespace orvelle_test {

class TestXClient {
 public:
  struct Options {
    std::string title;
    std::string window_class;
    std::string colour = "ff0000";
    std::string clicked_colour;  // the colour after a click; none: the same
    std::string size = "320x240";  // and "+X+Y" for a place other than the corner
    std::string exe = "orvelle_test_x_client";
  };

  explicit TestXClient(const Options& options);
  ~TestXClient();

  // Starts the client and waits until its window is listed; false when it
  // does not come up.
  bool Start();
  unsigned long window() const { return window_; }
  pid_t pid() const { return process_.pid(); }
  // "title:class:exe", as the capture sources store it.
  std::string Spec() const;

 private:
  const Options options_;
  std::string dir_;
  ChildProcess process_;
  unsigned long window_ = 0;
};

}  // namespace orvelle_test
