/*
 * Brings up libobs for tests on an X11 display: audio, video, a fixed list of modules, an RTMP
 * service and a scene with one colour source on output channel 0. The constructor runs these steps
 * in order and returns at the first that fails; started_ is set only after the last. The
 * destructor takes the scene down before the engine, and the engine before the display. The
 * preference table keeps its values as text and converts them when read. RunUntil keeps the
 * thread's tasks running while a test waits.
 */
#include "obs/obs_proxy/core_proxy/output_services/test/test_engine.h"

#include <X11/Xlib.h>
#include <obs-nix-platform.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "base/bind.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "base/time/time.h"

namespace obs_proxy {
namespace test {

namespace {

constexpr const char* kModules[] = {"obs-x264", "obs-ffmpeg", "obs-outputs", "image-source"};
constexpr const char* kModuleBinDir = "/usr/lib/x86_64-linux-gnu/obs-plugins";
constexpr const char* kModuleDataDir = "/usr/share/obs/obs-plugins";

struct RtmpTarget {
  std::string server;
  std::string key;
};

// Serves as the service's update callback and also fills a new target in create. The strings are
// copied, so the target does not depend on the settings object afterwards.
void UpdateTarget(void* data, obs_data_t* settings) {
  auto* target = static_cast<RtmpTarget*>(data);
  target->server = obs_data_get_string(settings, "server");
  target->key = obs_data_get_string(settings, "key");
}

void RegisterRtmpCustomService() {
  // A display name means the type is registered already, for instance by a module loaded before
  // this call; that one is then kept.
  if (obs_service_get_display_name("rtmp_custom"))
    return;
  static obs_service_info info = [] {
    obs_service_info si{};
    si.id = "rtmp_custom";
    si.get_name = [](void*) -> const char* { return "RTMP"; };
    si.create = [](obs_data_t* settings, obs_service_t*) -> void* {
      // This object becomes the data pointer libobs hands to the other callbacks, and the destroy
      // callback deletes it.
      auto* target = new RtmpTarget;
      UpdateTarget(target, settings);
      return target;
    };
    si.destroy = [](void* data) { delete static_cast<RtmpTarget*>(data); };
    si.update = &UpdateTarget;
    // The pointer leads into the target's own string, so it holds only until the next update or
    // destroy.
    si.get_url = [](void* data) -> const char* { return static_cast<RtmpTarget*>(data)->server.c_str(); };
    si.get_key = [](void* data) -> const char* { return static_cast<RtmpTarget*>(data)->key.c_str(); };
    si.get_output_type = [](void*) -> const char* { return "rtmp_output"; };
    return si;
  }();
  obs_register_service(&info);
}

}  // namespace

TestEngine::TestEngine(const std::string& run_dir, int width, int height, int fps) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return;
  // Stored before the engine starts, so the destructor closes the display whichever later step
  // fails.
  display_ = display;
  // Platform and display must be set before obs_startup, which uses them to set up its X11 side.
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(display);
  std::string config = run_dir + "/obs-config";
  std::filesystem::create_directories(config);
  if (!obs_startup("en-US", config.c_str(), nullptr))
    return;
  obs_audio_info audio{48000, SPEAKERS_STEREO};
  if (!obs_reset_audio(&audio))
    return;
  obs_video_info video{};
  video.graphics_module = "libobs-opengl";
  // The frame rate is a fraction: an fps of 30 becomes 30/1.
  video.fps_num = static_cast<uint32_t>(fps);
  video.fps_den = 1;
  // Canvas and output have the same size, so the engine does not rescale the picture.
  video.base_width = video.output_width = static_cast<uint32_t>(width);
  video.base_height = video.output_height = static_cast<uint32_t>(height);
  video.output_format = VIDEO_FORMAT_NV12;
  video.gpu_conversion = true;
  video.colorspace = VIDEO_CS_709;
  video.range = VIDEO_RANGE_PARTIAL;
  video.scale_type = OBS_SCALE_BICUBIC;
  if (obs_reset_video(&video) != OBS_VIDEO_SUCCESS)
    return;
  for (const char* name : kModules) {
    obs_module_t* module = nullptr;
    // For "obs-x264" this gives "/usr/lib/x86_64-linux-gnu/obs-plugins/obs-x264.so", with its data
    // in "/usr/share/obs/obs-plugins/obs-x264".
    std::string bin = std::string(kModuleBinDir) + "/" + name + ".so";
    std::string data = std::string(kModuleDataDir) + "/" + name;
    // The module is initialised only if it opened; one failure ends the whole start, before any
    // scene exists.
    if (obs_open_module(&module, bin.c_str(), data.c_str()) != MODULE_SUCCESS || !obs_init_module(module))
      return;
  }
  obs_post_load_modules();
  // Comes after the modules, so that an "rtmp_custom" service one of them registered is found
  // first.
  RegisterRtmpCustomService();

  obs_scene_t* scene = obs_scene_create("test scene");
  obs_data_t* settings = obs_data_create();
  obs_data_set_int(settings, "color", 0xFF3366CC);
  obs_data_set_int(settings, "width", width);
  obs_data_set_int(settings, "height", height);
  obs_source_t* colour = obs_source_create("color_source_v3", "colour", settings, nullptr);
  obs_data_release(settings);
  obs_scene_add(scene, colour);
  // The scene item holds its own reference on the source, so the one from creation can go.
  obs_source_release(colour);
  // This call adds no reference: scene_source_ stands for the one obs_scene_create returned, which
  // the destructor releases.
  scene_source_ = obs_scene_get_source(scene);
  obs_set_output_source(0, scene_source_);
  started_ = true;
}

TestEngine::~TestEngine() {
  if (scene_source_) {
    // The output channel holds a reference too; it is emptied first so that the release below can
    // be the last one.
    obs_set_output_source(0, nullptr);
    obs_source_release(scene_source_);
  }
  // The engine's graphics use the X11 display, so it has to shut down before the display is
  // closed.
  obs_shutdown();
  if (display_)
    XCloseDisplay(static_cast<Display*>(display_));
}

TablePreferences::TablePreferences() {
  values_ = {
      {"core.audio.bit_rate", "128"},
      {"core.video.bit_rate", "1500"},
      {"core.video.bit_rate_control", "CBR"},
      {"core.video.fps_common", "30"},
      {"core.video.output_cx", "1280"},
      {"core.video.output_cy", "720"},
      {"core.output.stream.video_encoder", "x264"},
      {"core.output.stream.video_quality_mode", "2"},
      {"core.output.record.video_encoder", "x264"},
      {"core.output.record.video_quality", "stream"},
      {"core.output.reconnect", "true"},
      {"core.output.retry_delay", "3"},
      {"core.output.max_retries", "10"},
      {"core.output.delay", "false"},
      {"core.output.delay_sec", "20"},
      {"core.output.delay_preserve", "true"},
      {"core.output.folder", "."},
      {"core.output.recording_format", "flv"},
  };
}

// Throws for a key that is not in the table, so a test that reads an unknown preference fails with
// its name instead of going on with a default.
std::string TablePreferences::Lookup(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end())
    throw std::out_of_range("unregistered preference " + key);
  return it->second;
}

int TablePreferences::GetInteger(const std::string& key) const {
  // "1500" gives 1500; text that does not start with a number, such as "CBR", makes std::stoi
  // throw.
  return std::stoi(Lookup(key));
}

bool TablePreferences::GetBoolean(const std::string& key) const {
  // Only the exact text "true" counts as true; "1" or "True" reads as false.
  return Lookup(key) == "true";
}

std::string TablePreferences::GetString(const std::string& key) const {
  return Lookup(key);
}

std::string TablePreferences::GetFilePath(const std::string& key) const {
  return Lookup(key);
}

bool RunUntil(const std::function<bool()>& done, double seconds) {
  // A steady clock keeps the deadline in place when the system time is changed. With 0 seconds the
  // loop is skipped and the condition's present state is returned.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    base::RunLoop run_loop;
    base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                         base::TimeDelta::FromMilliseconds(20));
    run_loop.Run();
  }
  return done();
}

}  // namespace test
}  // namespace obs_proxy
