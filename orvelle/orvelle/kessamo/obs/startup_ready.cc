#include "orvelle/orvelle/kessamo/obs/startup_ready.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/single_thread_task_runner.h"
#include "base/thread_task_runner_handle.h"
#include "base/time/time.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"

namespace orvelle {

namespace {

// Set on the UI thread by the first call, before the hook can run; the
// graphics thread only reads the task runner.
scoped_refptr<base::SingleThreadTaskRunner>* g_ui_task_runner = nullptr;
// UI thread only.
std::vector<StartupReadyCallback>* g_waiting = nullptr;
bool g_ready = false;
StartupReadyTime g_ready_time;

double ClockMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Milliseconds since the process started: its start time in
// /proc/self/stat (field 22, clock ticks after boot) against CLOCK_BOOTTIME.
double SinceProcessStartMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos)
    return -1;
  unsigned long long start_ticks = 0;
  const char* fields = text.c_str() + close + 2;
  // After the name: state is field 3, the start time field 22.
  for (int field = 3; field < 22 && fields; ++field) {
    fields = std::strchr(fields, ' ');
    if (fields)
      ++fields;
  }
  if (!fields || std::sscanf(fields, "%llu", &start_ticks) != 1)
    return -1;
  return ClockMs(CLOCK_BOOTTIME) - start_ticks * 1000.0 / sysconf(_SC_CLK_TCK);
}

StartupReadyTime Now(bool drawn) {
  return StartupReadyTime{drawn, ClockMs(CLOCK_MONOTONIC), SinceProcessStartMs()};
}

void BecomeReady(const StartupReadyTime& time) {
  if (g_ready)
    return;
  g_ready = true;
  g_ready_time = time;
  std::vector<StartupReadyCallback> waiting;
  waiting.swap(*g_waiting);
  for (const StartupReadyCallback& callback : waiting)
    callback.Run(g_ready_time);
}

void OnFallback() {
  BecomeReady(Now(false));
}

// On the graphics thread: the time is taken here, the callbacks run on the
// UI thread.
void OnFirstMainFrame() {
  (*g_ui_task_runner)->PostTask(FROM_HERE, base::Bind(&BecomeReady, Now(true)));
}

void Watch() {
  g_ui_task_runner = new scoped_refptr<base::SingleThreadTaskRunner>(base::ThreadTaskRunnerHandle::Get());
  g_waiting = new std::vector<StartupReadyCallback>;
  obs_proxy_ui::OBSPreview::SetFirstMainFrameHook(&OnFirstMainFrame);
  (*g_ui_task_runner)
      ->PostDelayedTask(FROM_HERE, base::Bind(&OnFallback), base::TimeDelta::FromSeconds(kStartupReadyFallbackSeconds));
}

}  // namespace

void RunWhenStartupReady(StartupReadyCallback callback) {
  if (!g_waiting)
    Watch();
  if (g_ready)
    (*g_ui_task_runner)->PostTask(FROM_HERE, base::Bind(callback, g_ready_time));
  else
    g_waiting->push_back(std::move(callback));
}

}  // namespace orvelle
