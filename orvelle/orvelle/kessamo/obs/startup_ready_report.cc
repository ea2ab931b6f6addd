#include "orvelle/orvelle/kessamo/obs/startup_ready_report.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/bind.h"
#include "base/logging.h"
#include "base/single_thread_task_runner.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace orvelle {

namespace {

// Set once on the UI thread before the hook can run; the graphics thread
// only reads them.
std::string* g_report_path = nullptr;
scoped_refptr<base::SingleThreadTaskRunner>* g_ui_task_runner = nullptr;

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

void WriteReport(double monotonic_ms, double since_start_ms) {
  std::ofstream file(*g_report_path, std::ios::trunc);
  char text[128];
  std::snprintf(text, sizeof(text), "ready_monotonic_ms %.3f\nsince_process_start_ms %.0f\n", monotonic_ms,
                since_start_ms);
  file << text;
  if (!file)
    LOG(WARNING) << "Start-up figure not written to " << *g_report_path;
}

void LogReady(double monotonic_ms, double since_start_ms) {
  LOG(INFO) << "Start-up ready (main window shown, scene loaded, preview drawing) " << static_cast<long>(since_start_ms)
            << " ms after the process started";
  OrvelleThread::GetMessageLoopProxyForThread(OrvelleThread::FILE)
      ->PostTask(FROM_HERE, base::Bind(&WriteReport, monotonic_ms, since_start_ms));
}

// On the graphics thread: the figure is taken here, reported on the UI
// thread and written on the file thread.
void OnFirstMainFrame() {
  (*g_ui_task_runner)->PostTask(FROM_HERE,
                                base::Bind(&LogReady, ClockMs(CLOCK_MONOTONIC), SinceProcessStartMs()));
}

}  // namespace

void WatchStartupReadyFromEnvironment() {
  const char* path = std::getenv(kStartupReadyFileVariable);
  if (!path || !*path || g_report_path)
    return;
  g_report_path = new std::string(path);
  g_ui_task_runner = new scoped_refptr<base::SingleThreadTaskRunner>(base::ThreadTaskRunnerHandle::Get());
  obs_proxy_ui::OBSPreview::SetFirstMainFrameHook(&OnFirstMainFrame);
}

}  // namespace orvelle
