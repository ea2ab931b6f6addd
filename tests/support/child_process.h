// A child process for a test: started with its output in files, killed
// with the test process if that dies first, stopped by its pid.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace orvelle_test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts |argv| with |env| added to the environment; stdout and stderr go
  // to the given files. False when the program cannot be started.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
             const std::string& stdout_path, const std::string& stderr_path);
  bool IsRunning();
  // SIGTERM, then SIGKILL after |timeout_ms|; waits for the exit.
  // Returns the exit status as waitpid gave it, or -1 when not running.
  int Stop(int timeout_ms = 5000);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int PickFreePort();

// A port on 127.0.0.1 where connections are refused for as long as this
// object lives: it is bound and never listens, so no other test's server can
// take it, as it could take a port that was only probed free.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// True when something accepts connections on 127.0.0.1:|port|.
bool PortAccepts(int port);
// A new private folder for one test's files.
std::string MakeTempDir(const std::string& prefix);
std::string ReadFile(const std::string& path);

}  // namespace orvelle_test
