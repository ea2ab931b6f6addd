/*
 * Checks line format, level filtering, DCHECK, errno text, fatal checks and log files. Fixture
 * tests divert finished lines into a vector that a plain function reaches through a global; the
 * file tests log to a temporary path, close it and read it back. Logging settings belong to the
 * whole process, so tests put them back before the next one runs.
 */
#include "base/logging.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace logging {
namespace {

// Borrowed from the running fixture; null outside SetUp and TearDown.
std::vector<std::string>* g_lines = nullptr;

bool CaptureLine(int severity, const char* file, int line, size_t message_start, const std::string& str) {
  g_lines->push_back(str);
  return true;
}

class LoggingTest : public testing::Test {
 protected:
  void SetUp() override {
    g_lines = &lines_;
    SetLogMessageHandler(&CaptureLine);
  }
  void TearDown() override {
    // The handler goes first: CaptureLine dereferences g_lines, so the pointer may be cleared only
    // once no line can reach it.
    SetLogMessageHandler(nullptr);
    SetDCheckEnabled(false);
    SetMinLogLevel(LOG_INFO);
    g_lines = nullptr;
  }
  std::vector<std::string> lines_;
};

TEST_F(LoggingTest, LinePrefixHasThreadDateSeverityAndFile) {
  LOG(WARNING) << "disk " << 42;
  ASSERT_EQ(1u, lines_.size());
  std::smatch m;
  // Groups are thread id, four date digits, six time digits and source line. regex_match must
  // cover the whole string, so the final newline is part of the captured line.
  ASSERT_TRUE(std::regex_match(lines_[0], m,
                               std::regex(R"(\[(\d+):(\d{4})/(\d{6}):WARNING:logging_unittest\.cc\((\d+)\)\] disk 42\n)")))
      << lines_[0];
  EXPECT_EQ(std::to_string(syscall(SYS_gettid)), m[1].str());

  LOG(ERROR_REPORT) << "x";
  EXPECT_NE(std::string::npos, lines_[1].find(":ERROR_REPORT:"));
}

TEST_F(LoggingTest, MinimumLevelAndVerboseLevels) {
  VLOG(1) << "hidden";
  EXPECT_TRUE(lines_.empty());
  // Verbose levels count downwards from zero: a minimum of -2 lets VLOG(2) through and still drops
  // VLOG(3).
  SetMinLogLevel(-2);  // as the switch --v=2 does
  VLOG(2) << "shown";
  VLOG(3) << "hidden";
  ASSERT_EQ(1u, lines_.size());
  EXPECT_NE(std::string::npos, lines_[0].find(":VERBOSE2:"));
  SetMinLogLevel(LOG_ERROR);
  LOG(WARNING) << "dropped";
  EXPECT_EQ(1u, lines_.size());
}

TEST_F(LoggingTest, DCheckIsInertUnlessEnabled) {
  int evaluations = 0;
  // Counts its calls, which shows whether a disabled DCHECK evaluates its condition at all.
  auto fails = [&evaluations] {
    ++evaluations;
    return false;
  };
  DCHECK(fails()) << "ignored";
  NOTREACHED();
  EXPECT_EQ(0, evaluations);
  EXPECT_TRUE(lines_.empty());

  SetDCheckEnabled(true);
  DCHECK(fails()) << "details";
  // Reached only because the failed DCHECK above reports and returns instead of ending the
  // process.
  DCHECK_EQ(1, 2);
  ASSERT_EQ(2u, lines_.size());
  EXPECT_NE(std::string::npos, lines_[0].find(":ERROR_REPORT:"));
  EXPECT_NE(std::string::npos, lines_[0].find("] Check failed: fails(). details\n"));
  EXPECT_NE(std::string::npos, lines_[1].find("Check failed: 1 == 2 (1 vs. 2)"));
}

TEST_F(LoggingTest, PLogAppendsTheErrorText) {
  // Set by hand so that no real call has to fail; ENOENT is 2 on Linux.
  errno = ENOENT;
  PLOG(ERROR) << "open";
  ASSERT_EQ(1u, lines_.size());
  EXPECT_NE(std::string::npos, lines_[0].find("] open: No such file or directory (2)\n"));
}

TEST(LoggingDeathTest, CheckStopsTheProcess) {
  // EXPECT_DEATH runs the statement in a child process and matches its stderr, so this process
  // survives.
  EXPECT_DEATH(CHECK(1 == 2) << "boom", "Check failed: 1 == 2. boom");
  EXPECT_DEATH(LOG(FATAL) << "fatal line", "FATAL:logging_unittest.cc.*fatal line");
}

TEST(LoggingFileTest, FileIsAppendedNeverTruncated) {
  std::string path = testing::TempDir() + "/logging_unittest_" + std::to_string(getpid()) + ".log";
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // logging opens the file.
    std::ofstream(path) << "earlier run\n";
  }
  LoggingSettings settings;
  settings.logging_dest = LOG_TO_FILE;
  settings.log_file = path;
  ASSERT_TRUE(InitLogging(settings));
  LOG(INFO) << "appended";
  CloseLogFile();
  InitLogging(LoggingSettings());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Position 0 proves both that the old text survived and that the first new prefix follows it
  // directly.
  EXPECT_EQ(0u, text.str().find("earlier run\n["));
  EXPECT_NE(std::string::npos, text.str().find("] appended\n"));
  unlink(path.c_str());
}

// Several processes append to one file and a prefix names only the thread:
// each thread's first line in a file follows one naming its process, and a
// new file hears it again.
TEST(LoggingFileTest, EachThreadNamesItsProcessBeforeItsFirstLineInAFile) {
  const std::string path = testing::TempDir() + "/logging_threads_" + std::to_string(getpid()) + ".log";
  // A leftover file would upset the exact line count below, since logging appends.
  unlink(path.c_str());
  LoggingSettings settings;
  settings.logging_dest = LOG_TO_FILE;
  settings.log_file = path;
  std::vector<std::string> worker_ids;
  auto log_from_two_threads = [&] {
    ASSERT_TRUE(InitLogging(settings));
    LOG(INFO) << "main one";
    // Joining at once fixes the order of the lines and makes worker_ids readable here without a
    // lock.
    std::thread([&worker_ids] {
      worker_ids.push_back(std::to_string(syscall(SYS_gettid)));
      LOG(INFO) << "worker one";
      LOG(INFO) << "worker two";
    }).join();
    LOG(INFO) << "main two";
    CloseLogFile();
  };
  log_from_two_threads();
  // The second round reopens the same file with a new worker, so both threads must introduce
  // themselves again.
  log_from_two_threads();
  InitLogging(LoggingSettings());

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  unlink(path.c_str());
  const std::string main_id = std::to_string(syscall(SYS_gettid));
  const std::regex introduction(R"(\[(\d+):\d{4}/\d{6}:INFO:logging\.cc\(\d+\)\] Thread of process (\d+)( \(.*\))?)");
  // One round's lines: an empty id stands for that round's worker, an empty message for the
  // introduction. "main two" has none before it, as the main thread was already introduced.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {main_id, ""}, {main_id, "main one"}, {"", ""}, {"", "worker one"}, {"", "worker two"}, {main_id, "main two"}};
  ASSERT_EQ(lines.size(), 2 * expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& [thread, message] = expected[i % expected.size()];
    // With six lines a round, i = 9 gives entry 3, "worker one", and worker_ids[1], the second
    // round's worker.
    const std::string id = thread.empty() ? worker_ids[i / expected.size()] : thread;
    EXPECT_EQ(lines[i].rfind("[" + id + ":", 0), 0u) << lines[i];
    std::smatch match;
    if (message.empty()) {
      ASSERT_TRUE(std::regex_match(lines[i], match, introduction)) << lines[i];
      EXPECT_EQ(match[2].str(), std::to_string(getpid()));
    } else {
      EXPECT_NE(lines[i].find("] " + message), std::string::npos) << lines[i];
    }
  }
}

}  // namespace
}  // namespace logging
