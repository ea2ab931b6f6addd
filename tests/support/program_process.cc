/*
 * Starts a program in a throwaway folder tree and drives its windows from outside through xdotool.
 * ProgramHome makes the folders and the environment that points at them; ProgramProcess spawns the
 * program with that environment, collects its exit status and kills it if it still runs when the
 * object goes. The window functions parse what xdotool prints to find a window, and then send it a
 * key or a click. A home must outlive the programs started in it, as its destructor deletes the
 * folders they work in.
 */
#include "tests/support/program_process.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <utility>
#include <cstdio>
#include <sstream>

#include "tests/support/desktop_tools.h"

extern char** environ;

namespace orvelle_test {

namespace fs = std::filesystem;

ProgramHome::ProgramHome() {
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array, not a
  // pointer to a literal.
  char pattern[] = "/tmp/orvelle-e2e-XXXXXX";
  root_ = mkdtemp(pattern);
  for (const char* folder : {"home", "data", "runtime", "tmp", "config", "cache"})
    fs::create_directories(root_ / folder);
  fs::permissions(root_ / "runtime", fs::perms::owner_all);
}

ProgramHome::~ProgramHome() {
  std::error_code ignored;
  // The overload with an error code reports a file system error without throwing; an exception
  // leaving a destructor would end the test process.
  fs::remove_all(root_, ignored);
}

fs::path ProgramHome::user_data_dir() const {
  return root_ / "data" / "orvelle" / "User Data";
}

fs::path ProgramHome::log_path() const {
  return user_data_dir() / "orvelle_debug.log";
}

std::string ProgramHome::ReadLog() const {
  std::ifstream file(log_path());
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ProgramHome::ReadStderr() const {
  std::ifstream file(stderr_path());
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

namespace {

std::vector<std::string> LinesMatching(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, pattern))
      lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<std::string> ToolkitFaultLines(const std::string& text) {
  // The optional group takes a GLib sub-domain, so "GLib-CRITICAL **" and "GLib-GObject-CRITICAL
  // **" both match.
  static const std::regex kFault(R"((Gtk|Gdk|GLib(-[A-Za-z]+)?)-(CRITICAL|WARNING) \*\*)");
  return LinesMatching(text, kFault);
}

std::vector<std::string> FFmpegLines(const std::string& text) {
  static const std::regex kFFmpeg(R"(\[[A-Za-z0-9_:-]+ @ 0x[0-9a-f]+\])");
  return LinesMatching(text, kFFmpeg);
}

// Copies the test's own environment without the folder variables and then adds them anew, so none
// of them occurs twice. The "=" in each prefix keeps the match to the whole name: "HOME=/x" is
// dropped, "HOMEPAGE=/x" stays.
std::vector<std::string> ProgramHome::Environment() const {
  const std::vector<std::string> replaced = {"HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "TMPDIR=",
                                             "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="};
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    bool keep = true;
    for (const std::string& prefix : replaced)
      keep = keep && entry.rfind(prefix, 0) != 0;
    if (keep)
      environment.push_back(entry);
  }
  environment.push_back("HOME=" + (root_ / "home").string());
  environment.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
  environment.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
  environment.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
  environment.push_back("XDG_CACHE_HOME=" + (root_ / "cache").string());
  environment.push_back("TMPDIR=" + (root_ / "tmp").string());
  return environment;
}

fs::path ProgramProcess::LauncherPath() {
  const char* build = getenv("ORVELLE_BUILD_DIR");
  return fs::path(build ? build : ".") / "out" / "orvelle";
}

ProgramProcess::ProgramProcess(const ProgramHome& home, std::vector<std::string> arguments, fs::path program,
                               std::vector<std::string> extra_environment) {
  if (program.empty())
    program = LauncherPath();
  // The pointers for posix_spawn point into these strings, so they are gathered only once the
  // vector has its final size; growing it later could move the strings.
  std::vector<std::string> argv_storage = {program.string()};
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argv_storage)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment_storage = home.Environment();
  environment_storage.insert(environment_storage.end(), extra_environment.begin(), extra_environment.end());
  std::vector<char*> environment;
  for (std::string& entry : environment_storage)
    environment.push_back(entry.data());
  environment.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string stderr_path = home.stderr_path().string();
  // Appending lets several programs of one home share the file without overwriting each other's
  // lines.
  if (home.keeps_stderr())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // On failure posix_spawn leaves the pid unspecified. The -1 set here makes Wait, Signal and the
  // destructor do nothing, which matters because kill with pid -1 addresses every process the
  // caller may signal.
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environment.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ProgramProcess::~ProgramProcess() {
  // Once exit_code_ is set the child is reaped and its pid may belong to another process.
  // Otherwise waitpid after the kill keeps the child from staying behind as a zombie.
  if (pid_ > 0 && !exit_code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Reaps the child at most once and keeps the status for later calls. After a timeout it may be
// called again.
std::optional<int> ProgramProcess::Wait(std::chrono::milliseconds timeout) {
  if (exit_code_ || pid_ <= 0)
    return exit_code_;
  WaitFor(
      [this] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
          return false;
        // A death by signal is reported as a shell does it: SIGTERM (15) gives 143.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeout);
  return exit_code_;
}

void ProgramProcess::Signal(int signal_number) {
  if (pid_ > 0 && !exit_code_)
    kill(pid_, signal_number);
}

namespace {

std::string ReadCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Gives |window| the keyboard and presses |key| there.
bool PressKeyIn(unsigned long window, const std::string& key) {
  return GiveKeyboard(window) &&
         system(("timeout 20 xdotool key --clearmodifiers " + key + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// |title| goes into a single-quoted shell word, so it must hold no single quote, and xdotool reads
// it as a regular expression. When several windows match, the first one listed gets the key.
bool DismissWindow(const std::string& title) {
  std::istringstream found(
      ReadCommand("timeout 20 xdotool search --sync --onlyvisible --name '" + title + "' 2>/dev/null"));
  unsigned long window = 0;
  return found >> window && PressKeyIn(window, "Return");
}

bool CloseProgramWindow(pid_t pid) {
  std::vector<unsigned long> windows;
  // The assignment inside the predicate keeps the list of the poll that succeeded, so front()
  // below has a window.
  if (!WaitFor([&] { return !(windows = VisibleProgramWindows(pid)).empty(); }, std::chrono::seconds(20)))
    return false;
  const std::string pointer = "timeout 20 xdotool mousemove --window " + std::to_string(windows.front()) +
                              " 20 20 >/dev/null 2>&1";
  return system(pointer.c_str()) == 0 && PressKeyIn(windows.front(), "Escape");
}

namespace {

// The windows xdotool's search |criteria| find among the visible ones.
// xdotool gives up at the first X error, printing no window at all, when a
// window goes while it looks at it (a tooltip, a menu, a dialog closing),
// so a list is taken only from a search that ran through.
std::vector<unsigned long> SearchVisibleWindows(const std::string& criteria) {
  std::string out;
  for (int attempt = 0; attempt < 50; ++attempt) {
    out = ReadCommand("xdotool search --onlyvisible " + criteria + " 2>&1");
    if (out.find("X Error") == std::string::npos)
      break;
    // Cleared so that a search failing on every attempt gives no windows rather than a partial
    // list.
    out.clear();
  }
  std::vector<unsigned long> windows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Skips messages that standard error mixed into the output; stoul would throw on such text.
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
      windows.push_back(std::stoul(line));
  }
  return windows;
}

// Whether |outer| lies around |inner| by the same few pixels on every side,
// as a frame's shadow lies around its window.
bool LiesAround(const Geometry& outer, const Geometry& inner) {
  // With |inner| at 100,100 of 400 x 300 and |outer| at 90,90 of 420 x 320, grow is 10 and the
  // tests hold. A window compared with itself has grow 0 and fails.
  const int grow = inner.x - outer.x;
  return grow > 0 && grow <= 20 && inner.y - outer.y == grow && outer.width == inner.width + 2 * grow &&
         outer.height == inner.height + 2 * grow;
}

}  // namespace

// Collects the candidates before filtering, since a shadow may be listed ahead of the window it
// surrounds.
std::vector<unsigned long> VisibleProgramWindows(pid_t pid) {
  std::vector<std::pair<unsigned long, Geometry>> found;
  for (unsigned long id : SearchVisibleWindows("--pid " + std::to_string(pid))) {
    std::string name = ReadCommand("xdotool getwindowname " + std::to_string(id) + " 2>/dev/null");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
      name.pop_back();
    if (name != kOverlayWindowTitle)
      found.emplace_back(id, GeometryOf(id));
  }
  std::vector<unsigned long> windows;
  for (const auto& [id, geometry] : found) {
    const bool shadow =
        std::any_of(found.begin(), found.end(), [&](const auto& other) { return LiesAround(geometry, other.second); });
    if (!shadow)
      windows.push_back(id);
  }
  return windows;
}

std::vector<unsigned long> AllVisibleWindows() {
  return SearchVisibleWindows("--name ''");
}

bool ConfirmLiveAreaChooser(const std::vector<unsigned long>& before) {
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  } box;
  // The chooser and its frame's shadow come up together; the shadow is the
  // larger of the two.
  auto opened = [&] {
    // Each poll starts afresh, so a window that has gone since the last one cannot supply the
    // position.
    box = Box();
    for (unsigned long id : AllVisibleWindows()) {
      if (std::find(before.begin(), before.end(), id) != before.end())
        continue;
      Box next;
      const std::string geometry = ReadCommand("xdotool getwindowgeometry --shell " + std::to_string(id));
      // %*d is read but not counted, so 4 means a complete geometry. A window that vanished
      // meanwhile prints none and is skipped, as are those under 300 pixels either way.
      if (std::sscanf(geometry.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &next.x, &next.y, &next.width,
                      &next.height) != 4 ||
          next.width < 300 || next.height < 300) {
        continue;
      }
      if (!box.width || next.width * next.height < box.width * box.height)
        box = next;
    }
    return box.width != 0;
  };
  if (!WaitFor(opened, std::chrono::seconds(20)))
    return false;
  // The chooser lists the areas a moment after it shows.
  struct timespec pause = {1, 0};
  nanosleep(&pause, nullptr);
  // Confirm sits left of the centre at the bottom.
  const std::string click = "xdotool mousemove --sync " + std::to_string(box.x + box.width / 2 - 52) + " " +
                            std::to_string(box.y + box.height - 40) + " click 1 >/dev/null 2>&1";
  // For a box at 100,50 of 600 x 560 the click lands at 348,570.
  return system(click.c_str()) == 0;
}

}  // namespace orvelle_test
