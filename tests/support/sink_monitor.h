// Records the monitor of a PulseAudio sink (by default "spk", the default
// sink of the test's private PulseAudio) on a thread of its own and keeps
// the loudest RMS of any 100 ms block, so a test can tell that something
// played there.
#pragma once

#include <pulse/simple.h>

#include <atomic>
#include <string>
#include <thread>

namespace orvelle_test {

class SinkMonitor {
 public:
  explicit SinkMonitor(const std::string& sink = "spk");
  ~SinkMonitor();
  SinkMonitor(const SinkMonitor&) = delete;
  SinkMonitor& operator=(const SinkMonitor&) = delete;

  // Whether the monitor could be opened (a PulseAudio with that sink).
  bool ok() const { return stream_ != nullptr; }
  // The loudest 100 ms block since the start (16-bit samples).
  double loudest() const { return loudest_; }

 private:
  void Run();

  pa_simple* stream_ = nullptr;
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::atomic<double> loudest_{0};
};

}  // namespace orvelle_test
