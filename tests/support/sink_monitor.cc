/*
 * Opens the sink's monitor source as a 16 kHz mono recording and, on its own thread, turns the
 * samples into a running maximum of block RMS. If the open fails, no thread starts.
 */
#include "tests/support/sink_monitor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orvelle_test {

namespace {

constexpr int kRate = 16000;

}  // namespace

SinkMonitor::SinkMonitor(const std::string& sink) {
  pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
  int error = 0;
  stream_ = pa_simple_new(nullptr, "orvelle-test", PA_STREAM_RECORD, (sink + ".monitor").c_str(), "monitor", &spec,
                          nullptr, nullptr, &error);
  if (stream_)
    thread_ = std::thread([this] { Run(); });
}

SinkMonitor::~SinkMonitor() {
  // The thread must end before the stream it reads is freed; it sees the flag after its current
  // block.
  done_ = true;
  if (thread_.joinable())
    thread_.join();
  if (stream_)
    pa_simple_free(stream_);
}

void SinkMonitor::Run() {
  // 16000 / 10 = 1600 samples, which is 100 ms.
  std::vector<int16_t> block(kRate / 10);
  while (!done_) {
    int error = 0;
    if (pa_simple_read(stream_, block.data(), block.size() * sizeof(int16_t), &error) < 0)
      return;
    double sum = 0;
    for (int16_t s : block)
      sum += static_cast<double>(s) * s;
    loudest_ = std::max(loudest_.load(), std::sqrt(sum / block.size()));
  }
}

}  // namespace orvelle_test
