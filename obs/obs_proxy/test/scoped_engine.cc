/*
 * Starts libobs on a small canvas with a temporary config folder, and measures what it puts out.
 * Raw video and audio callbacks store the latest frame and the highest peaks under a mutex, while
 * the test thread polls those copies with a timeout. Test sound comes from ffmpeg child processes
 * that live as long as their player objects. Grabbers and meters register with the running engine,
 * so they are created after a ScopedEngine has started and destroyed before it.
 */
#include "obs/obs_proxy/test/scoped_engine.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

#include "obs/obs_proxy/core_proxy/core/engine_platform.h"

extern char **environ;

namespace obs_proxy {
namespace test {
namespace {

// Guards g_log_lines, since libobs may log from several threads. Both are global, so every engine
// in the process shares one log.
std::mutex g_log_lock;
std::vector<std::string> g_log_lines;

void CaptureLog(int level, const char *format, va_list args, void *) {
  char line[4096];
  vsnprintf(line, sizeof(line), format, args);
  std::lock_guard<std::mutex> hold(g_log_lock);
  g_log_lines.emplace_back(line);
  // Smaller level numbers are more severe in libobs, so errors and warnings always reach stderr,
  // and the rest only when the variable is set.
  if (level <= LOG_WARNING || std::getenv("ORVELLE_OBS_VERBOSE"))
    std::fprintf(stderr, "[obs] %s\n", line);
}

}  // namespace

std::string MakeTestDirectory(const std::string &prefix) {
  std::string base = std::filesystem::temp_directory_path().string();
  if (const char *run = std::getenv("ORVELLE_TEST_RUN_DIR"); run && *run)
    base = run;
  // mkdtemp replaces the six X characters in place, so |dir| holds the real folder name
  // afterwards. An empty result means the folder could not be made.
  std::string dir = base + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(dir.data()))
    return {};
  return dir;
}

void InstallLogCapture() {
  base_set_log_handler(CaptureLog, nullptr);
}

bool CapturedLogContains(const std::string &text) {
  std::lock_guard<std::mutex> hold(g_log_lock);
  for (const std::string &line : g_log_lines)
    if (line.find(text) != std::string::npos)
      return true;
  return false;
}

void ClearCapturedLog() {
  std::lock_guard<std::mutex> hold(g_log_lock);
  g_log_lines.clear();
}

void PrepareEngineEnvironment() {
  if (const char *build = std::getenv("ORVELLE_BUILD_DIR"); build && *build)
    setenv("ORVELLE_OBS_PLUGIN_DIR", (std::string(build) + "/out/obs-plugins").c_str(), 0);
  setenv("LP_NUM_THREADS", "2", 0);
}

ScopedEngine::ScopedEngine(const EngineOptions &options) : capture_log_(options.capture_log) {
  PrepareEngineEnvironment();
  // Clearing first drops lines left by an earlier engine; installing before obs_startup also
  // catches the start-up messages.
  if (capture_log_) {
    ClearCapturedLog();
    InstallLogCapture();
  }
  config_dir_ = MakeTestDirectory("obs-config");
  if (!ConnectEnginePlatform()) {
    error_ = "cannot open the X display (DISPLAY unset?)";
    return;
  }
  if (!obs_startup("en-US", config_dir_.c_str(), nullptr)) {
    error_ = "obs_startup failed";
    return;
  }
  obs_audio_info audio{48000, SPEAKERS_STEREO};
  if (!obs_reset_audio(&audio)) {
    error_ = "obs_reset_audio failed";
    return;
  }
  obs_video_info video{};
  video.graphics_module = "libobs-opengl";
  video.fps_num = options.fps;
  video.fps_den = 1;
  // Base and output sizes are equal, so nothing is scaled and a canvas position is the same
  // position in a grabbed Frame.
  video.base_width = video.output_width = options.width;
  video.base_height = video.output_height = options.height;
  video.output_format = VIDEO_FORMAT_NV12;
  video.gpu_conversion = true;
  video.colorspace = VIDEO_CS_709;
  video.range = VIDEO_RANGE_PARTIAL;
  video.scale_type = OBS_SCALE_BICUBIC;
  if (const int rv = obs_reset_video(&video); rv != OBS_VIDEO_SUCCESS) {
    error_ = "obs_reset_video failed: " + std::to_string(rv);
    return;
  }
  // Failed modules are joined into one message, such as "modules failed to load: a, b", and even
  // one makes started() false.
  for (const std::string &name : LoadEngineModules(options.colive_module))
    error_ += (error_.empty() ? "modules failed to load: " : ", ") + name;
}

// Also runs after a start that stopped halfway, hence the obs_initialized check. The log handler
// stays until shutdown is over so that its lines are kept, and the config folder goes last, when
// the engine no longer uses it.
ScopedEngine::~ScopedEngine() {
  if (obs_initialized()) {
    for (uint32_t channel = 0; channel < MAX_CHANNELS; ++channel)
      obs_set_output_source(channel, nullptr);
    obs_shutdown();
  }
  DisconnectEnginePlatform();
  if (capture_log_)
    base_set_log_handler(nullptr, nullptr);
  if (!config_dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(config_dir_, ignored);
  }
}

std::vector<std::string> ScopedEngine::log_lines() const {
  std::lock_guard<std::mutex> hold(g_log_lock);
  return g_log_lines;
}

bool ScopedEngine::LogContains(const std::string &text) const {
  return CapturedLogContains(text);
}

FrameGrabber::FrameGrabber() {
  video_scale_info info{};
  info.format = VIDEO_FORMAT_RGBA;
  obs_video_info ovi{};
  obs_get_video_info(&ovi);
  info.width = ovi.output_width;
  info.height = ovi.output_height;
  info.range = VIDEO_RANGE_FULL;
  info.colorspace = VIDEO_CS_SRGB;
  obs_add_raw_video_callback(&info, OnFrame, this);
}

FrameGrabber::~FrameGrabber() {
  obs_remove_raw_video_callback(OnFrame, this);
}

void FrameGrabber::OnFrame(void *param, video_data *frame) {
  auto *self = static_cast<FrameGrabber *>(param);
  obs_video_info ovi{};
  obs_get_video_info(&ovi);
  std::lock_guard<std::mutex> hold(self->lock_);
  self->latest_.width = ovi.output_width;
  self->latest_.height = ovi.output_height;
  self->latest_.rgba.resize(static_cast<size_t>(ovi.output_width) * ovi.output_height * 4);
  // Rows of the engine's frame may be padded to linesize, so each is copied separately into a
  // tightly packed buffer. At 640 pixels a row takes 2560 bytes, which is the layout Frame::At
  // counts on.
  for (uint32_t row = 0; row < ovi.output_height; ++row)
    std::copy_n(frame->data[0] + row * frame->linesize[0], ovi.output_width * 4,
                self->latest_.rgba.data() + static_cast<size_t>(row) * ovi.output_width * 4);
  ++self->count_;
}

// Counts from the moment of the call: if 10 frames have arrived and |frames_to_skip| is 3, it
// returns once the count reaches 13. The lock is released while sleeping so that OnFrame can
// deliver.
Frame FrameGrabber::Next(int frames_to_skip, int timeout_ms) {
  uint64_t start;
  {
    std::lock_guard<std::mutex> hold(lock_);
    start = count_;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (count_ >= start + static_cast<uint64_t>(frames_to_skip))
        return latest_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

Frame FrameGrabber::WaitFor(const std::function<bool(const Frame &)> &match, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    Frame frame = Next(1, 500);
    // An empty frame means Next timed out; |match| never sees it, because At would point into an
    // empty buffer.
    if (!frame.rgba.empty() && match(frame))
      return frame;
  }
  return {};
}

MixMeter::MixMeter() {
  audio_convert_info info{};
  info.samples_per_sec = 48000;
  info.format = AUDIO_FORMAT_FLOAT_PLANAR;
  info.speakers = SPEAKERS_STEREO;
  obs_add_raw_audio_callback(0, &info, OnAudio, this);
}

MixMeter::~MixMeter() {
  obs_remove_raw_audio_callback(0, OnAudio, this);
}

void MixMeter::OnAudio(void *param, size_t, audio_data *data) {
  auto *self = static_cast<MixMeter *>(param);
  float peak[2] = {0.f, 0.f};
  for (int channel = 0; channel < 2; ++channel) {
    const auto *samples = reinterpret_cast<const float *>(data->data[channel]);
    // A missing channel plane counts as silence.
    for (uint32_t i = 0; samples && i < data->frames; ++i)
      peak[channel] = std::max(peak[channel], std::fabs(samples[i]));
  }
  std::lock_guard<std::mutex> hold(self->lock_);
  // Peaks only rise here; PeaksDbOver resets them at the start of its window.
  for (int channel = 0; channel < 2; ++channel)
    self->peak_[channel] = std::max(self->peak_[channel], peak[channel]);
}

// Resets the shared peaks, sleeps and reads them, so two overlapping calls would disturb each
// other. A peak of 0.5 gives about -6 dB; zero has no logarithm and becomes minus infinity.
MixMeter::Peaks MixMeter::PeaksDbOver(int duration_ms) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    peak_[0] = peak_[1] = 0.f;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(duration_ms));
  std::lock_guard<std::mutex> hold(lock_);
  auto to_db = [](float peak) {
    return peak > 0.f ? 20.f * std::log10(peak) : -std::numeric_limits<float>::infinity();
  };
  return {to_db(peak_[0]), to_db(peak_[1])};
}

// Listens to at least one window, and returns the last one even when nothing matched, so callers
// check the result themselves.
MixMeter::Peaks MixMeter::WaitFor(const std::function<bool(const Peaks &)> &match, int timeout_ms, int window_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  Peaks peaks = PeaksDbOver(window_ms);
  while (!match(peaks) && std::chrono::steady_clock::now() < deadline)
    peaks = PeaksDbOver(window_ms);
  return peaks;
}

namespace {

// ffmpeg playing the lavfi |source| into |sink| in real time; its pid or -1.
int PlayIntoSink(const std::string &sink, const std::string &source) {
  // The arguments go to ffmpeg without a shell, so the "|" and "*" in |source| need no quoting.
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                   source, "-f", "pulse", "-buffer_duration", "40", "-device", sink,
                                   "orvelle-test-tone"};
  // argv points into the strings of |args|, which must stay unchanged until the spawn.
  std::vector<char *> argv;
  for (std::string &arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  return pid;
}

void StopPlayer(int pid) {
  // kill treats 0 and negative ids as groups of processes, so a failed start must not get that
  // far.
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  int status = 0;
  // Collects the child, so no zombie remains and the player has ended on return.
  waitpid(pid, &status, 0);
}

}  // namespace

TonePlayer::TonePlayer(const std::string &sink, double left_amplitude, double right_amplitude, int frequency_hz) {
  char expression[160];
  // "|" separates the channels: 0.25, 0 and 440 Hz give
  // "aevalsrc=0.25*sin(2*PI*440*t)|0*sin(2*PI*440*t):s=48000".
  std::snprintf(expression, sizeof(expression), "aevalsrc=%g*sin(2*PI*%d*t)|%g*sin(2*PI*%d*t):s=48000",
                left_amplitude, frequency_hz, right_amplitude, frequency_hz);
  pid_ = PlayIntoSink(sink, expression);
}

TonePlayer::~TonePlayer() {
  StopPlayer(pid_);
}

NoisePlayer::NoisePlayer(const std::string &sink, double amplitude) {
  char expression[96];
  // anoisesrc makes a single channel; aformat turns it into stereo.
  std::snprintf(expression, sizeof(expression), "anoisesrc=c=white:a=%g:r=48000,aformat=channel_layouts=stereo",
                amplitude);
  pid_ = PlayIntoSink(sink, expression);
}

NoisePlayer::~NoisePlayer() {
  StopPlayer(pid_);
}

}  // namespace test
}  // namespace obs_proxy
