// A long live session through the running program, for its memory and
// idle cost: the real program streams a colour, an image, a text and a
// looping clip to a local ingest while the local site sends the room 20
// comments a second, a gift every 2 s and, every round (5 minutes), a
// burst of 500 comments a second; each round also switches the scene and
// opens the comment tab and the comment overlay, and closes them a minute
// later. Every 10 s it samples the program's RSS, PSS, CPU, threads and
// open files, and at the end prints the RSS slope per 10 minutes after the
// first round and the RSS 60 s after the live stopped against the RSS just
// before it started, with the goals beside them.
//
// Needs the build's program and site, nginx with its RTMP module, ffmpeg,
// ImageMagick's import and xdotool, and an X display without a window
// manager; run it the way the tests run:
//
//   scripts/bench build/bench/soak_bench [live minutes=30] [round minutes=5]
//
// ORVELLE_SOAK_ENV="NAME=value ..." adds to the program's environment
// (MALLOC_ARENA_MAX=2, ...), to compare a setting in the same conditions.
// ORVELLE_SOAK_KILL=1 ends the program with SIGKILL once the last figure
// is taken, so a heap profiler preloaded through ORVELLE_SOAK_ENV records
// as still allocated what the program held 60 s after the live stopped:
//
//   ORVELLE_SOAK_KILL=1 ORVELLE_SOAK_ENV="LD_PRELOAD=/usr/lib/heaptrack/libheaptrack_preload.so \
//     DUMP_HEAPTRACK_OUTPUT=/tmp/soak.raw" scripts/bench build/bench/soak_bench 4 1
//   /usr/lib/heaptrack/libexec/heaptrack_interpret </tmp/soak.raw | zstd >/tmp/soak.zst
//   heaptrack_print -f /tmp/soak.zst --print-leaks 1
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/desktop_tools.h"
#include "tests/support/ingest_process.h"
#include "tests/support/log_reading.h"
#include "tests/support/program_process.h"
#include "tests/support/saved_login.h"
#include "tests/support/screen_image.h"
#include "tests/support/site_process.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::ProgramHome;
using orvelle_test::ProgramProcess;
using orvelle_test::SiteProcess;
using orvelle_test::WaitFor;
using std::chrono::seconds;
using SteadyClock = std::chrono::steady_clock;

// The main window, placed exactly there without a window manager.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// The toolbar's live button: 100 x 40, 21 px from the right edge and 12 px
// above the 30 px status bar.
constexpr int kLiveX = kWindowWidth - 21 - 50;
constexpr int kLiveY = kWindowHeight - 30 - 12 - 20;
// The toolbar's first button toggles the overlay; its icon is blue while
// the overlay shows and grey while it is hidden. It lies past the tab
// area's column, in the band above the status bar.
constexpr uint32_t kOverlayIconOnRgb = 0x0EBEFF;
constexpr uint32_t kOverlayIconOffRgb = 0xA1B2BF;
constexpr int kToolbarLeft = 280, kToolbarRight = 420, kToolbarTop = kWindowHeight - 140,
              kToolbarBottom = kWindowHeight - 40;

constexpr auto kSampleEvery = seconds(10);
constexpr auto kGiftEvery = seconds(2);
constexpr int kSteadyRate = 20;
constexpr int kBurstRate = 500;
constexpr int kBurstSeconds = 20;
// What is opened at a round's start is closed this long after.
constexpr auto kOpenFor = seconds(60);
// The site takes bursts of at most 600 s: the steady comments are sent as
// bursts of this length, one after the other.
constexpr int kSteadyBurstSeconds = 600;
constexpr auto kAfterStop = seconds(60);

// Goals.
constexpr double kSlopeGoalMbPer10Min = 2.0;
constexpr double kAfterStopGoalRatio = 1.10;

struct Sample {
  double minute = 0;  // since the live started; negative before
  double rss_mb = 0;
  double pss_mb = 0;
  // RSS split by what backs it: anonymous memory (the heap, thread
  // stacks, the engine's own maps), mapped files, and shared memory (the
  // X server's image segments among them).
  double anon_mb = 0;
  double file_mb = 0;
  double shmem_mb = 0;
  double cpu_pct = 0;  // of one core, since the previous sample
  int threads = 0;
  int open_files = 0;
  std::string what;  // what happened since the previous sample
};

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The number of a "Name:   <n>" line of a /proc file.
double Field(const std::string& text, const std::string& name) {
  const size_t at = ("\n" + text).find("\n" + name + ":");
  return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + name.size() + 1, nullptr);
}

// User and system CPU seconds of |pid| so far.
double CpuSeconds(pid_t pid) {
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const size_t end = stat.rfind(')');
  if (end == std::string::npos)
    return 0;
  std::istringstream fields(stat.substr(end + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i)  // state .. cmajflt
    fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class Sampler {
 public:
  explicit Sampler(pid_t pid) : pid_(pid), last_cpu_(CpuSeconds(pid)), last_at_(SteadyClock::now()) {}

  Sample Take(double minute, std::string what) {
    const std::string proc = "/proc/" + std::to_string(pid_);
    const std::string status = ReadAll(proc + "/status");
    Sample sample;
    sample.minute = minute;
    sample.rss_mb = Field(status, "VmRSS") / 1024.0;
    sample.pss_mb = Field(ReadAll(proc + "/smaps_rollup"), "Pss") / 1024.0;
    sample.anon_mb = Field(status, "RssAnon") / 1024.0;
    sample.file_mb = Field(status, "RssFile") / 1024.0;
    sample.shmem_mb = Field(status, "RssShmem") / 1024.0;
    sample.threads = static_cast<int>(Field(status, "Threads"));
    std::error_code error;
    for (auto it = fs::directory_iterator(proc + "/fd", error); !error && it != fs::directory_iterator();
         it.increment(error))
      ++sample.open_files;
    const double cpu = CpuSeconds(pid_);
    const SteadyClock::time_point now = SteadyClock::now();
    const double wall = std::chrono::duration<double>(now - last_at_).count();
    sample.cpu_pct = wall > 0 ? 100.0 * (cpu - last_cpu_) / wall : 0;
    last_cpu_ = cpu;
    last_at_ = now;
    sample.what = std::move(what);
    return sample;
  }

 private:
  const pid_t pid_;
  double last_cpu_;
  SteadyClock::time_point last_at_;
};

// The least-squares slope of RSS over the samples from |from_minute| to
// |to_minute|, in MiB per 10 minutes.
std::optional<double> RssSlope(const std::vector<Sample>& samples, double from_minute, double to_minute) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Sample& sample : samples) {
    if (sample.minute < from_minute || sample.minute > to_minute)
      continue;
    n += 1;
    sx += sample.minute;
    sy += sample.rss_mb;
    sxx += sample.minute * sample.minute;
    sxy += sample.minute * sample.rss_mb;
  }
  const double denominator = n * sxx - sx * sx;
  if (n < 3 || denominator <= 0)
    return std::nullopt;
  return 10.0 * (n * sxy - sx * sy) / denominator;
}

class Soak {
 public:
  Soak(SiteProcess* site, int live_minutes, int round_minutes)
      : site_(site), live_minutes_(live_minutes), round_minutes_(round_minutes) {}

  // False with |error_| set when the program could not be driven.
  bool Run() {
    return Prepare() && StartProgram() && GoLive() && Live() && StopLive() && StopProgram();
  }
  const std::string& error() const { return error_; }
  const std::vector<Sample>& samples() const { return samples_; }
  double before_live_mb() const { return before_live_mb_; }
  double after_stop_mb() const { return after_stop_mb_; }
  bool overlay_toggled() const { return overlay_button_.has_value(); }

 private:
  std::string RoomPath() const { return "/admin/rooms/" + std::to_string(site_->demo_room_id()); }
  fs::path ProfileDir() const { return home_.user_data_dir() / std::to_string(uid_); }
  double Minute() const { return std::chrono::duration<double>(SteadyClock::now() - live_at_).count() / 60.0; }

  bool Fail(const std::string& error) {
    const std::string log = home_.ReadLog();
    error_ = error + "\n--- program log (tail) ---\n" + (log.size() > 4000 ? log.substr(log.size() - 4000) : log);
    return false;
  }

  bool Logged(const std::string& text) const { return orvelle_test::Logged(home_.ReadLog(), program_->pid(), text); }

  bool Shell(const std::string& command) { return orvelle_test::Shell(command + " >/dev/null 2>&1") == 0; }

  std::unique_ptr<ProgramProcess> Launch() {
    std::vector<std::string> environment = {"ORVELLE_SITE_URL=" + site_->base_url()};
    if (const char* extra = getenv("ORVELLE_SOAK_ENV")) {
      std::istringstream entries(extra);
      for (std::string entry; entries >> entry;)
        environment.push_back(entry);
    }
    return std::make_unique<ProgramProcess>(home_, std::vector<std::string>{"--v=1"},
                                            fs::path(orvelle_test::BuildOutDir()) / "orvelle", environment);
  }

  // A first start writes the default collection; the scene's sources, a
  // second scene with Ctrl+1 / Ctrl+2 switching, the window's place and a
  // hidden overlay go into what it wrote.
  bool Prepare() {
    uid_ = orvelle_test::SaveDemoLogin(site_, home_.user_data_dir(), &error_);
    if (!uid_)
      return false;
    orvelle_test::SetNoviceGuideShown(ProfileDir(), false);
    const fs::path image = home_.root() / "soak-image.png";
    const fs::path clip = home_.root() / "soak-clip.mp4";
    const fs::path ffmpeg_log = home_.root() / "ffmpeg.log";
    const std::string to_log = " >>" + ffmpeg_log.string() + " 2>&1";
    if (orvelle_test::Shell("ffmpeg -y -v error -f lavfi -i testsrc2=size=480x270 -frames:v 1 " + image.string() +
                            to_log) != 0 ||
        orvelle_test::Shell("ffmpeg -y -v error -f lavfi -i testsrc2=size=640x360:rate=30 -f lavfi -i "
                            "sine=frequency=440 -t 10 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac " +
                            clip.string() + to_log) != 0)
      return Fail("ffmpeg could not make the image and the clip: " + ReadAll(ffmpeg_log));
    program_ = Launch();
    if (!WaitFor([&] { return Logged("Main message loop running"); }, seconds(90)))
      return Fail("the first start's main loop did not start");
    program_->Signal(SIGTERM);
    if (program_->Wait(seconds(60)) != 0)
      return Fail("the first start did not end cleanly");

    const fs::path collection_path = ProfileDir() / "untitled.json";
    nlohmann::json collection = nlohmann::json::parse(ReadAll(collection_path), nullptr, false);
    if (!collection.is_object())
      return Fail("no default collection at " + collection_path.string());
    const std::string current = collection.value("current_scene", "");
    const nlohmann::json sources[] = {
        {{"id", "color_source"}, {"versioned_id", "color_source_v3"}, {"name", "Colour"},
         {"settings", {{"color", 0xFF603020u}, {"width", 1280}, {"height", 720}}}},
        {{"id", "image_source"}, {"name", "Image"}, {"settings", {{"file", image.string()}}}},
        {{"id", "ffmpeg_source"},
         {"name", "Clip"},
         {"settings", {{"is_local_file", true}, {"local_file", clip.string()}, {"looping", true}}}},
        {{"id", "text_gdiplus"},
         {"name", "Text"},
         {"settings", {{"text", "直播 soak"}, {"font", {{"face", "Noto Sans CJK SC"}, {"size", 56}}}}}},
    };
    const nlohmann::json board = {{"id", "color_source"},
                                  {"versioned_id", "color_source_v3"},
                                  {"name", "Board"},
                                  {"settings", {{"color", 0xFF60E030u}, {"width", 1280}, {"height", 720}}}};
    int id = 100;
    for (const nlohmann::json& added : sources) {
      if (!AddToScene(&collection, current, added, id++))
        return Fail("no current scene in the default collection");
    }
    if (!AddToScene(&collection, "Scene 2", board, id))
      return Fail("no second scene in the default collection");
    std::ofstream(collection_path) << collection.dump();

    const fs::path prefs_path = ProfileDir() / "Preferences";
    nlohmann::json prefs = nlohmann::json::parse(ReadAll(prefs_path), nullptr, false);
    if (!prefs.is_object())
      return Fail("unreadable preferences at " + prefs_path.string());
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", kWindowWidth}, {"height", kWindowHeight}};
    prefs["danmaku"]["show"] = false;
    // Hotkeys are stored as (modifier flags << 16) | virtual key; 2 is Ctrl.
    prefs["hotkey"]["scene_1"] = (2 << 16) | '1';
    prefs["hotkey"]["scene_2"] = (2 << 16) | '2';
    std::ofstream(prefs_path) << prefs.dump();
    return true;
  }

  static bool AddToScene(nlohmann::json* collection, const std::string& scene, const nlohmann::json& source, int id) {
    for (auto& entry : (*collection)["sources"]) {
      if (entry.value("id", "") != "scene" || entry.value("name", "") != scene)
        continue;
      entry["settings"]["items"].push_back({{"name", source["name"]}, {"id", id}, {"visible", true}});
      (*collection)["sources"].push_back(source);
      return true;
    }
    return false;
  }

  bool StartProgram() {
    program_ = Launch();
    if (!WaitFor([&] { return Logged("Main message loop running"); }, seconds(90)))
      return Fail("the program's main loop did not start");
    if (!WaitFor([&] { return site_->Admin("GET", RoomPath()).data().value("connections", 0) >= 1; }, seconds(30)))
      return Fail("the program did not connect to its room");
    if (!WaitFor([&] { return FindControls(); }, seconds(30)))
      return Fail("no tab area on the screen");
    sampler_.emplace(program_->pid());
    // The start-up's own work settles; the last sample is the figure
    // before the live.
    live_at_ = SteadyClock::now() + seconds(30);
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(kSampleEvery);
      samples_.push_back(sampler_->Take(Minute(), i == 0 ? "started" : ""));
    }
    before_live_mb_ = samples_.back().rss_mb;
    return true;
  }

  bool FindControls() {
    orvelle_test::ScreenImage screen;
    if (!screen.Capture())
      return false;
    underline_ = orvelle_test::FindHeaderUnderline(screen);
    if (!underline_)
      return false;
    overlay_button_ = FindOverlayButton(screen);
    return true;
  }

  // Right of the overlay button's icon, on its text.
  static std::optional<orvelle_test::Point> FindOverlayButton(const orvelle_test::ScreenImage& screen) {
    for (int x = kToolbarLeft; x < kToolbarRight; ++x) {
      for (int y = kToolbarTop; y < kToolbarBottom; ++y) {
        const uint32_t rgb = screen.At(x, y);
        if (orvelle_test::NearColour(rgb, kOverlayIconOnRgb, 8) || orvelle_test::NearColour(rgb, kOverlayIconOffRgb, 8))
          return orvelle_test::Point{x + 30, y};
      }
    }
    return std::nullopt;
  }

  bool Click(const orvelle_test::Point& at) {
    // Off the place first: a move to where the pointer already is waits for
    // a motion that never comes.
    return Shell("xdotool mousemove 0 0 mousemove --sync " + at.Xy() + " click 1");
  }

  bool GoLive() {
    const std::vector<unsigned long> before = orvelle_test::AllVisibleWindows();
    if (!WaitFor(
            [&] {
              Click({kLiveX, kLiveY});
              return WaitFor([&] { return Logged("click start live button."); }, seconds(2));
            },
            seconds(30)))
      return Fail("the live button took no click");
    if (!orvelle_test::ConfirmLiveAreaChooser(before))
      return Fail("no live area chooser");
    if (!WaitFor([&] { return site_->Admin("GET", RoomPath()).data().value("live_status", -1) == 2; }, seconds(40)))
      return Fail("the room did not go live");
    live_at_ = SteadyClock::now();
    samples_.push_back(sampler_->Take(Minute(), "live"));
    return true;
  }

  nlohmann::json Comment() const {
    // A viewer's comment as the site itself sends one (site/API.md 8.20).
    return {{"cmd", "DANMU_MSG"},
            {"info", nlohmann::json::array({nlohmann::json::array({0, 1, 25, 16777215, time(nullptr)}),
                                            "soak comment", nlohmann::json::array({4000000001, "viewer", 0, 0, 0}),
                                            nlohmann::json::array(), nlohmann::json::array({1}),
                                            nlohmann::json::array(), 0, 0})}};
  }

  nlohmann::json Gift() {
    const int64_t viewer = 5000000 + (gifts_++ % 500);
    return {{"cmd", "SEND_GIFT"},
            {"data",
             {{"action", "投喂"}, {"uid", viewer}, {"uname", "viewer-" + std::to_string(viewer)}, {"giftId", 1},
              {"giftName", "辣条"}, {"num", 1}, {"timestamp", time(nullptr)}, {"super_gift_num", 1}, {"price", 100},
              {"total_coin", 100}, {"coin_type", "silver"}}}};
  }

  bool Burst(int rate, int length_seconds) {
    const auto reply =
        site_->Admin("POST", RoomPath() + "/burst", {{"rate", rate}, {"seconds", length_seconds}, {"command", Comment()}});
    return reply.code() == 0;
  }

  // The comment tab's header is the right half of the header row, 12 px
  // above the scenes tab's underline; the scenes tab's is the left half.
  bool ShowCommentTab(bool shown) {
    const int half = underline_->right - underline_->left;
    const int x = shown ? underline_->left + half * 3 / 2 : underline_->left + half / 2;
    return Click({x, underline_->y - 12});
  }

  bool ToggleOverlay() { return overlay_button_ && Click(*overlay_button_); }

  // A round's start: the burst, the other scene, the comment tab and the
  // overlay; kOpenFor later both close again.
  std::string StartRound(int round) {
    std::string what = "round " + std::to_string(round) + ":";
    if (Burst(kBurstRate, kBurstSeconds))
      what += " burst";
    if (Shell(std::string("xdotool key ctrl+") + (round % 2 ? "2" : "1")))
      what += " scene";
    if (ShowCommentTab(true))
      what += " tab";
    if (ToggleOverlay())
      what += " overlay";
    return what;
  }

  std::string EndRound() {
    std::string what = "closed:";
    if (ShowCommentTab(false))
      what += " tab";
    if (ToggleOverlay())
      what += " overlay";
    return what;
  }

  bool Live() {
    const SteadyClock::time_point end = live_at_ + std::chrono::minutes(live_minutes_);
    const auto round = std::chrono::minutes(round_minutes_);
    SteadyClock::time_point next_sample = live_at_ + kSampleEvery;
    SteadyClock::time_point next_gift = live_at_;
    SteadyClock::time_point next_steady = live_at_;
    SteadyClock::time_point next_round = live_at_ + round;
    std::optional<SteadyClock::time_point> close_at;
    int rounds = 0;
    std::string what;
    while (SteadyClock::now() < end) {
      const SteadyClock::time_point now = SteadyClock::now();
      if (program_->Wait(std::chrono::milliseconds(0)))
        return Fail("the program ended during the live");
      if (now >= next_steady) {
        const int length = static_cast<int>(std::min<int64_t>(
            kSteadyBurstSeconds, std::chrono::duration_cast<seconds>(end - now).count() + 1));
        if (!Burst(kSteadyRate, length))
          return Fail("the site refused the steady comments");
        next_steady = now + seconds(length);
      }
      if (now >= next_gift) {
        site_->Admin("POST", RoomPath() + "/command", Gift());
        next_gift += kGiftEvery;
      }
      if (now >= next_round) {
        what += StartRound(++rounds);
        // Closed before the next round opens them again, however short.
        close_at = now + std::min<SteadyClock::duration>(kOpenFor, round / 2);
        next_round += round;
      }
      if (close_at && now >= *close_at) {
        what += (what.empty() ? "" : "; ") + EndRound();
        close_at.reset();
      }
      if (now >= next_sample) {
        samples_.push_back(sampler_->Take(Minute(), what));
        what.clear();
        next_sample += kSampleEvery;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (close_at)
      EndRound();
    samples_.push_back(sampler_->Take(Minute(), what));
    return true;
  }

  bool StopLive() {
    if (!WaitFor(
            [&] {
              Click({kLiveX, kLiveY});
              return WaitFor([&] { return Logged("click stop live button."); }, seconds(2));
            },
            seconds(30)))
      return Fail("the live button took no click to stop");
    if (!WaitFor([&] { return site_->Admin("GET", RoomPath()).data().value("live_status", -1) == 0; }, seconds(30)))
      return Fail("the room did not stop");
    const SteadyClock::time_point stopped = SteadyClock::now();
    samples_.push_back(sampler_->Take(Minute(), "stopped"));
    for (SteadyClock::time_point next = stopped + kSampleEvery; next <= stopped + kAfterStop; next += kSampleEvery) {
      std::this_thread::sleep_until(next);
      samples_.push_back(sampler_->Take(Minute(), ""));
    }
    after_stop_mb_ = samples_.back().rss_mb;
    return true;
  }

  bool StopProgram() {
    const char* kill = getenv("ORVELLE_SOAK_KILL");
    if (kill && *kill == '1') {
      program_->Signal(SIGKILL);
      program_->Wait(seconds(60));
      return true;
    }
    program_->Signal(SIGTERM);
    if (program_->Wait(seconds(60)) != 0)
      return Fail("the program did not end cleanly");
    return true;
  }

  SiteProcess* const site_;
  const int live_minutes_;
  const int round_minutes_;
  ProgramHome home_;
  int64_t uid_ = 0;
  std::unique_ptr<ProgramProcess> program_;
  std::optional<Sampler> sampler_;
  std::optional<orvelle_test::HeaderUnderline> underline_;
  std::optional<orvelle_test::Point> overlay_button_;
  SteadyClock::time_point live_at_;
  std::vector<Sample> samples_;
  double before_live_mb_ = 0;
  double after_stop_mb_ = 0;
  int gifts_ = 0;
  std::string error_;
};

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
  const int live_minutes = argc > 1 ? atoi(argv[1]) : 30;
  const int round_minutes = argc > 2 ? atoi(argv[2]) : 5;
  if (live_minutes <= 0 || round_minutes <= 0) {
    fprintf(stderr, "usage: soak_bench [live minutes=30] [round minutes=5]\n");
    return 2;
  }
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "soak_bench needs an X display: run it with scripts/bench\n");
    return 2;
  }
  SiteProcess site;
  if (!site.ok()) {
    fprintf(stderr, "orvelle-site did not start: %s\n", site.error().c_str());
    return 1;
  }
  orvelle_test::IngestProcess ingest(site.base_url());
  if (!ingest.ok() || !site.SetRtmpUrl(ingest.rtmp_url())) {
    fprintf(stderr, "the ingest did not start: %s\n", ingest.error().c_str());
    return 1;
  }
  fprintf(stderr, "soak: %d minutes live, a round every %d minutes...\n", live_minutes, round_minutes);
  Soak soak(&site, live_minutes, round_minutes);
  const bool ran = soak.Run();
  printf("%8s %9s %9s %6s %6s %6s %7s %8s %6s  %s\n", "minute", "RSS MiB", "PSS MiB", "anon", "file", "shmem",
         "CPU %", "threads", "files", "since before");
  for (const Sample& sample : soak.samples()) {
    printf("%8.2f %9.1f %9.1f %6.1f %6.1f %6.1f %7.1f %8d %6d  %s\n", sample.minute, sample.rss_mb, sample.pss_mb,
           sample.anon_mb, sample.file_mb, sample.shmem_mb, sample.cpu_pct, sample.threads, sample.open_files,
           sample.what.c_str());
  }
  if (!ran) {
    fprintf(stderr, "%s\n", soak.error().c_str());
    return 1;
  }
  if (!soak.overlay_toggled())
    printf("note: the overlay button was not found on the screen; the rounds left the overlay closed\n");
  const double first_round = std::min(round_minutes, live_minutes);
  const std::optional<double> slope = RssSlope(soak.samples(), first_round, live_minutes);
  const double ratio = soak.before_live_mb() > 0 ? soak.after_stop_mb() / soak.before_live_mb() : 0;
  printf("\nsoak of %d minutes live, a round every %d minutes (load average now %s)\n", live_minutes, round_minutes,
         ReadAll("/proc/loadavg").substr(0, 14).c_str());
  if (slope) {
    printf("RSS slope after minute %.0f: %+.2f MiB per 10 minutes   goal <= %.1f: %s\n", first_round, *slope,
           kSlopeGoalMbPer10Min, Verdict(*slope <= kSlopeGoalMbPer10Min));
  } else {
    printf("RSS slope after minute %.0f: too few samples (a longer run is needed)\n", first_round);
  }
  printf("RSS %lld s after the live stopped: %.1f MiB against %.1f MiB before it started (%.2fx)   goal <= %.2fx: %s\n",
         static_cast<long long>(kAfterStop.count()), soak.after_stop_mb(), soak.before_live_mb(), ratio,
         kAfterStopGoalRatio, Verdict(ratio <= kAfterStopGoalRatio));
  return 0;
}
