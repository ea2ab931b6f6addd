// Test support: a running libobs for one test or suite, on a small canvas,
// with its own module-config folder, the allow-listed modules and ours.
// Needs the DISPLAY (and, for audio, the PULSE_SERVER) that scripts/test
// provides. Tests using it carry the label "engine", which gives each test
// program a display and a sound server of its own (scripts/own-display).
//
//   obs_proxy::test::ScopedEngine engine;
//   ASSERT_TRUE(engine.started()) << engine.error();
#ifndef OBS_OBS_PROXY_TEST_SCOPED_ENGINE_H_
#define OBS_OBS_PROXY_TEST_SCOPED_ENGINE_H_

#include <obs.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace obs_proxy {
namespace test {

// Points the engine at our module in the build tree (from ORVELLE_BUILD_DIR,
// which every registered test gets) and keeps llvmpipe to two threads, unless
// the environment already says otherwise. ScopedEngine calls it; tests that
// start the engine another way call it first.
void PrepareEngineEnvironment();

// A new folder "<prefix>-XXXXXX" in the test run folder (or the temp folder).
std::string MakeTestDirectory(const std::string &prefix);

// Keeps every libobs log line from now on (ScopedEngine does this itself);
// CapturedLogContains looks for |text| in them.
void InstallLogCapture();
bool CapturedLogContains(const std::string &text);
void ClearCapturedLog();

struct EngineOptions {
  uint32_t width = 640;
  uint32_t height = 360;
  uint32_t fps = 30;
  // Installs a log handler that keeps every libobs line (see log_lines()).
  bool capture_log = true;
  // Loads the co-streaming engine module too.
  bool colive_module = true;
};

class ScopedEngine {
 public:
  explicit ScopedEngine(const EngineOptions &options = {});
  ~ScopedEngine();
  ScopedEngine(const ScopedEngine &) = delete;
  ScopedEngine &operator=(const ScopedEngine &) = delete;

  bool started() const { return error_.empty(); }
  const std::string &error() const { return error_; }
  const std::string &config_dir() const { return config_dir_; }

  // Every libobs log line so far, and whether one contains |text|.
  std::vector<std::string> log_lines() const;
  bool LogContains(const std::string &text) const;

 private:
  std::string error_;
  std::string config_dir_;
  bool capture_log_ = false;
};

// One RGBA frame of the program output, read back without a window.
struct Frame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
  // Red, green, blue and alpha at (x, y).
  const uint8_t *At(uint32_t x, uint32_t y) const { return rgba.data() + (y * width + x) * 4; }
};

// Grabs the program output through a raw video callback while it lives.
class FrameGrabber {
 public:
  FrameGrabber();
  ~FrameGrabber();
  // Waits until |frames_to_skip| more frames were rendered, then returns the
  // latest one; an empty frame after |timeout_ms|.
  Frame Next(int frames_to_skip = 3, int timeout_ms = 3000);
  // The first frame for which |match| holds (frames lag the render by a few
  // under load); an empty frame after |timeout_ms|.
  Frame WaitFor(const std::function<bool(const Frame &)> &match, int timeout_ms = 3000);

 private:
  static void OnFrame(void *param, video_data *frame);

  std::mutex lock_;
  Frame latest_;
  uint64_t count_ = 0;
};

// Peak levels of the final mix (track 0, stereo) in dBFS.
class MixMeter {
 public:
  struct Peaks {
    float left = 0.f;
    float right = 0.f;
    float Max() const { return left > right ? left : right; }
  };

  MixMeter();
  ~MixMeter();
  // Listens for |duration_ms| from now; -inf stands for silence.
  Peaks PeaksDbOver(int duration_ms);
  // Listens in windows of |window_ms| until |match| holds for one (sound
  // takes a while through the sound server); returns the last window.
  Peaks WaitFor(const std::function<bool(const Peaks &)> &match, int timeout_ms = 6000, int window_ms = 300);

 private:
  static void OnAudio(void *param, size_t mix_idx, audio_data *data);

  std::mutex lock_;
  float peak_[2] = {0.f, 0.f};
};

// Plays a sine tone into a PulseAudio sink ("spk" reaches desktop audio,
// "micsink" the default microphone "vmic") with ffmpeg until destroyed.
// Amplitudes are linear per channel (0.25 is -12 dBFS).
class TonePlayer {
 public:
  TonePlayer(const std::string &sink, double left_amplitude, double right_amplitude, int frequency_hz);
  ~TonePlayer();
  bool running() const { return pid_ > 0; }

 private:
  int pid_ = -1;
};

// Plays white noise of |amplitude| (linear, both channels) into a sink, as
// TonePlayer does.
class NoisePlayer {
 public:
  NoisePlayer(const std::string &sink, double amplitude);
  ~NoisePlayer();
  bool running() const { return pid_ > 0; }

 private:
  int pid_ = -1;
};

}  // namespace test
}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_TEST_SCOPED_ENGINE_H_
