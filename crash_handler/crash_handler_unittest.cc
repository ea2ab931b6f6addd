// Crashes a real child program and checks what it leaves behind, with and
// without the crash handler process.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crash_handler/crash_files.h"
#include "crash_handler/crash_handler_client.h"
#include "crash_handler/dump_reader.h"
#include "crash_handler/launch_and_coordination.h"

namespace crash_handler {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// content check in the caller.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own temporary directory, with the dumps, the log and the runtime directory
// below it. Child processes inherit the environment set here. handler_pid_ is the handler that
// TearDown must kill, or -1 when there is none.
class CrashHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/crash_handler_XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
    root_ = mkdtemp(pattern);
    dumps_ = root_ / "Crash Reports";
    fs::create_directories(dumps_);
    fs::create_directories(root_ / "run");
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    // The random directory name becomes part of the socket address in CrashServerAddress. Handler
    // and crashing child inherit the same tag and so find each other, while another run with a
    // different directory gets a different socket.
    setenv("ORVELLE_CRASH_SERVER_TAG", root_.filename().c_str(), 1);
    // The crash message needs a display; keep it from showing in tests.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const char* child = getenv("CRASH_TEST_CHILD");
    ASSERT_NE(nullptr, child) << "run through ctest, which names the crashing program";
    child_ = child;
  }
  void TearDown() override {
    // The guard matters: kill with pid -1 would signal every process this user may signal.
    if (handler_pid_ > 0) {
      kill(handler_pid_, SIGKILL);
      waitpid(handler_pid_, nullptr, 0);
    }
    fs::remove_all(root_);
  }

  // Runs the child and answers its pid; |status| gets its wait status.
  pid_t RunChild(const std::string& mode, bool use_server, int* status, bool full = false) {
    std::vector<std::string> args = {child_, mode, dumps_.string(), log_path(), use_server ? "1" : "0"};
    if (full)
      args.push_back("full");
    // These pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(0, posix_spawn(&pid, child_.c_str(), nullptr, nullptr, argv.data(), environ));
    // Once this returns the child has ended, so its files can be checked without waiting for them.
    EXPECT_EQ(pid, waitpid(pid, status, 0));
    return pid;
  }

  std::string log_path() const { return (root_ / "orvelle_debug.log").string(); }

  fs::path root_;
  fs::path dumps_;
  std::string child_;
  pid_t handler_pid_ = -1;
};

struct CrashCase {
  const char* mode;
  int signal_number;
  const char* module;  // the crash-info location's module
  const char* thread;  // the crashing thread's name
};

// Checks the dump and the crash-info file of one crashed child. The ASSERT macros return from the
// function they stand in, so this helper must be void, and after a failure here the caller still
// goes on.
void ExpectCrashFiles(const fs::path& dumps, pid_t pid, const CrashCase& c) {
  fs::path dump_path = dumps / ("crashinfo_" + std::to_string(pid) + ".dmp");
  fs::path info_path = dumps / ("crashinfo_" + std::to_string(pid));
  ASSERT_TRUE(fs::exists(dump_path));
  ASSERT_TRUE(fs::exists(info_path));

  std::optional<ParsedDump> dump = ReadDump(ReadFile(dump_path));
  ASSERT_TRUE(dump.has_value());
  EXPECT_EQ(c.signal_number, dump->crash.signal_number);
  EXPECT_EQ(static_cast<uint32_t>(pid), dump->crash.pid);
  EXPECT_FALSE(dump->full_memory());
  EXPECT_NE(0u, dump->instruction_pointer());
  EXPECT_FALSE(dump->stack.empty());
  // After a stack overflow the kept stack begins above the guard page.
  EXPECT_GE(dump->stack_start, dump->registers[kRegisterSp]);
  // Stays false when the crashing tid is not in the list, so one check covers both a missing and a
  // wrongly named thread.
  bool crashing_thread_listed = false;
  for (const ParsedDump::Thread& t : dump->threads) {
    if (t.tid == dump->crash.tid)
      crashing_thread_listed = t.name == c.thread;
  }
  EXPECT_TRUE(crashing_thread_listed);
  EXPECT_NE(std::string::npos, dump->modules.find("crash_test_child"));
  EXPECT_NE(std::string::npos, dump->modules.find("libc.so.6"));

  std::string info = ReadFile(info_path);
  std::string prefix = std::string("9.8.7.6\n") + c.module + "+";
  ASSERT_EQ(0u, info.rfind(prefix, 0)) << info;
  std::string offset = info.substr(prefix.size());
  EXPECT_FALSE(offset.empty());
  EXPECT_EQ(std::string::npos, offset.find_first_not_of("0123456789abcdef")) << info;
}

// Linux keeps at most 15 characters of a thread name, so the 16 of "crash_test_child" appear cut
// to "crash_test_chil" for the main thread. abort raises its signal from inside the C library,
// hence the different module.
const CrashCase kCrashCases[] = {
    {"null-write", SIGSEGV, "crash_test_child", "crash_test_chil"},
    {"abort", SIGABRT, "libc.so.6", "crash_test_chil"},
    {"thread-null-write", SIGSEGV, "crash_test_child", "CrashWorker"},
    {"stack-overflow", SIGSEGV, "crash_test_child", "crash_test_chil"},
};

TEST_F(CrashHandlerTest, InProcessDumpAndCrashInfo) {
  for (const CrashCase& c : kCrashCases) {
    SCOPED_TRACE(c.mode);
    int status = 0;
    pid_t pid = RunChild(c.mode, /*use_server=*/false, &status);
    // The child must die of the signal itself: an ordinary exit, even with an error code, fails
    // here.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(c.signal_number, WTERMSIG(status));
    ExpectCrashFiles(dumps_, pid, c);
  }
  // The cases share one log file, so it is read after the loop; the CrashWorker line comes from
  // "thread-null-write".
  std::string log = ReadFile(log_path());
  EXPECT_NE(std::string::npos, log.find(":ERROR:crash_handler_client.cc("));
  EXPECT_NE(std::string::npos, log.find("] Application crashed: on thread CrashWorker\n"));
  EXPECT_NE(std::string::npos, log.find("Crash dump written in-process: "));
}

TEST_F(CrashHandlerTest, HandlerProcessWritesTheDump) {
  // The ready event is created before the launch and waited on after it; the other tests that
  // start a handler keep the same order.
  ASSERT_TRUE(CreateReadyEvent());
  handler_pid_ = LaunchCrashHandlerProcess(child_);
  ASSERT_GT(handler_pid_, 0);
  ASSERT_TRUE(WaitForReady(5000));
  EXPECT_FALSE(HasReadyEvent());
  // While the handler lives it holds the event: a second start sets up none.
  EXPECT_FALSE(CreateReadyEvent());
  EXPECT_TRUE(IsCrashServerAvailable());

  for (const CrashCase& c : {kCrashCases[0], kCrashCases[1]}) {
    SCOPED_TRACE(c.mode);
    int status = 0;
    pid_t pid = RunChild(c.mode, /*use_server=*/true, &status);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(c.signal_number, WTERMSIG(status));
    ExpectCrashFiles(dumps_, pid, c);
  }
  std::string log = ReadFile(log_path());
  EXPECT_NE(std::string::npos, log.find("Crash dump written by the crash handler process"));
  // The in-process path logs this text, so its absence shows that neither child fell back to
  // writing its own dump.
  EXPECT_EQ(std::string::npos, log.find("in-process"));
}

TEST_F(CrashHandlerTest, FullMemoryDumpThroughTheHandler) {
  ASSERT_TRUE(CreateReadyEvent());
  handler_pid_ = LaunchCrashHandlerProcess(child_);
  ASSERT_TRUE(WaitForReady(5000));
  int status = 0;
  pid_t pid = RunChild("null-write", /*use_server=*/true, &status, /*full=*/true);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::optional<ParsedDump> dump = ReadDump(ReadFile(dumps_ / ("crashinfo_" + std::to_string(pid) + ".dmp")));
  ASSERT_TRUE(dump.has_value());
  EXPECT_TRUE(dump->full_memory());
  // A full dump holds one memory section for each private writable mapping, so the count must be
  // above zero.
  EXPECT_GT(dump->memory_regions, 0u);
}

// The child is told to use the server, but nothing listens on this test's tagged socket, so the
// files must come from the child itself.
TEST_F(CrashHandlerTest, WithoutAHandlerTheClientFallsBackInProcess) {
  EXPECT_FALSE(IsCrashServerAvailable());
  int status = 0;
  pid_t pid = RunChild("null-write", /*use_server=*/true, &status);
  ASSERT_TRUE(WIFSIGNALED(status));
  ExpectCrashFiles(dumps_, pid, kCrashCases[0]);
}

TEST_F(CrashHandlerTest, AHandlerThatNeverComesUpFailsTheWait) {
  ASSERT_TRUE(CreateReadyEvent());
  // A program that exits at once, never writing the ready byte.
  handler_pid_ = LaunchCrashHandlerProcess("/bin/true");
  ASSERT_GT(handler_pid_, 0);
  EXPECT_FALSE(WaitForReady(5000));
  // The process is reaped here and the pid reset, so that TearDown does not signal a number the
  // system may since have given to another process.
  waitpid(handler_pid_, nullptr, 0);
  handler_pid_ = -1;
  // The event is gone with it, so the next start may try again.
  EXPECT_TRUE(CreateReadyEvent());
  // No handler was launched for this second event, so a wait of zero milliseconds has no ready
  // byte to find.
  EXPECT_FALSE(WaitForReady(0));
}

// Calls WriteCrashFiles directly from the test process, twice with the same pid and time but
// different versions, so the contents tell which call wrote which file.
TEST_F(CrashHandlerTest, ASecondCrashOfTheSamePidKeepsTheFirstFiles) {
  CrashContext context;
  context.crash.pid = static_cast<uint32_t>(getpid());
  context.crash.time = 1700000000;
  char path[1200];
  ASSERT_TRUE(WriteCrashFiles(dumps_.c_str(), "1.0.0.1", context, false, path, sizeof(path)).info_written);
  // Copied because the second call writes its own dump path into the same buffer.
  std::string first = path;
  std::string first_info = ReadFile(dumps_ / ("crashinfo_" + std::to_string(getpid())));
  ASSERT_TRUE(WriteCrashFiles(dumps_.c_str(), "2.0.0.2", context, false, path, sizeof(path)).info_written);
  // With the plain name taken, the second pair of files carries the crash time as well: for pid 42
  // that is crashinfo_42_1700000000 and the same name with ".dmp".
  std::string base = "crashinfo_" + std::to_string(getpid()) + "_1700000000";
  EXPECT_EQ((dumps_ / (base + ".dmp")).string(), path);
  EXPECT_EQ(0u, ReadFile(dumps_ / base).rfind("2.0.0.2\n", 0));
  EXPECT_EQ(first_info, ReadFile(dumps_ / ("crashinfo_" + std::to_string(getpid()))));
  EXPECT_TRUE(fs::exists(first));
}

TEST_F(CrashHandlerTest, TheProgramsCrashCallbackRunsInTheHandler) {
  int status = 0;
  RunChild("callback-null-write", /*use_server=*/false, &status);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(SIGSEGV, WTERMSIG(status));
  // A callback that never ran leaves no file, which reads as empty and fails the comparison.
  EXPECT_EQ("callback ran", ReadFile(dumps_ / "callback"));
}

}  // namespace
}  // namespace crash_handler
