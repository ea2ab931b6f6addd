#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_RTMP_INGEST_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_RTMP_INGEST_H_

#include <sys/types.h>

#include <string>

namespace obs_proxy {
namespace test {

// A real nginx with its RTMP module, on 127.0.0.1 and a free port, started
// and stopped by the test as its own process (no daemon, one pid). Its
// application "live" accepts any stream key.
class RtmpIngest {
 public:
  explicit RtmpIngest(const std::string& run_dir);
  RtmpIngest(const RtmpIngest&) = delete;
  RtmpIngest& operator=(const RtmpIngest&) = delete;
  ~RtmpIngest();

  // Starts nginx and waits until it accepts connections; false on failure.
  bool Start();
  // Kills nginx at once, as a crashed server would go.
  void Kill();

  int port() const { return port_; }
  std::string server_url() const;  // rtmp://127.0.0.1:<port>/live
  bool running() const { return pid_ > 0; }

 private:
  std::string run_dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that nothing listens on right now.
int FreeLoopbackPort();

// Runs a program and returns its standard output; |ok| tells whether it
// exited with status 0.
std::string RunProgram(const std::string& command_line, bool* ok);

}  // namespace test
}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_RTMP_INGEST_H_
