// A stand-in for the phone app: ffmpeg pushing a moving test picture
// (320 x 240, 15 fps, H.264) and a 440 Hz tone (AAC) to an RTMP address in
// real time, as a phone publishes its screen to the receiver source.
#pragma once

#include <string>

#include "tests/support/child_process.h"

namespace orvelle_test {

class PhoneSender {
 public:
  // Starts pushing to |url| for |seconds|; its log goes to |log_path|.
  PhoneSender(const std::string& url, int seconds, const std::string& log_path);
  ~PhoneSender() = default;

  bool started() const { return started_; }
  bool IsRunning() { return process_.IsRunning(); }
  // Waits for ffmpeg to end (up to |timeout_ms|); its exit status, or -1
  // when it was stopped by force.
  int WaitForExit(int timeout_ms);
  // Stops pushing, as a phone does when the streamer ends the cast.
  void Stop() { process_.Stop(); }

 private:
  ChildProcess process_;
  bool started_ = false;
};

}  // namespace orvelle_test
