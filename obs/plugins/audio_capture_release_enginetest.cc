// A microphone capture comes and goes many times, each time while its sound
// still flows, beside a desktop capture that runs on; captures still held
// when the engine shuts down are freed by the engine without harm. The
// tests run again in a process of their own with glibc's heap checks and
// freed memory overwritten, so a capture that touches freed memory crashes
// them rather than passing unseen.
#include <gtest/gtest.h>
#include <obs.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "obs/obs_proxy/test/scoped_engine.h"
#include "tests/support/program_process.h"

namespace orvelle_sources {
namespace {

using obs_proxy::test::ScopedEngine;
using orvelle_test::WaitFor;
using std::chrono::seconds;

constexpr int kCycles = 60;
constexpr int kMicsPerCycle = 4;
constexpr int kLifetimeMs = 120;
constexpr char kCheckedRun[] = "ORVELLE_HEAP_CHECKED_RUN";

// Runs this test in a new process of this binary with the heap checks on;
// its exit status.
int RunHeapChecked() {
  std::vector<std::string> env = {"LD_PRELOAD=libc_malloc_debug.so.0",
                                  "GLIBC_TUNABLES=glibc.malloc.check=3:glibc.malloc.perturb=165",
                                  std::string(kCheckedRun) + "=1"};
  for (char **entry = environ; *entry; ++entry)
    env.emplace_back(*entry);
  std::vector<char *> envp;
  for (std::string &entry : env)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string exe = "/proc/self/exe";
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char *argv[] = {exe.data(), filter.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

struct SourceRelease {
  void operator()(obs_source_t *source) const { obs_source_release(source); }
};
using Source = std::unique_ptr<obs_source_t, SourceRelease>;

// Counts the audio packets a source puts out.
class PacketCounter {
 public:
  explicit PacketCounter(obs_source_t *source) : source_(source) {
    obs_source_add_audio_capture_callback(source_, &PacketCounter::OnAudio, this);
  }
  ~PacketCounter() { obs_source_remove_audio_capture_callback(source_, &PacketCounter::OnAudio, this); }
  long count() const { return count_.load(); }

 private:
  static void OnAudio(void *param, obs_source_t *, const audio_data *, bool) {
    static_cast<PacketCounter *>(param)->count_++;
  }

  obs_source_t *source_;
  std::atomic<long> count_{0};
};

Source CreateCapture(const char *id, const char *name) {
  obs_data_t *settings = obs_data_create();
  obs_data_set_string(settings, "device_id", "default");
  Source source(obs_source_create(id, name, settings, nullptr));
  obs_data_release(settings);
  return source;
}

// In the test's own process: false when this is the heap-checked run, which
// the caller then goes on with; otherwise it checks that run's exit.
bool RanHeapChecked() {
  if (std::getenv(kCheckedRun))
    return false;
  const int status = RunHeapChecked();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "exit status " + std::to_string(WEXITSTATUS(status)));
  return true;
}

TEST(AudioCaptureReleaseTest, ACaptureGoesWhileItsSoundFlowsAndTheOtherRunsOn) {
  if (RanHeapChecked())
    return;
  ScopedEngine engine;
  ASSERT_TRUE(engine.started()) << engine.error();
  Source desktop = CreateCapture("wasapi_output_capture", "desktop");
  ASSERT_NE(desktop, nullptr);
  PacketCounter desktop_packets(desktop.get());
  ASSERT_TRUE(WaitFor([&] { return desktop_packets.count() > 0; }, seconds(10))) << "the desktop is silent";

  for (int cycle = 0; cycle < kCycles; ++cycle) {
    std::vector<Source> mics;
    for (int i = 0; i < kMicsPerCycle; ++i) {
      mics.push_back(CreateCapture("wasapi_input_capture", ("mic " + std::to_string(i)).c_str()));
      ASSERT_NE(mics.back(), nullptr);
    }
    // Long enough for their streams to start delivering.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLifetimeMs));
  }
  obs_wait_for_destroy_queue();

  const long before = desktop_packets.count();
  EXPECT_TRUE(WaitFor([&] { return desktop_packets.count() > before; }, seconds(5)))
      << "the desktop capture stopped with the microphone";
  Source mic = CreateCapture("wasapi_input_capture", "mic");
  ASSERT_NE(mic, nullptr);
  PacketCounter mic_packets(mic.get());
  EXPECT_TRUE(WaitFor([&] { return mic_packets.count() > 0; }, seconds(10))) << "a new microphone capture is silent";
}

// The engine frees what is still held at its shutdown newest first: a
// capture's own inner source, made after it, goes before the capture.
TEST(AudioCaptureReleaseTest, CapturesStillHeldAtShutdownAreFreedOnce) {
  if (RanHeapChecked())
    return;
  {
    ScopedEngine engine;
    ASSERT_TRUE(engine.started()) << engine.error();
    // Held on purpose, as a leaked reference would hold them.
    ASSERT_NE(CreateCapture("wasapi_input_capture", "mic").release(), nullptr);
    ASSERT_NE(obs_source_create("window_capture", "window", nullptr, nullptr), nullptr);
  }
  EXPECT_TRUE(obs_proxy::test::CapturedLogContains("source(s) were remaining"));
  EXPECT_FALSE(obs_proxy::test::CapturedLogContains("Double destroy"));
}

}  // namespace
}  // namespace orvelle_sources
