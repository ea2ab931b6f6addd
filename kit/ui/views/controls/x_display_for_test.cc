/*
 * Runs the test binary against an Xvfb server that it starts as a child process before the first
 * test and stops after the last. The server reports its display number through a pipe, and SetUp
 * waits for that number before it sets DISPLAY, so tests begin only once clients can connect. If
 * no number arrives, the child is stopped and DISPLAY stays as it was.
 */
#include "ui/views/controls/x_display_for_test.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace views {
namespace test {
namespace {

constexpr int kStartTimeoutMs = 10000;

class PrivateXDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's write end becomes descriptor 3 in the child, the number passed to -displayfd.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-screen"),
                    const_cast<char*>("0"),    const_cast<char*>("1280x800x24"),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),
                    const_cast<char*>("-displayfd"), const_cast<char*>("3"), nullptr};
    int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a server that exits early ends the read at once instead of
    // using up the timeout.
    close(fds[1]);
    std::string display = spawned == 0 ? ReadDisplay(fds[0]) : std::string();
    close(fds[0]);
    if (display.empty()) {
      Stop();
      return;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
  }

  void TearDown() override { Stop(); }

 private:
  // Xvfb writes the display number and a newline once it accepts clients.
  static std::string ReadDisplay(int fd) {
    std::string number;
    pollfd poll_fd{fd, POLLIN, 0};
    // The timeout covers each wait for a byte, not the whole number.
    while (poll(&poll_fd, 1, kStartTimeoutMs) > 0) {
      char c;
      if (read(fd, &c, 1) != 1 || c == '\n')
        break;
      number += c;
    }
    return number;
  }

  void Stop() {
    if (pid_ <= 0)
      return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // TearDown calls Stop again after a failed SetUp; zero turns that into a no-op.
    pid_ = 0;
  }

  pid_t pid_ = 0;
};

}  // namespace

void UsePrivateXDisplay() {
  static bool added = false;
  if (!added)
    ::testing::AddGlobalTestEnvironment(new PrivateXDisplay);
  added = true;
}

// Before main: gtest sets the environments up before the first test.
const bool kRegistered = (UsePrivateXDisplay(), true);

}  // namespace test
}  // namespace views
