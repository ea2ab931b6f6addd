// An opt-in diagnostic of the UI thread for measuring the program from
// outside: with ORVELLE_UI_LATENCY_PROBE naming a file, a probe task runs
// every 5 ms on the UI loop while the main loop runs and records how late
// it started. When the main loop ends the summary is logged and every
// sample is written to that file as "<unix ms> <late ms>" lines. Without
// the variable nothing is measured. UI thread only.
#pragma once

#include <filesystem>
#include <memory>

#include "base/message_loop/task_latency_probe.h"

namespace orvelle {

class UiLatencyDiagnostics {
 public:
  static constexpr char kEnvironmentVariable[] = "ORVELLE_UI_LATENCY_PROBE";

  // Started on the current loop; null when the variable is not set.
  static std::unique_ptr<UiLatencyDiagnostics> StartFromEnvironment();

  explicit UiLatencyDiagnostics(std::filesystem::path samples_path);
  UiLatencyDiagnostics(const UiLatencyDiagnostics&) = delete;
  UiLatencyDiagnostics& operator=(const UiLatencyDiagnostics&) = delete;
  // Stops the probe, logs the summary and writes the samples.
  ~UiLatencyDiagnostics();

 private:
  const std::filesystem::path samples_path_;
  base::TaskLatencyProbe probe_;
};

}  // namespace orvelle
