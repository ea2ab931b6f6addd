// Room comments under load through the running program: the local site
// bursts comments into the demo room while the real program listens (its
// comment connection, the parser, the room's observers, the comment tab and
// the history on the DB thread). The same burst runs twice in one go: into
// a program whose comment tab is hidden (the scenes tab, as at start), then
// into one whose comment tab is shown and follows the newest rows. Each run
// prints the comments the site sent, the rows stored in the program's
// history (read from its orvelle.db after it ended), how many were lost,
// the stored comments per second, and the UI thread's task latency during
// the burst, measured inside the program by its own probe
// (ORVELLE_UI_LATENCY_PROBE).
//
// Needs the build's program and site, an X display and xdotool; run it the
// way the tests run:
//
//   scripts/bench build/bench/room_burst_bench [rate=2000] [seconds=60]
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/message_loop/task_latency_probe.h"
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
using WallClock = std::chrono::system_clock;

// The program's window, placed exactly there without a window manager.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// A run ends once every comment is stored, or when no row was added for
// this long after the burst's end.
constexpr auto kStallTimeout = seconds(10);

struct Figures {
  int64_t sent = 0;
  int64_t stored = 0;
  double store_seconds = 0;  // from the burst's start to its last stored row
  base::TaskLatencyProbe::Summary latency;
  int tab_reads = 0;  // newest-rows reads of the shown tab while it followed
};

double WallMs(WallClock::time_point at) {
  return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

// Rows of the history; -1 when the database cannot be read (yet). Read
// only: the program's database is in WAL mode, so this never holds up its
// writes.
int64_t HistoryRows(const fs::path& database) {
  sqlite3* db = nullptr;
  int64_t rows = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(id) FROM danmaku_ex", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      rows = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

// The probe's samples ("<unix ms> <late ms>" lines) taken in [from, to].
base::TaskLatencyProbe::Summary LatencyBetween(const fs::path& samples, double from_ms, double to_ms) {
  std::ifstream file(samples);
  std::vector<double> delays_ms;
  double at_ms = 0;
  double late_ms = 0;
  while (file >> at_ms >> late_ms) {
    if (at_ms >= from_ms && at_ms <= to_ms)
      delays_ms.push_back(late_ms);
  }
  return base::TaskLatencyProbe::Summarize(std::move(delays_ms));
}

class BurstRun {
 public:
  BurstRun(SiteProcess* site, bool tab_shown) : site_(site), tab_shown_(tab_shown) {}

  // False with |error_| set when the program could not be driven.
  bool Run(int rate, int burst_seconds, Figures* figures) {
    return StartProgram() && (!tab_shown_ || ShowCommentTab()) && Burst(rate, burst_seconds, figures) &&
           StopProgram(figures);
  }
  const std::string& error() const { return error_; }

 private:
  std::string RoomPath() const { return "/admin/rooms/" + std::to_string(site_->demo_room_id()); }
  fs::path ProfileDir() const { return home_.user_data_dir() / std::to_string(uid_); }
  fs::path SamplesPath() const { return home_.root() / "ui_latency.txt"; }

  bool Fail(const std::string& error) {
    error_ = error + "\n--- program log (tail) ---\n" + LogTail();
    return false;
  }
  std::string LogTail() const {
    const std::string log = home_.ReadLog();
    return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
  }

  bool StartProgram() {
    uid_ = orvelle_test::SaveDemoLogin(site_, home_.user_data_dir(), &error_);
    if (!uid_)
      return false;
    fs::create_directories(ProfileDir());
    std::ofstream(ProfileDir() / "Preferences") << nlohmann::json{
        {"kessamo", {{"lastbounds", {{"x", 0}, {"y", 0}, {"width", kWindowWidth}, {"height", kWindowHeight}}}}}};
    program_ = std::make_unique<ProgramProcess>(
        home_, std::vector<std::string>{"--v=1"}, fs::path(orvelle_test::BuildOutDir()) / "orvelle",
        std::vector<std::string>{"ORVELLE_SITE_URL=" + site_->base_url(),
                                 "ORVELLE_UI_LATENCY_PROBE=" + SamplesPath().string()});
    if (!WaitFor([&] { return orvelle_test::Logged(home_.ReadLog(), program_->pid(), "Main message loop running"); },
                 seconds(90)))
      return Fail("the program's main loop did not start");
    if (!WaitFor([&] { return site_->Admin("GET", RoomPath()).data().value("connections", 0) >= 1; }, seconds(30)))
      return Fail("the program did not connect to its room");
    if (!WaitFor([&] { return FindTabArea(); }, seconds(30)))
      return Fail("no tab area on the screen");
    // Let the start-up's own work settle before measuring.
    std::this_thread::sleep_for(seconds(3));
    return true;
  }

  bool FindTabArea() {
    orvelle_test::ScreenImage screen;
    if (!screen.Capture())
      return false;
    underline_ = orvelle_test::FindHeaderUnderline(screen);
    return underline_.has_value();
  }

  // The comment tab's header is the right half of the header row, 12 px
  // above the scenes tab's underline.
  bool ShowCommentTab() {
    const int width = 2 * (underline_->right - underline_->left);
    const orvelle_test::Point header = {underline_->left + width * 3 / 4, underline_->y - 12};
    if (std::system(("xdotool mousemove " + header.Xy() + " click 1 >/dev/null 2>&1").c_str()) != 0)
      return Fail("xdotool could not click the comment tab");
    std::this_thread::sleep_for(seconds(2));
    return true;
  }

  bool Burst(int rate, int burst_seconds, Figures* figures) {
    const fs::path database = ProfileDir() / "orvelle.db";
    const int64_t sent_before = site_->Admin("GET", RoomPath()).data().value("burst_sent", int64_t{0});
    const int reads_before = TabReads();
    // A viewer's comment as the site itself sends one (site/API.md 8.20).
    const nlohmann::json info = nlohmann::json::array(
        {nlohmann::json::array({0, 1, 25, 16777215, time(nullptr)}), "burst comment",
         nlohmann::json::array({4000000001, "viewer", 0, 0, 0}), nlohmann::json::array(), nlohmann::json::array({1}),
         nlohmann::json::array(), 0, 0});
    const nlohmann::json comment = {{"cmd", "DANMU_MSG"}, {"info", info}};
    const WallClock::time_point start = WallClock::now();
    auto reply = site_->Admin("POST", RoomPath() + "/burst",
                              {{"rate", rate}, {"seconds", burst_seconds}, {"command", comment}});
    const int64_t total = reply.data().value("total", int64_t{0});
    if (reply.code() != 0 || total <= 0)
      return Fail("the site refused the burst: " + reply.body);

    const WallClock::time_point burst_end = start + seconds(burst_seconds);
    int64_t rows = 0;
    WallClock::time_point last_row = start;
    while (rows < total) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (program_->Wait(std::chrono::milliseconds(0)))
        return Fail("the program ended during the burst");
      const int64_t now_rows = HistoryRows(database);
      const WallClock::time_point now = WallClock::now();
      if (now_rows > rows) {
        rows = now_rows;
        last_row = now;
      } else if (now > burst_end && now - last_row > kStallTimeout) {
        break;
      }
    }
    figures->sent = site_->Admin("GET", RoomPath()).data().value("burst_sent", int64_t{0}) - sent_before;
    figures->store_seconds = std::chrono::duration<double>(last_row - start).count();
    figures->tab_reads = TabReads() - reads_before;
    burst_from_ms_ = WallMs(start);
    burst_to_ms_ = WallMs(last_row);
    return true;
  }

  int TabReads() const { return orvelle_test::Count(home_.ReadLog(), program_->pid(), "Comment tab shows "); }

  bool StopProgram(Figures* figures) {
    program_->Signal(SIGTERM);
    if (program_->Wait(seconds(60)) != 0)
      return Fail("the program did not end cleanly");
    figures->stored = HistoryRows(ProfileDir() / "orvelle.db");
    figures->latency = LatencyBetween(SamplesPath(), burst_from_ms_, burst_to_ms_);
    if (figures->latency.count == 0)
      return Fail("the program wrote no UI latency samples to " + SamplesPath().string());
    return true;
  }

  SiteProcess* const site_;
  const bool tab_shown_;
  ProgramHome home_;
  int64_t uid_ = 0;
  std::unique_ptr<ProgramProcess> program_;
  std::optional<orvelle_test::HeaderUnderline> underline_;
  double burst_from_ms_ = 0;
  double burst_to_ms_ = 0;
  std::string error_;
};

void PrintRow(const char* name, const Figures& figures) {
  const double per_second = figures.store_seconds > 0 ? figures.stored / figures.store_seconds : 0;
  printf("%-20s %8lld %8lld %6lld %9.0f   %s\n", name, static_cast<long long>(figures.sent),
         static_cast<long long>(figures.stored), static_cast<long long>(figures.sent - figures.stored), per_second,
         figures.latency.ToString().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int rate = argc > 1 ? atoi(argv[1]) : 2000;
  const int burst_seconds = argc > 2 ? atoi(argv[2]) : 60;
  if (rate <= 0 || burst_seconds <= 0) {
    fprintf(stderr, "usage: room_burst_bench [rate=2000] [seconds=60]\n");
    return 2;
  }
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "room_burst_bench needs an X display: run it with scripts/bench\n");
    return 2;
  }
  SiteProcess site;
  if (!site.ok()) {
    fprintf(stderr, "orvelle-site did not start: %s\n", site.error().c_str());
    return 1;
  }

  Figures hidden;
  Figures shown;
  for (auto [tab_shown, figures] : {std::pair{false, &hidden}, std::pair{true, &shown}}) {
    fprintf(stderr, "burst of %d comments/s for %d s, comment tab %s...\n", rate, burst_seconds,
            tab_shown ? "shown" : "hidden");
    BurstRun run(&site, tab_shown);
    if (!run.Run(rate, burst_seconds, figures)) {
      fprintf(stderr, "%s\n", run.error().c_str());
      return 1;
    }
  }

  printf("room burst: %d comments/s for %d s through the running program\n", rate, burst_seconds);
  printf("%-20s %8s %8s %6s %9s   %s\n", "", "sent", "stored", "lost", "stored/s",
         "UI task latency during the burst (5 ms probe)");
  PrintRow("comment tab hidden", hidden);
  PrintRow("comment tab shown", shown);
  printf("the shown tab re-read its newest rows %d times during the burst\n", shown.tab_reads);
  printf("goal: >= 2000 comments/s for 60 s, 0 lost, UI task latency p99 < 16.7 ms\n");
  return 0;
}
