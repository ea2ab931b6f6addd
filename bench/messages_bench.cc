// Room messages under load: an admin burst of comments from the local site
// through the comment connection, the parser and the observers into the
// history database. Prints comments per second, how many were lost, and the
// UI thread's task latency while it ran.
//
//   messages_bench [rate=2000] [seconds=60]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "base/bind.h"
#include "base/files/file_path.h"
#include "base/message_loop/message_loop.h"
#include "base/message_loop/task_latency_probe.h"
#include "base/notification/notification_service.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "secret/secret_core_impl.h"
#include "tests/support/site_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The service is given a plain function to find the database, so the pointer has to be a global.
// It is set before the service is made, and CountRows reads it on the DB thread.
OrvelleDatabase* g_database = nullptr;
OrvelleDatabase* Database() {
  return g_database;
}

// The counter is a plain int that main reads between turns of its loop, so it relies on being
// notified on that same thread.
class CountingObserver : public BroadcastServiceObserver {
 public:
  void NewDanmaku(const DanmakuData& danmaku) override { ++comments; }
  int comments = 0;
};

// Waits by running the current loop, so tasks posted to this thread go on being handled; a sleep
// would hold them up.
void RunFor(int ms) {
  base::RunLoop run_loop;
  base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                base::TimeDelta::FromMilliseconds(ms));
  run_loop.Run();
}

// Runs on the DB thread. The count is written before the signal, so main may read it once its wait
// returns.
void CountRows(int* rows, base::WaitableEvent* done) {
  *rows = g_database->GetDanmakuCount();
  done->Signal();
}

}  // namespace

int main(int argc, char** argv) {
  const int rate = argc > 1 ? atoi(argv[1]) : 2000;
  const int seconds = argc > 2 ? atoi(argv[2]) : 60;
  base::MessageLoop loop;
  OrvelleThreadImpl ui(OrvelleThread::UI, &loop);
  OrvelleProcessSubThread db_thread(OrvelleThread::DB);
  db_thread.Start();
  NotificationService notifications;

  orvelle_test::SiteProcess site;
  if (!site.ok()) {
    fprintf(stderr, "orvelle-site did not start: %s\n", site.error().c_str());
    return 1;
  }
  // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
  // literal.
  char pattern[] = "/tmp/messages_bench_XXXXXX";
  std::string profile_dir = mkdtemp(pattern);
  auto database = std::make_unique<OrvelleDatabase>(base::FilePath(profile_dir));
  g_database = database.get();

  secret::SecretCoreImpl::Options options;
  options.site_url = site.base_url();
  scoped_refptr<secret::SecretCoreImpl> core(new secret::SecretCoreImpl(options));
  core->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir, nullptr);
  core->SetLoginInfo(false, site.demo_uid(), orvelle_test::SiteProcess::kDemoUser, site.Login(), "",
                     time(nullptr) + 3600, "", "", false);

  auto service = std::make_unique<OrvelleBroadcastService>(core.get(), &Database);
  CountingObserver observer;
  // Registered before listening starts, so no comment can arrive uncounted.
  service->observer_list().AddObserver(&observer);
  service->StartListening(site.demo_uid(), site.demo_room_id());
  // Leaves a second of loop time for the connection to be made before the burst is asked for.
  RunFor(1000);

  nlohmann::json comment = {{"cmd", "DANMU_MSG"},
                            {"info", {{0, 1, 25, 16777215, 1765800000}, "bench comment", {1001, "viewer"}, {}}}};
  const int total = rate * seconds;
  base::TaskLatencyProbe probe;
  probe.Start();
  Clock::time_point start = Clock::now();
  site.Admin("POST", "/admin/rooms/" + std::to_string(site.demo_room_id()) + "/burst",
             {{"rate", rate}, {"seconds", seconds}, {"command", comment}});
  int last = -1;
  Clock::time_point last_change = Clock::now();
  // Ends when every comment has arrived or when ten seconds pass without a new one. Those idle
  // seconds stay in the elapsed time: 119,000 comments received in 60 s plus 10 s of waiting print
  // as 1700 a second.
  while (observer.comments < total && Clock::now() - last_change < std::chrono::seconds(10)) {
    RunFor(50);
    if (observer.comments != last) {
      last = observer.comments;
      last_change = Clock::now();
    }
  }
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  probe.Stop();

  service->StopListening();
  int rows = 0;
  base::WaitableEvent done(false, false);
  // The count queues behind tasks already posted to the DB thread, so inserts waiting there are
  // done before it runs. Blocking this thread is fine, as CountRows needs nothing from its loop.
  OrvelleThread::PostTask(OrvelleThread::DB, FROM_HERE, base::Bind(&CountRows, &rows, &done));
  done.Wait();

  printf("comments sent          %d (%d/s for %d s)\n", total, rate, seconds);
  printf("comments received      %d\n", observer.comments);
  printf("history rows           %d\n", rows);
  // A comment counts as lost if it missed either the observer or the table, so the smaller count
  // decides: 120,000 sent, 119,990 received and 119,980 rows give 20 lost.
  printf("lost                   %d\n", total - std::min(observer.comments, rows));
  printf("throughput             %.0f comments/s\n", observer.comments / elapsed);
  printf("UI task latency        %s\n", probe.Summarize().ToString().c_str());

  // The observer lives on the stack and the service holds a raw pointer to the core, so the
  // observer is taken off first, then the service goes, and the core shuts down last.
  service->observer_list().RemoveObserver(&observer);
  service.reset();
  core->Shutdown();
  std::filesystem::remove_all(profile_dir);
  return 0;
}
