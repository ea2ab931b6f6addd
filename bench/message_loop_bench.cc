// Task posting costs of the kit's message loop beside raw GLib, in one run:
//   round trip   post to another thread, which posts back (one at a time)
//   throughput   tasks posted to the own loop, then run
// GLib's side uses g_main_context_invoke for the round trip, and for
// throughput the idle source per call that g_main_context_invoke queues
// when it cannot run the function at once. Prints the figures and the
// ratio kit / GLib (the goal is 1.2 or less). --quick runs a few iterations.
#include <glib.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/threading/thread.h"
#include "base/time/time.h"

namespace {

// Kit: round trips between this thread and a worker.
struct KitPingPong {
  scoped_refptr<base::SingleThreadTaskRunner> main;
  scoped_refptr<base::SingleThreadTaskRunner> worker;
  int left;
  base::Closure quit;

  void Ping() {
    worker->PostTask(FROM_HERE, base::Bind(&KitPingPong::Pong, base::Unretained(this)));
  }
  void Pong() { main->PostTask(FROM_HERE, base::Bind(&KitPingPong::Back, base::Unretained(this))); }
  void Back() {
    if (--left == 0)
      quit.Run();
    else
      Ping();
  }
};

double KitRoundTripMicros(int iterations) {
  base::MessageLoop loop;
  base::Thread worker("bench_worker");
  worker.Start();
  base::RunLoop run_loop;
  KitPingPong state{loop.task_runner(), worker.task_runner(), iterations, run_loop.QuitClosure()};
  base::TimeTicks start = base::TimeTicks::Now();
  state.Ping();
  run_loop.Run();
  double elapsed = (base::TimeTicks::Now() - start).InMicroseconds();
  worker.Stop();
  return elapsed / iterations;
}

double KitThroughputPerSecond(int tasks) {
  base::MessageLoop loop;
  int ran = 0;
  base::Closure task = base::Bind([](int* ran) { ++*ran; }, &ran);
  base::TimeTicks start = base::TimeTicks::Now();
  for (int i = 0; i < tasks; ++i) loop.PostTask(FROM_HERE, task);
  loop.RunUntilIdle();
  double seconds = (base::TimeTicks::Now() - start).InSecondsF();
  return ran / seconds;
}

// GLib: the same round trip between two contexts.
struct GlibPingPong {
  GMainContext* main;
  GMainContext* worker;
  GMainLoop* main_loop;
  int left;
};

gboolean GlibBack(gpointer data);

gboolean GlibPong(gpointer data) {
  auto* state = static_cast<GlibPingPong*>(data);
  g_main_context_invoke(state->main, &GlibBack, state);
  return G_SOURCE_REMOVE;
}

gboolean GlibBack(gpointer data) {
  auto* state = static_cast<GlibPingPong*>(data);
  if (--state->left == 0)
    g_main_loop_quit(state->main_loop);
  else
    g_main_context_invoke(state->worker, &GlibPong, state);
  return G_SOURCE_REMOVE;
}

double GlibRoundTripMicros(int iterations) {
  GMainContext* main = g_main_context_new();
  GMainContext* worker = g_main_context_new();
  GMainLoop* main_loop = g_main_loop_new(main, FALSE);
  GMainLoop* worker_loop = g_main_loop_new(worker, FALSE);
  std::thread worker_thread([worker, worker_loop] {
    g_main_context_push_thread_default(worker);
    g_main_loop_run(worker_loop);
    g_main_context_pop_thread_default(worker);
  });
  while (!g_main_loop_is_running(worker_loop)) std::this_thread::yield();
  g_main_context_push_thread_default(main);
  GlibPingPong state{main, worker, main_loop, iterations};
  base::TimeTicks start = base::TimeTicks::Now();
  g_main_context_invoke(worker, &GlibPong, &state);
  g_main_loop_run(main_loop);
  double elapsed = (base::TimeTicks::Now() - start).InMicroseconds();
  g_main_context_pop_thread_default(main);
  g_main_loop_quit(worker_loop);
  g_main_context_wakeup(worker);
  worker_thread.join();
  g_main_loop_unref(main_loop);
  g_main_loop_unref(worker_loop);
  g_main_context_unref(main);
  g_main_context_unref(worker);
  return elapsed / iterations;
}

gboolean CountCall(gpointer data) {
  ++*static_cast<int*>(data);
  return G_SOURCE_REMOVE;
}

double GlibThroughputPerSecond(int tasks) {
  GMainContext* context = g_main_context_new();
  int ran = 0;
  base::TimeTicks start = base::TimeTicks::Now();
  for (int i = 0; i < tasks; ++i) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, &CountCall, &ran, nullptr);
    g_source_attach(source, context);
    g_source_unref(source);
  }
  while (ran < tasks) g_main_context_iteration(context, FALSE);
  double seconds = (base::TimeTicks::Now() - start).InSecondsF();
  g_main_context_unref(context);
  return ran / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = argc > 1 && strcmp(argv[1], "--quick") == 0;
  int round_trips = quick ? 200 : 20000;
  int tasks = quick ? 2000 : 200000;
  int runs = quick ? 1 : 5;

  double kit_rt = 1e18, glib_rt = 1e18, kit_tp = 0, glib_tp = 0;
  // Alternate and keep the best of each, so load spikes hit both alike.
  for (int i = 0; i < runs; ++i) {
    kit_rt = std::min(kit_rt, KitRoundTripMicros(round_trips));
    glib_rt = std::min(glib_rt, GlibRoundTripMicros(round_trips));
    kit_tp = std::max(kit_tp, KitThroughputPerSecond(tasks));
    glib_tp = std::max(glib_tp, GlibThroughputPerSecond(tasks));
  }
  printf("cross-thread round trip (best of %d, %d trips):\n", runs, round_trips);
  printf("  kit  %8.2f us\n  glib %8.2f us\n  kit/glib %.2f (goal <= 1.20)\n", kit_rt, glib_rt, kit_rt / glib_rt);
  printf("same-thread posting (best of %d, %d tasks):\n", runs, tasks);
  printf("  kit  %10.0f tasks/s\n  glib %10.0f tasks/s\n  kit cost / glib cost %.2f (goal <= 1.20)\n", kit_tp,
         glib_tp, glib_tp / kit_tp);
  return 0;
}
