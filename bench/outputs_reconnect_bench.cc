// How soon a live stream is back after its ingest returns: the output
// controller streams through our output service to a local nginx-rtmp, the
// ingest is SIGKILLed, kept away for a while and started again, and the time
// from the moment it accepts connections to the stream being live again
// (the controller's "started" after a reconnect) is taken, N rounds. The
// reconnect preferences are the program's defaults (10 retries, 3 s delay).
//
//   outputs_reconnect_bench [rounds (10)] [outage seconds (3)] [--engine-only]
//
// --engine-only leaves the ingest probe out: the engine's own retries alone,
// for a figure to compare with. Needs DISPLAY (an Xvfb is fine); run inside a
// loopback-only network namespace.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "base/task_runner.h"
#include "base/threading/thread.h"
#include "bench/load_average.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/test/rtmp_ingest.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/obs/testing/fake_outputs.h"
#include "orvelle/orvelle/orvelle_notification_types.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using obs_proxy::test::RunUntil;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Refuses every task: a probe that never gets to ask, for --engine-only.
class RefusingRunner : public base::TaskRunner {
 public:
  bool PostDelayedTask(const tracked_objects::Location&, const base::Closure&, base::TimeDelta) override {
    return false;
  }
  bool RunsTasksOnCurrentThread() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> numbers;
  bool engine_only = false;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--engine-only"))
      engine_only = true;
    else
      numbers.push_back(argv[i]);
  }
  int rounds = numbers.size() > 0 ? atoi(numbers[0]) : 10;
  double outage = numbers.size() > 1 ? atof(numbers[1]) : 3;

  fs::path dir = obs_proxy::test::MakeTestDirectory("reconnect_bench");
  obs_proxy::test::RtmpIngest ingest((dir / "ingest").string());
  if (!ingest.Start()) {
    fprintf(stderr, "nginx-rtmp did not start\n");
    return 1;
  }
  base::MessageLoopForUI loop;
  base::Thread file_thread("FileThread");
  file_thread.Start();
  obs_proxy::test::EngineOptions options;
  options.width = 640;
  options.height = 360;
  obs_proxy::test::ScopedEngine engine(options);
  if (!engine.started()) {
    fprintf(stderr, "engine: %s\n", engine.error().c_str());
    return 1;
  }

  obs_proxy::test::OutputTestPreferences prefs;
  prefs.Set("core.output.folder", dir.string());
  prefs.Set("core.output.retry_delay", 3);
  prefs.Set("core.output.max_retries", 10);
  auto service = std::make_unique<obs_proxy::OBSOutputServiceImpl>(&prefs);
  service->ConnectOutputSignals();

  // Each "started" of a stream that came back, by round.
  int round = 0;
  std::vector<Clock::time_point> back_at(rounds + 1);
  auto room = std::make_unique<orvelle_fakes::InstantLiveRoom>(std::string());
  room->server_address = ingest.server_url();
  orvelle::OutputController controller;
  orvelle::OutputControllerBindings bindings;
  bindings.output_service = service.get();
  bindings.reset_video = base::Bind([] { return true; });
  bindings.live_room = std::move(room);
  bindings.file_task_runner = file_thread.task_runner();
  if (engine_only)
    bindings.probe_task_runner = new RefusingRunner();
  else
    bindings.probe_task_runner = file_thread.task_runner();
  bindings.recording_sync = base::Bind([] { return false; });
  bindings.text = base::Bind([](int id) { return base::UTF8ToUTF16(std::to_string(id)); });
  bindings.notify = base::Bind(
      [](int* round, std::vector<Clock::time_point>* back_at, int type, const void* details) {
        if (type == orvelle::NOTIFICATION_STREAMING_STARTED && *static_cast<const bool*>(details))
          (*back_at)[*round] = Clock::now();
      },
      &round, &back_at);
  controller.Initialize(std::move(bindings));

  controller.StartLiveStreaming();
  if (!RunUntil([&] { return controller.IsStreaming(); }, 20)) {
    fprintf(stderr, "the stream did not start\n");
    return 1;
  }
  RunUntil([] { return false; }, 2);
  printf("ingest SIGKILLed while live, away %.1f s, started again; %d rounds; %s\n", outage, rounds,
         engine_only ? "the engine's own retries only" : "with the ingest probe");
  printf("load average before: %s\n", bench::LoadAverage().c_str());

  std::vector<double> delays;
  for (round = 1; round <= rounds; ++round) {
    ingest.Kill();
    if (!RunUntil([&] { return controller.reconnect_attempt() > 0; }, 30)) {
      printf("round %2d: the lost ingest was not noticed\n", round);
      break;
    }
    Clock::time_point lost = Clock::now();
    RunUntil([] { return false; }, outage);
    if (!ingest.Start()) {
      fprintf(stderr, "nginx-rtmp did not start again\n");
      break;
    }
    Clock::time_point returned = Clock::now();
    int attempt = controller.reconnect_attempt();
    if (!RunUntil([&] { return back_at[round] != Clock::time_point() && controller.IsStreaming(); }, 120)) {
      printf("round %2d: not back within 120 s\n", round);
      break;
    }
    double delay = Seconds(back_at[round] - returned);
    delays.push_back(delay);
    printf("round %2d: away %.3f s, live again %.3f s after the ingest returned (reconnect attempt %d)\n", round,
           Seconds(returned - lost), delay, attempt);
    RunUntil([] { return false; }, 2);
  }
  printf("load average after: %s\n", bench::LoadAverage().c_str());
  if (!delays.empty()) {
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    printf("resume delay: median %.3f s, min %.3f s, max %.3f s over %zu rounds\n", median, sorted.front(),
           sorted.back(), n);
  }

  if (controller.IsStreaming())
    controller.StopLiveStreaming();
  RunUntil([&] { return controller.IsStreamingReady(); }, 15);
  controller.Uninitialize();
  file_thread.Stop();
  service.reset();
  return static_cast<int>(delays.size()) == rounds ? 0 : 1;
}
