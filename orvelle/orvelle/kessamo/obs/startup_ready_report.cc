/*
 * Logs the start-up figure and writes it to the file named by an environment variable. The watcher
 * registers Report for the ready moment, and Report hands the file work to another thread.
 */
#include "orvelle/orvelle/kessamo/obs/startup_ready_report.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/kessamo/obs/startup_ready.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace orvelle {

namespace {

void WriteReport(const std::string& path, double monotonic_ms, double since_start_ms) {
  // Truncation leaves one run's figures in the file, not a growing list.
  std::ofstream file(path, std::ios::trunc);
  char text[128];
  std::snprintf(text, sizeof(text), "ready_monotonic_ms %.3f\nsince_process_start_ms %.0f\n", monotonic_ms,
                since_start_ms);
  file << text;
  // A failed open leaves the stream failed as well, so this check covers it.
  if (!file)
    LOG(WARNING) << "Start-up figure not written to " << path;
}

// On the UI thread; the file is written on the file thread.
void Report(const std::string& path, const StartupReadyTime& time) {
  // A fallback time would measure the timer, so no file is written for it.
  if (!time.drawn) {
    LOG(WARNING) << "No start-up figure: the main preview did not draw within " << kStartupReadyFallbackSeconds
                 << " s";
    return;
  }
  LOG(INFO) << "Start-up ready (main window shown, scene loaded, preview drawing) "
            << static_cast<long>(time.since_process_start_ms) << " ms after the process started";
  OrvelleThread::GetMessageLoopProxyForThread(OrvelleThread::FILE)
      ->PostTask(FROM_HERE, base::Bind(&WriteReport, path, time.monotonic_ms, time.since_process_start_ms));
}

}  // namespace

void WatchStartupReadyFromEnvironment() {
  static bool watching = false;
  const char* path = std::getenv(kStartupReadyFileVariable);
  // An empty value counts as unset, and a second call would register a second report.
  if (!path || !*path || watching)
    return;
  watching = true;
  RunWhenStartupReady(base::Bind(&Report, std::string(path)));
}

}  // namespace orvelle
