// Service-core figures against a real orvelle-site on loopback:
//   1. request round trip through the core (start on this thread's loop,
//      reply back on it) against a plain libsoup request in the same run;
//   2. comment throughput from the site's admin burst to the delegate.
// The round trip is measured on a quiet machine: the load average is printed
// before and after it.
// Usage: secret_bench [requests] [burst_rate] [burst_seconds]

#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "bench/load_average.h"
#include "secret/public/broadcast_connection.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/user_account_service.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/reply_capture.h"
#include "secret/testing/site_instance.h"

namespace {

using Clock = std::chrono::steady_clock;
using secret::testing::ReplyCapture;
using secret::testing::SiteInstance;

struct Figures {
  double mean_us = 0;
  double p50_us = 0;
  double p95_us = 0;
  double p99_us = 0;
};

// Takes a copy because sorting reorders it, and needs at least one sample, since the mean divides
// by the count and each percentile indexes the vector. A percentile is the sorted element at count
// * p / 100 with integer division: 2000 samples give index 1000 for p50, 1900 for p95 and 1980 for
// p99, with no interpolation between neighbours.
Figures Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  Figures f;
  double total = 0;
  for (double s : samples)
    total += s;
  f.mean_us = total / samples.size();
  f.p50_us = samples[samples.size() / 2];
  f.p95_us = samples[samples.size() * 95 / 100];
  f.p99_us = samples[samples.size() * 99 / 100];
  return f;
}

void Print(const char* name, const Figures& f) {
  printf("%-28s mean %8.1f us  p50 %8.1f  p95 %8.1f  p99 %8.1f\n", name, f.mean_us, f.p50_us,
         f.p95_us, f.p99_us);
}

// Like the raw side: one loop run per request, quit by the reply itself.
std::vector<double> CoreRoundTrips(secret::SecretCoreImpl* core, int count) {
  std::vector<double> samples;
  for (int i = 0; i < count; ++i) {
    // A RunLoop can be run only once, so each request gets its own. The quit closure is taken from
    // it before the request starts, because the reply is what ends the run.
    base::RunLoop run_loop;
    bool ok = false;
    base::Closure quit = run_loop.QuitClosure();
    secret::RequestHandle request;
    // The clock starts before GetAreaList builds the request and stops once the loop has returned,
    // so a sample covers building, starting, the reply and the hop back to this thread.
    auto start = Clock::now();
    core->live_streaming_service()->GetAreaList(
        &request,
        base::Bind([&ok, quit](bool success,
                               const std::vector<secret::LiveStreamingService::AreaListInfo>&) {
          ok = success;
          quit.Run();
        }));
    orvelle::StartSecretRequest(&request);
    // Blocks until the callback runs. The callback writes to ok by reference, which works because
    // ok, the handle and the loop all live until this iteration ends.
    run_loop.Run();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // One failed request ends the whole program, so no failed round trip can enter the averages.
    if (!ok) {
      fprintf(stderr, "core request %d failed\n", i);
      exit(1);
    }
  }
  return samples;
}

// Carries the loop and the result through the user-data pointer, because a lambda handed to a C
// callback cannot capture anything.
struct RawState {
  GMainLoop* loop;
  bool ok;
};

// Times the same kind of request as CoreRoundTrips with libsoup alone, on a private GLib context.
// The context is pushed as the thread default before the session and its requests are made, since
// GLib delivers async results to the context that was the default when the operation began; the
// loop below runs that same context.
std::vector<double> RawRoundTrips(const std::string& url, int count) {
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  // A null proxy resolver keeps proxy lookup out of the timing.
  SoupSession* session = soup_session_new_with_options("proxy-resolver", nullptr, nullptr);
  std::vector<double> samples;
  for (int i = 0; i < count; ++i) {
    RawState state{g_main_loop_new(context, FALSE), false};
    auto start = Clock::now();
    SoupMessage* message = soup_message_new("GET", (url + "/api/room/areas").c_str());
    soup_session_send_and_read_async(
        session, message, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* state = static_cast<RawState*>(data);
          // The GError argument is null, so a failure shows only as null bytes, which leave ok
          // false.
          GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, nullptr);
          if (bytes) {
            // Read the body as a client would, to compare like with like.
            gsize size = 0;
            const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
            // Parsing with exceptions off turns a malformed body into a discarded value, for which
            // is_object() is false. It happens before the loop quits, so parsing counts towards
            // the sample.
            state->ok = nlohmann::json::parse(text, text + size, nullptr, false).is_object();
            g_bytes_unref(bytes);
          }
          g_main_loop_quit(state->loop);
        },
        &state);
    g_main_loop_run(state.loop);
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    g_main_loop_unref(state.loop);
    g_object_unref(message);
    if (!state.ok) {
      fprintf(stderr, "raw request %d failed\n", i);
      exit(1);
    }
  }
  g_object_unref(session);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return samples;
}

// Counts the burst's commands and checks their order, ending the current wait through quit. A
// target of 0 marks the connecting phase; a positive target is the number of commands to wait for.
class CountingDelegate : public secret::BroadcastConnection::Delegate {
 public:
  void OnBroadcastMessage(scoped_refptr<secret::SharedDictionary> message) override {
    if (received == 0)
      first = Clock::now();
    last = Clock::now();
    // A message that is not a JSON object, or has no burst_seq, gets sequence -1 and so counts as
    // out of order.
    nlohmann::json command = nlohmann::json::parse(message->json(), nullptr, false);
    int seq = command.is_object() ? command.value("burst_seq", -1) : -1;
    if (seq != expected_seq)
      ++out_of_order;
    // Resynchronises on what actually arrived, so a gap costs one count: 0, 1, 3, 4 gives 1. A
    // swap costs more: 0, 2, 1, 3 gives 3.
    expected_seq = seq + 1;
    ++received;
    if (received >= target && !quit.is_null())
      quit.Run();
  }
  void OnPopularity(int popularity) override {
    connected = true;
    // Popularity ends only the connecting wait; once a target is set, it must not cut the burst
    // short.
    if (!quit.is_null() && target == 0)
      quit.Run();
  }

  int target = 0;
  int received = 0;
  int expected_seq = 0;
  int out_of_order = 0;
  bool connected = false;
  Clock::time_point first;
  Clock::time_point last;
  base::Closure quit;
};

// Runs the loop until the delegate quits it or the limit passes, whichever comes first. It does
// not report which, so callers look at the delegate's fields afterwards.
void RunLoopFor(CountingDelegate* delegate, base::TimeDelta limit) {
  base::RunLoop run_loop;
  delegate->quit = run_loop.QuitClosure();
  base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), limit);
  run_loop.Run();
  // Cleared so that a later callback finds a null closure, which the delegate checks for, and not
  // one belonging to a finished loop.
  delegate->quit.Reset();
}

}  // namespace

int main(int argc, char** argv) {
  int requests = argc > 1 ? atoi(argv[1]) : 2000;
  int rate = argc > 2 ? atoi(argv[2]) : 50000;
  int seconds = argc > 3 ? atoi(argv[3]) : 4;

  // Must exist before ThreadTaskRunnerHandle::Get() below, which returns the runner this loop
  // registers for the thread.
  base::MessageLoop loop;
  SiteInstance site;
  if (!site.running()) {
    fprintf(stderr, "orvelle-site did not start\n");
    return 1;
  }
  std::string profile = std::filesystem::temp_directory_path() / "secret_bench_profile";
  std::filesystem::create_directories(profile);
  secret::SecretCoreImpl::Options options;
  options.site_url = site.url();
  scoped_refptr<secret::SecretCoreImpl> core(new secret::SecretCoreImpl(options));
  core->Initialize(base::ThreadTaskRunnerHandle::Get(), profile, nullptr);

  // Warm both paths up, then measure them interleaved in halves so that
  // neither gets the quieter half of the run.
  printf("load average before: %s\n", bench::LoadAverage().c_str());
  // The warm-up results are dropped, so first-use costs such as opening connections stay out of
  // the figures.
  CoreRoundTrips(core.get(), 50);
  RawRoundTrips(site.url(), 50);
  std::vector<double> core_samples = CoreRoundTrips(core.get(), requests / 2);
  std::vector<double> raw_samples = RawRoundTrips(site.url(), requests / 2);
  for (double s : CoreRoundTrips(core.get(), requests / 2))
    core_samples.push_back(s);
  for (double s : RawRoundTrips(site.url(), requests / 2))
    raw_samples.push_back(s);
  Figures core_figures = Summarise(core_samples);
  Figures raw_figures = Summarise(raw_samples);
  printf("load average after: %s\n", bench::LoadAverage().c_str());
  printf("request round trip, %d requests each\n", requests);
  Print("  service core", core_figures);
  Print("  raw libsoup", raw_figures);
  printf("  ratio (mean) %.2fx  (p50) %.2fx  goal <= 1.20x\n",
         core_figures.mean_us / raw_figures.mean_us, core_figures.p50_us / raw_figures.p50_us);

  // Comment throughput.
  ReplyCapture<bool, int, const std::string&, const std::string&> prepared;
  secret::RequestHandle request;
  // From here each reply feeds the next call: the two prepared strings go into the login, the
  // account's uid finds the room, and the room id with the access token fetches the hosts and
  // token for the connection.
  core->user_account_service()->PrepareLogin(&request, prepared.callback());
  auto prepare = secret::testing::StartAndWait(request, &prepared);
  secret::UserAccountService::LoginRequestInfo info{SiteInstance::kDemoUser,
                                                    SiteInstance::kDemoPassword,
                                                    std::get<2>(*prepare), std::get<3>(*prepare)};
  ReplyCapture<bool, int, const secret::UserAccountService::LoginResponseInfo&> login;
  core->user_account_service()->Login(&request, info, login.callback());
  auto account = std::get<2>(*secret::testing::StartAndWait(request, &login));
  core->SetLoginInfo(false, account.uid, "demo", account.access_token, account.refresh_token, 0,
                     "", "", false);
  ReplyCapture<bool, int, const std::string&, const secret::LiveStreamingService::RoomInfo&> room;
  core->live_streaming_service()->GetRoomInfo(&request, account.uid, room.callback());
  int64_t room_id = std::get<3>(*secret::testing::StartAndWait(request, &room)).room_id;
  ReplyCapture<bool, int, const secret::DanmakuQinaService::DanmakuConfig&> config;
  core->danmaku_qina_service()->GetDanmakuConfig(&request, account.access_token, room_id,
                                                 config.callback());
  auto danmaku = std::get<2>(*secret::testing::StartAndWait(request, &config));

  CountingDelegate delegate;
  core->broadcast_connection()->Connect(account.uid, room_id, danmaku.host_list, danmaku.token,
                                        &delegate);
  // The target is still 0 here, so the first popularity callback ends this wait, with 5 seconds as
  // the limit.
  RunLoopFor(&delegate, base::TimeDelta::FromSeconds(5));
  if (!delegate.connected) {
    fprintf(stderr, "comment connection did not open\n");
    return 1;
  }
  nlohmann::json burst = site.Call(
      "POST", "/admin/rooms/" + std::to_string(room_id) + "/burst",
      {{"rate", rate},
       {"seconds", seconds},
       {"command", {{"cmd", "DANMU_MSG"}, {"info", {{"text", "bench"}}}}}});
  // The site's own total is preferred; without one, rate * seconds stands in, 200000 by default.
  delegate.target = burst["data"].value("total", rate * seconds);
  // If commands are lost the target is never reached, and the limit ends the wait: 24 seconds for
  // a 4-second burst.
  RunLoopFor(&delegate, base::TimeDelta::FromSeconds(seconds + 20));
  // Measured from first to last command received, so time spent waiting for lost ones does not
  // lower the rate.
  double elapsed_s = std::chrono::duration<double>(delegate.last - delegate.first).count();
  printf("comment throughput, burst of %d (%d/s for %d s)\n", delegate.target, rate, seconds);
  printf("  delivered %d  lost %d  out of order %d  %.0f commands/s  goal >= 50000/s, 0 lost\n",
         delegate.received, delegate.target - delegate.received, delegate.out_of_order,
         elapsed_s > 0 ? delegate.received / elapsed_s : 0.0);
  // The connection was given a raw pointer to the delegate, a local that is destroyed before core,
  // so it is disconnected first.
  core->broadcast_connection()->Disconnect();
  core->Shutdown();
  std::filesystem::remove_all(profile);
  return 0;
}
