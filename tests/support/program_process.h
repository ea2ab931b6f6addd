// Runs the real program (the launcher in build/out) as a child process in
// a private home: its own data, runtime and temporary folders, so that test
// runs never see each other's instances, locks or logs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvelle_test {

// The folders one simulated user works in.
class ProgramHome {
 public:
  ProgramHome();
  ~ProgramHome();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path user_data_dir() const;
  std::filesystem::path log_path() const;
  std::string ReadLog() const;
  // Environment for a program run in this home.
  std::vector<std::string> Environment() const;

  // Programs started in this home from now on write their standard error
  // to a file of the home, for a walk that checks the terminal stays quiet.
  void KeepStderr() { keep_stderr_ = true; }
  bool keeps_stderr() const { return keep_stderr_; }
  std::filesystem::path stderr_path() const { return root_ / "stderr.txt"; }
  std::string ReadStderr() const;

 private:
  std::filesystem::path root_;
  bool keep_stderr_ = false;
};

// The lines of |text| that GTK, GDK or GLib (GIO, GObject) write when they
// find a fault: their "-CRITICAL **" and "-WARNING **" lines.
std::vector<std::string> ToolkitFaultLines(const std::string& text);
// The lines of |text| the FFmpeg libraries print with their own logger:
// "[aac @ 0x55d0c0a0] Qavg: 1.2".
std::vector<std::string> FFmpegLines(const std::string& text);

class ProgramProcess {
 public:
  // |program| defaults to the launcher in the build's out folder.
  // |extra_environment| holds "NAME=value" entries added to the home's.
  explicit ProgramProcess(const ProgramHome& home, std::vector<std::string> arguments = {},
                          std::filesystem::path program = {}, std::vector<std::string> extra_environment = {});
  ~ProgramProcess();

  pid_t pid() const { return pid_; }

  // The exit code, or nothing when the process did not end in |timeout|.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  void Signal(int signal_number);

  static std::filesystem::path LauncherPath();

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

// Polls |predicate| every 20 ms until it holds or |timeout| passed.
template <typename Predicate>
bool WaitFor(Predicate predicate, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

// Presses Return in the visible window titled |title|, once it appears.
bool DismissWindow(const std::string& title);
// Presses Escape in the visible window of process |pid|, once it appears.
bool CloseProgramWindow(pid_t pid);

// The title of the floating comment overlay, which shows beside the main
// window whenever its preference is on.
inline constexpr char kOverlayWindowTitle[] = "Orvelle DanmakuQina";

// Every visible window of the display.
std::vector<unsigned long> AllVisibleWindows();
// Clicks the confirm button of the live area chooser, which the first start
// of a broadcast opens while the room's information is not fresh: the
// window that is not among |before| (AllVisibleWindows), once it shows.
bool ConfirmLiveAreaChooser(const std::vector<unsigned long>& before);

// The visible windows of process |pid| but the comment overlay and the
// frames' shadows (visible windows of the program too under a compositor),
// in the order xdotool lists them.
std::vector<unsigned long> VisibleProgramWindows(pid_t pid);

}  // namespace orvelle_test
