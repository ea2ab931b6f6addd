// CPU time and peak memory of streaming a fixed scene (colour, image, text,
// media) at 1280x720@30 with x264 veryfast CBR 2500 through our output
// service to a local nginx-rtmp, printed beside the same scene encoded by
// ffmpeg with the same settings in the same run: the floor.
//
//   outputs_streaming_bench [seconds (60)]
//
// Needs DISPLAY (an Xvfb is fine); run inside a loopback-only namespace.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <obs.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/test/rtmp_ingest.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/test/scoped_engine.h"

// Streams one scene twice to the same ingest and compares what each run costs. ffmpeg first makes
// the image and the clip that both runs show. StreamThroughFfmpeg then builds the scene as a
// filter graph in a child process and takes the child's usage when it exits, while
// StreamThroughOurLayer builds it from engine sources and measures this process around the stream.
// Each fills a Figures for main to print, with a ratio when both succeeded. Sizes, rates,
// positions and text must stay the same on both sides, or the ratio means nothing.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using obs_proxy::test::RunUntil;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kVideoKbps = 2500;
constexpr int kAudioKbps = 128;
// Goes unescaped between single quotes into ffmpeg's drawtext filter, so a quote in it would end
// the text early.
constexpr const char* kText = "Orvelle 直播 benchmark";

// The frame counts come from the output service alone; the ffmpeg run leaves them at zero, and
// Print is told not to show them.
struct Figures {
  double cpu_seconds = 0;
  double peak_rss_mib = 0;
  int total_frames = 0;
  int dropped_frames = 0;
};

// User plus system time: 12 s 500,000 us of user time and 1 s 250,000 us of system time give
// 13.75.
double CpuSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Makes a still of 320x180 and a ten-second clip of 640x360 with a tone. Placed at 600,200 the
// clip ends at 1240,560, inside the 1280x720 canvas. Returns false as soon as one ffmpeg call
// fails.
bool MakeFixtures(const fs::path& dir) {
  bool ok = false;
  obs_proxy::test::RunProgram("ffmpeg -v error -y -f lavfi -i testsrc2=s=320x180 -frames:v 1 '" +
                                  (dir / "image.png").string() + "'",
                              &ok);
  if (!ok)
    return false;
  obs_proxy::test::RunProgram("ffmpeg -v error -y -f lavfi -i testsrc=s=640x360:r=30:d=10 -f lavfi -i "
                              "sine=f=440:d=10 -c:v libx264 -preset veryfast -c:a aac -shortest '" +
                                  (dir / "media.mp4").string() + "'",
                              &ok);
  return ok;
}

// The caller owns the result and must release it once: obs_scene_get_source adds no reference, so
// what is handed over is the one from obs_scene_create. Sources are added from back to front, the
// full-size colour first, so that it lies behind the others.
obs_source_t* MakeScene(const fs::path& dir) {
  obs_scene_t* scene = obs_scene_create("bench scene");
  // Takes over the settings reference and releases it. The scene item keeps its own reference to
  // the source, so the local one is dropped as well.
  auto add = [scene](const char* id, const char* name, obs_data_t* settings, float x, float y) {
    obs_source_t* source = obs_source_create(id, name, settings, nullptr);
    obs_data_release(settings);
    obs_sceneitem_t* item = obs_scene_add(scene, source);
    vec2 pos{x, y};
    obs_sceneitem_set_pos(item, &pos);
    obs_source_release(source);
  };
  obs_data_t* colour = obs_data_create();
  obs_data_set_int(colour, "color", 0xFF3366CC);
  obs_data_set_int(colour, "width", kWidth);
  obs_data_set_int(colour, "height", kHeight);
  add("color_source_v3", "colour", colour, 0, 0);

  obs_data_t* image = obs_data_create();
  obs_data_set_string(image, "file", (dir / "image.png").c_str());
  add("image_source", "image", image, 40, 40);

  obs_data_t* text = obs_data_create();
  obs_data_set_string(text, "text", kText);
  obs_data_t* font = obs_data_create();
  obs_data_set_string(font, "face", "Noto Sans CJK SC");
  obs_data_set_string(font, "style", "Regular");
  obs_data_set_int(font, "size", 56);
  obs_data_set_obj(text, "font", font);
  // The text settings hold their own reference to the font object after obs_data_set_obj.
  obs_data_release(font);
  add("text_ft2_source_v2", "text", text, 40, 600);

  obs_data_t* media = obs_data_create();
  obs_data_set_bool(media, "is_local_file", true);
  obs_data_set_string(media, "local_file", (dir / "media.mp4").c_str());
  // The clip lasts ten seconds, so it has to loop to fill a longer run, as -stream_loop does for
  // ffmpeg.
  obs_data_set_bool(media, "looping", true);
  // Keeps decoding on the CPU, where it shows up in the measured time.
  obs_data_set_bool(media, "hw_decode", false);
  add("ffmpeg_source", "media", media, 600, 200);
  return obs_scene_get_source(scene);
}

bool StreamThroughOurLayer(const fs::path& dir, const obs_proxy::test::RtmpIngest& ingest, int seconds,
                           Figures* figures) {
  base::MessageLoopForUI loop;
  obs_proxy::test::EngineOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.fps = kFps;
  obs_proxy::test::ScopedEngine engine(options);
  if (!engine.started()) {
    fprintf(stderr, "engine: %s\n", engine.error().c_str());
    return false;
  }
  obs_source_t* scene = MakeScene(dir);
  obs_set_output_source(0, scene);

  obs_proxy::test::OutputTestPreferences prefs;
  prefs.Set("core.video.bit_rate", kVideoKbps);
  prefs.Set("core.audio.bit_rate", kAudioKbps);
  prefs.Set("core.video.output_cx", kWidth);
  prefs.Set("core.video.output_cy", kHeight);
  prefs.Set("core.output.folder", dir.string());
  // Declared outside the service's block because the callback writes to them by reference: they
  // must outlive the service, and they are read after it is gone.
  bool stopped = false;
  obs_proxy::StreamingStopDetails details;
  {
    obs_proxy::OBSOutputServiceImpl service(&prefs);
    service.ConnectOutputSignals();
    service.callbacks().on_streaming_stopped = base::Bind([&](const obs_proxy::StreamingStopDetails& d) {
      details = d;
      stopped = true;
    });
    service.SetupStreamingService(ingest.server_url(), "ours");
    // Taken once the engine and the scene are up, so their start-up is not charged to the stream.
    // RUSAGE_SELF covers all threads of the process, the encoder's included.
    rusage before;
    getrusage(RUSAGE_SELF, &before);
    if (!service.StartStreaming())
      return false;
    // The condition never holds, so this just runs the loop for the length of the stream.
    RunUntil([] { return false; }, seconds);
    service.StopStreaming();
    // Stopping is reported through the callback, which also brings the frame counts. Without it
    // within ten seconds the function returns false and main prints no figures for this run.
    RunUntil([&] { return stopped; }, 10);
    rusage after;
    getrusage(RUSAGE_SELF, &after);
    figures->cpu_seconds = CpuSeconds(after) - CpuSeconds(before);
    // Linux gives ru_maxrss in KiB, and it is the peak over the process's whole life, so unlike
    // CPU time it can't be taken as a difference.
    figures->peak_rss_mib = after.ru_maxrss / 1024.0;
  }
  figures->total_frames = details.total_frames;
  figures->dropped_frames = details.dropped_frames;
  // The output channel holds its own reference to the scene. It is cleared before ours is
  // released, and both happen while the engine, declared above, is still alive.
  obs_set_output_source(0, nullptr);
  obs_source_release(scene);
  return stopped;
}

bool StreamThroughFfmpeg(const fs::path& dir, const obs_proxy::test::RtmpIngest& ingest, int seconds,
                         Figures* figures) {
  std::string rate = std::to_string(kVideoKbps) + "k";
  // Inputs are numbered in the order of the -i options: 0 is the colour, 1 the image, 2 the clip.
  // Reordering the arguments means renumbering here and in -map 2:a.
  std::string filter = "[0:v][1:v]overlay=40:40[a];[a][2:v]overlay=600:200,drawtext=fontfile=/usr/share/fonts/opentype/"
                       "noto/NotoSansCJK-Regular.ttc:text='" +
                       std::string(kText) + "':fontsize=56:fontcolor=white:x=40:y=600[v]";
  std::string colour = "color=c=0x3366cc:s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":r=" +
                       std::to_string(kFps);
  std::string image = (dir / "image.png").string();
  std::string media = (dir / "media.mp4").string();
  std::string target = ingest.server_url() + "/floor";
  std::string duration = std::to_string(seconds);
  std::string audio_rate = std::to_string(kAudioKbps) + "k";
  // The array points into the strings above, which must stay alive and unchanged until the spawn.
  // -re reads the inputs at their native rate, so ffmpeg works at live pace and not as fast as it
  // can, and -t ends the otherwise endless inputs.
  const char* argv[] = {"ffmpeg", "-v", "error", "-re", "-f", "lavfi", "-i", colour.c_str(), "-loop", "1", "-i",
                        image.c_str(), "-stream_loop", "-1", "-re", "-i", media.c_str(), "-filter_complex",
                        filter.c_str(), "-map", "[v]", "-map", "2:a", "-t", duration.c_str(), "-c:v", "libx264",
                        "-preset", "veryfast", "-profile:v", "high", "-b:v", rate.c_str(), "-minrate", rate.c_str(),
                        "-maxrate", rate.c_str(), "-bufsize", rate.c_str(), "-x264-params", "nal-hrd=cbr", "-g", "90",
                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", audio_rate.c_str(), "-f", "flv", target.c_str(),
                        nullptr};
  pid_t pid;
  // Returns an error number directly, not -1 with errno. An ffmpeg that starts and then fails is
  // caught by the exit status below.
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return false;
  int status = 0;
  rusage usage{};
  // Gives the usage of this child, from its start to its exit, so ffmpeg's own start-up is part of
  // the floor.
  wait4(pid, &status, 0, &usage);
  figures->cpu_seconds = CpuSeconds(usage);
  figures->peak_rss_mib = usage.ru_maxrss / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The share is CPU time over stream time: 30 s of CPU in a 60 s stream is 50 % of a core, and
// several busy threads can take it past 100 %.
void Print(const char* what, int seconds, const Figures& figures, bool frames) {
  printf("%-28s %8.2f s CPU (%5.1f %% of a core)  peak RSS %7.1f MiB", what, figures.cpu_seconds,
         100.0 * figures.cpu_seconds / seconds, figures.peak_rss_mib);
  if (frames)
    printf("  frames %d, dropped %d", figures.total_frames, figures.dropped_frames);
  printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? atoi(argv[1]) : 60;
  // atoi gives 0 for text that is no number, so that ends up here too; it also keeps a zero out of
  // the division in Print.
  if (seconds <= 0) {
    fprintf(stderr, "usage: %s [seconds]\n", argv[0]);
    return 2;
  }
  char dir_template[] = "/tmp/outputs-bench-XXXXXX";
  fs::path dir = mkdtemp(dir_template);
  if (!MakeFixtures(dir)) {
    fprintf(stderr, "could not make the image and media fixtures with ffmpeg\n");
    return 1;
  }
  obs_proxy::test::RtmpIngest ingest((dir / "ingest").string());
  if (!ingest.Start()) {
    fprintf(stderr, "could not start nginx-rtmp\n");
    return 1;
  }
  Figures ours, floor;
  // The floor first: a child spawned later would inherit the engine's
  // memory high-water mark.
  bool floor_ok = StreamThroughFfmpeg(dir, ingest, seconds, &floor);
  bool ours_ok = StreamThroughOurLayer(dir, ingest, seconds, &ours);
  printf("%d s of %dx%d@%d, x264 veryfast CBR %d kbit/s + AAC %d kbit/s to nginx-rtmp\n", seconds, kWidth, kHeight,
         kFps, kVideoKbps, kAudioKbps);
  if (ours_ok)
    Print("our output service", seconds, ours, true);
  if (floor_ok)
    Print("ffmpeg, same scene (floor)", seconds, floor, false);
  // Needs both runs, and a floor above zero to divide by.
  if (ours_ok && floor_ok && floor.cpu_seconds > 0)
    printf("ratio to the floor: CPU %.2fx, peak RSS %.2fx\n", ours.cpu_seconds / floor.cpu_seconds,
           ours.peak_rss_mib / floor.peak_rss_mib);
  ingest.Kill();
  std::error_code ignored;
  // The error_code overload keeps a failed clean-up from throwing and hiding the result.
  fs::remove_all(dir, ignored);
  return ours_ok && floor_ok ? 0 : 1;
}
