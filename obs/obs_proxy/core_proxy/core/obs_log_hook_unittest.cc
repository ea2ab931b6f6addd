// The engine's lines, libobs's and the FFmpeg libraries', reach the
// program's log and nothing else: their own loggers, which print them on
// the terminal, are not called.
#include "obs/obs_proxy/core_proxy/core/obs_log_hook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <obs.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/logging.h"
#include "obs/obs_proxy/core_proxy/core/ffmpeg_log_hook.h"

extern "C" {
#include <libavutil/log.h>
}

namespace obs_proxy {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sends standard output and standard error to |path| while it lives.
class ScopedTerminalCapture {
 public:
  // The initialisers run before the body, so dup keeps the real descriptors 1 and 2 before dup2
  // points both at the file.
  explicit ScopedTerminalCapture(const std::string& path)
      : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)), saved_out_(dup(1)), saved_err_(dup(2)) {
    // Text buffered earlier by stdio belongs to the real terminal; unflushed, it would land in the
    // capture file.
    fflush(nullptr);
    dup2(fd_, 1);
    dup2(fd_, 2);
  }
  ~ScopedTerminalCapture() {
    // Flushed while 1 and 2 still lead to the file, so that buffered output from inside the scope
    // is captured and does not escape to the terminal.
    fflush(nullptr);
    dup2(saved_out_, 1);
    dup2(saved_err_, 2);
    close(saved_out_);
    close(saved_err_);
    close(fd_);
  }

 private:
  int fd_, saved_out_, saved_err_;
};

// A codec's context, as the FFmpeg libraries name the sender of a line.
const AVClass kCodecClass = {"aac", [](void*) { return "aac"; }, nullptr, LIBAVUTIL_VERSION_INT};
// av_log reads the start of the object it is given as a pointer to an AVClass, so this member has
// to stay first.
struct {
  const AVClass* av_class = &kCodecClass;
} g_codec;

// Logs through both hooks with the terminal captured, then compares the two files. The process id
// in the folder's name keeps parallel runs apart.
TEST(OBSLogHookTest, EngineLinesGoToTheLogOnly) {
  const std::string dir = testing::TempDir() + "/obs_log_hook_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  logging::LoggingSettings settings;
  settings.logging_dest = logging::LOG_TO_FILE;
  settings.log_file = dir + "/program.log";
  ASSERT_TRUE(logging::InitLogging(settings));

  InstallOBSLogHook();
  InstallFFmpegLogHook();
  {
    ScopedTerminalCapture capture(dir + "/terminal.txt");
    blog(LOG_INFO, "engine info %d", 1);
    blog(LOG_WARNING, "engine warning %d", 2);
    blog(LOG_ERROR, "engine error %d", 3);
    // Dropped by the hook's own switch, whereas the av_log debug line below is stopped by the
    // FFmpeg libraries' level.
    blog(LOG_DEBUG, "engine debug %d", 4);
    av_log(&g_codec, AV_LOG_INFO, "Qavg: %.3f\n", 1.5);
    av_log(&g_codec, AV_LOG_WARNING, "%d frames left in the queue on closing\n", 2);
    av_log(&g_codec, AV_LOG_ERROR, "codec error %d\n", 3);
    av_log(&g_codec, AV_LOG_DEBUG, "codec debug %d\n", 4);
  }
  // The log is closed before it is read, and the default settings replace those that name a file
  // about to be deleted.
  logging::CloseLogFile();
  logging::InitLogging(logging::LoggingSettings());

  EXPECT_EQ(ReadAll(dir + "/terminal.txt"), "");
  const std::string log = ReadAll(dir + "/program.log");
  // The address in the FFmpeg prefix differs from run to run, so the text before it and the text
  // after it are looked for separately.
  for (const char* line : {"engine info 1", "engine warning 2", "engine error 3", "[aac @ 0x", "] Qavg: 1.500",
                           "] 2 frames left in the queue on closing", "] codec error 3"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  EXPECT_EQ(log.find("engine debug"), std::string::npos);
  EXPECT_EQ(log.find("codec debug"), std::string::npos);
  // rmdir removes empty folders only, so both files go first.
  unlink((dir + "/terminal.txt").c_str());
  unlink((dir + "/program.log").c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace obs_proxy
