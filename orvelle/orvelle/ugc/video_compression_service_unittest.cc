// The compression service with Debian's real encoder: a generated clip is
// compressed with progress, and encoders end with the service, at a crash,
// and with the process when it is killed, while an encoder the test started
// itself lives on.
#include "orvelle/orvelle/ugc/video_compression_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "tests/support/message_loop_waiting.h"

namespace {

// Holds the path under which the helper process reports its encoder's pid. It is unset in an
// ordinary run, which makes EncoderHelper skip itself.
constexpr char kHelperEnv[] = "ORVELLE_UGC_ENCODER_HELPER";

// A fresh directory under /tmp for one test, deleted with its contents at the end of the scope.
class ScopedDir {
 public:
  ScopedDir() {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/ugc_encoder_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScopedDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Whether |pid| runs (a zombie has ended).
bool IsAlive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return false;
  // The line reads like "42 (ffmpeg) Z 1": the state follows two characters after the closing
  // parenthesis, here at index 12. The search runs from the end because the program name may
  // itself contain parentheses.
  const size_t end = line.rfind(')');
  return end != std::string::npos && line.size() > end + 2 && line[end + 2] != 'Z';
}

// An encoder that waits for input that never comes: it runs until ended.
pid_t StartIdleEncoder(const std::filesystem::path& fifo) {
  // Forked by the test itself, so the service has no record of this pid. The caller has to kill
  // and reap it.
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/usr/bin/ffmpeg", "ffmpeg", "-nostdin", "-loglevel", "quiet", "-y", "-i", fifo.c_str(), "-f", "null", "-",
          nullptr);
    _exit(127);
  }
  return pid;
}

int RunCommand(const std::string& command) {
  // The result is a wait status, not a plain exit code; 0 still means that the command succeeded.
  return system(command.c_str());
}

TEST(VideoCompressionServiceTest, CompressesAGeneratedClipWithProgress) {
  ScopedDir dir;
  const auto input = dir.path() / "clip.avi";
  // Three seconds at 25 frames per second make 75 frames, the count expected of the last progress
  // line.
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=duration=3:size=320x240:rate=25 "
                       "-f lavfi -i sine=duration=3 -c:v mpeg4 -c:a pcm_s16le -y '" + input.string() + "'"),
            0);
  // Made before StartCompression is called, which takes this thread's task runner for its replies.
  // The callbacks run only while the loop is being run.
  base::MessageLoop loop;
  VideoCompressionService service;
  std::vector<VideoCompressionService::Progress> progress;
  std::optional<std::pair<bool, int>> done;
  const auto output = dir.path() / "clip.mp4";
  const int task = service.StartCompression(
      base::FilePath(input.string()), base::FilePath(output.string()),
      base::Bind([](std::vector<VideoCompressionService::Progress>* all, int,
                    const VideoCompressionService::Progress& p) { all->push_back(p); },
                 &progress),
      base::Bind([](std::optional<std::pair<bool, int>>* done, int, bool ok, int status) { *done = {ok, status}; },
                 &done));
  EXPECT_EQ(task, 0);
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return done.has_value(); }, 120000));
  EXPECT_TRUE(done->first) << done->second;
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().frame, 75);
  EXPECT_EQ(progress.back().seconds, 3);
  EXPECT_TRUE(service.RunningEncoders().empty());
  // The exit status of the pipeline is that of grep, which succeeds only if a whole line is
  // exactly "h264".
  std::string probe = "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 '" +
                      output.string() + "' | grep -qx h264";
  EXPECT_EQ(RunCommand(probe), 0);
}

TEST(VideoCompressionServiceTest, EncodersEndWithTheServiceAndAtACrashButOthersLive) {
  ScopedDir dir;
  const auto fifo = dir.path() / "never";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The same kind of program, but not started by the service: it must survive both rounds.
  const pid_t other = StartIdleEncoder(fifo);
  base::MessageLoop loop;
  // Declared outside the loop, so the callbacks' pointers stay valid and the first round can be
  // checked after its service is gone. Index 0 is the service's end, index 1 the crash.
  std::optional<int> statuses[2];
  for (bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "crash" : "service end");
    auto service = std::make_unique<VideoCompressionService>();
    std::optional<int>& status = statuses[crash];
    service->StartCompression(
        base::FilePath(fifo.string()), base::FilePath((dir.path() / "out.mp4").string()),
        VideoCompressionService::ProgressCallback(),
        base::Bind([](std::optional<int>* status, int, bool, int code) { *status = code; }, &status));
    // StartCompression only posts the launch, so the pid has to be waited for.
    ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !service->RunningEncoders().empty(); }, 30000));
    const pid_t encoder = service->RunningEncoders().front();
    if (crash) {
      VideoCompressionService::KillEncodersForCrash();
      // Here the service still exists, so the reply does arrive and carries the signal as a
      // negative number.
      ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return status.has_value(); }, 30000));
      EXPECT_EQ(*status, -SIGKILL);
    }
    // The destructor waits for the encoder to be reaped, which is why its pid can be checked
    // directly afterwards.
    service.reset();
    EXPECT_FALSE(IsAlive(encoder));
    EXPECT_TRUE(IsAlive(other));
  }
  // The first round's encoder ended inside the service's destruction: its
  // reply, queued by then, is dropped rather than run for a gone caller.
  orvelle_test::RunMessageLoopUntil([] { return false; }, 200);
  EXPECT_FALSE(statuses[0].has_value());
  // The test is the parent of this process, so it also has to collect it, or a zombie would
  // remain.
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

// Run as a child by the next test: starts an encoder that never ends, says
// its pid, and waits to be killed.
TEST(VideoCompressionServiceTest, EncoderHelper) {
  const char* out = getenv(kHelperEnv);
  if (!out)
    GTEST_SKIP() << "only run as the helper of KilledProgramTakesItsEncodersAlong";
  base::MessageLoop loop;
  VideoCompressionService service;
  // Both callbacks are null, which the service allows: replies check for that before running them.
  // The parent test has made the FIFO, and as nobody writes to it the encoder keeps waiting.
  service.StartCompression(base::FilePath(std::string(out) + ".fifo"), base::FilePath(std::string(out) + ".mp4"),
                           VideoCompressionService::ProgressCallback(), VideoCompressionService::DoneCallback());
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !service.RunningEncoders().empty(); }, 30000));
  // Written under another name and then renamed, so the parent finds either no file or the
  // complete pid.
  std::ofstream(std::string(out) + ".tmp") << service.RunningEncoders().front();
  std::filesystem::rename(std::string(out) + ".tmp", out);
  // Never returns, so the service's destructor does not run and cannot be what ends the encoder.
  for (;;)
    pause();
}

TEST(VideoCompressionServiceTest, KilledProgramTakesItsEncodersAlong) {
  ScopedDir dir;
  const auto fifo = dir.path() / "never";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto helper_out = dir.path() / "helper";
  ASSERT_EQ(mkfifo((helper_out.string() + ".fifo").c_str(), 0600), 0);
  const pid_t other = StartIdleEncoder(fifo);
  const pid_t helper = fork();
  // The child runs this same test binary again, limited to the helper test. The variable is set
  // after the fork and so does not reach the parent's environment.
  if (helper == 0) {
    setenv(kHelperEnv, helper_out.c_str(), 1);
    execl("/proc/self/exe", "helper", "--gtest_filter=VideoCompressionServiceTest.EncoderHelper", nullptr);
    _exit(127);
  }
  pid_t encoder = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (encoder < 0 && std::chrono::steady_clock::now() < deadline) {
    // As long as the file is missing, the stream is already in a failed state and leaves |encoder|
    // at -1, so the loop goes on.
    std::ifstream(helper_out) >> encoder;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GT(encoder, 0);
  ASSERT_TRUE(IsAlive(encoder));
  // SIGKILL cannot be handled, so neither a destructor nor a crash handler runs in the helper;
  // only the parent-death signal is left to end its encoder.
  kill(helper, SIGKILL);
  waitpid(helper, nullptr, 0);
  // The encoder is a child of the helper, not of this test, so waitpid cannot be used on it. Its
  // state is polled for up to 30 seconds instead.
  const auto gone_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (IsAlive(encoder) && std::chrono::steady_clock::now() < gone_by)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(IsAlive(encoder));
  EXPECT_TRUE(IsAlive(other));
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

}  // namespace
