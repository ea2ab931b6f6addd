/*
 * Runs ffmpeg as a child process that generates its own picture and tone and pushes both to the
 * given address, and waits for its end with a time limit.
 */
#include "tests/support/phone_sender.h"


#include <chrono>
#include <thread>

namespace orvelle_test {

PhoneSender::PhoneSender(const std::string& url, int seconds, const std::string& log_path) {
  const std::string duration = std::to_string(seconds);
  started_ = process_.Start(
      {"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "warning", "-re", "-f", "lavfi", "-i",
       "testsrc2=size=320x240:rate=15:duration=" + duration, "-f", "lavfi", "-i",
       "sine=frequency=440:sample_rate=44100:duration=" + duration, "-c:v", "libx264", "-preset", "ultrafast",
       "-tune", "zerolatency", "-g", "15", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-f", "flv", url},
      {}, log_path, log_path);
}

int PhoneSender::WaitForExit(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (process_.IsRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Past the deadline the comma operator drops the status Stop returns and yields -1; a process
  // that ended by itself has its status returned through Stop.
  return process_.IsRunning() ? (process_.Stop(), -1) : process_.Stop();
}

}  // namespace orvelle_test
