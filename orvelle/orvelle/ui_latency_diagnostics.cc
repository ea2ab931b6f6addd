/*
 * Runs a latency probe for the lifetime of one object: construction starts it, destruction stops
 * it and writes the results.
 */
#include "orvelle/orvelle/ui_latency_diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/logging.h"

namespace orvelle {

// static
std::unique_ptr<UiLatencyDiagnostics> UiLatencyDiagnostics::StartFromEnvironment() {
  const char* path = std::getenv(kEnvironmentVariable);
  // A variable set to an empty string counts as not set.
  if (!path || !*path)
    return nullptr;
  return std::make_unique<UiLatencyDiagnostics>(path);
}

UiLatencyDiagnostics::UiLatencyDiagnostics(std::filesystem::path samples_path)
    : samples_path_(std::move(samples_path)) {
  LOG(INFO) << "UI task latency probe on; samples go to " << samples_path_.string();
  probe_.Start();
}

UiLatencyDiagnostics::~UiLatencyDiagnostics() {
  // Stopped first, so the summary and the file cover the same finished set of samples.
  probe_.Stop();
  LOG(INFO) << "UI task latency over the run: " << probe_.Summarize().ToString();
  // Samples from an earlier run in this file are replaced.
  std::ofstream file(samples_path_, std::ios::trunc);
  char line[64];
  for (const base::TaskLatencyProbe::Sample& sample : probe_.samples()) {
    snprintf(line, sizeof(line), "%.0f %.3f\n", sample.at.ToJsTime(), sample.late_ms);
    file << line;
  }
  // A failed open also leaves the stream in an error state, so this one test covers opening and
  // writing.
  if (!file)
    LOG(WARNING) << "UI task latency samples not written to " << samples_path_.string();
}

}  // namespace orvelle
