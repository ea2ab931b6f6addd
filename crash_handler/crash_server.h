#ifndef CRASH_HANDLER_CRASH_SERVER_H_
#define CRASH_HANDLER_CRASH_SERVER_H_

// The crash handler process's server: listens on the user's crash socket,
// writes the dump and crash-info files of each crashing client, answers it,
// and has the crash message shown. Runs until the process that launched it
// has ended.

#include <sys/types.h>

#include <string>

namespace crash_handler {

class CrashServer {
 public:
  // |dialog_program| is started as "--type=crash-handler --crash-dialog"
  // after each crash; empty: no message.
  explicit CrashServer(std::string dialog_program);
  ~CrashServer();
  CrashServer(const CrashServer&) = delete;
  CrashServer& operator=(const CrashServer&) = delete;

  // Binds the socket; false when it cannot (another handler of this user
  // serves already).
  bool Listen();
  // Serves until |watched_pid| has ended (or forever for pid 0).
  void Run(pid_t watched_pid);

 private:
  void ServeOne(int connection);

  std::string dialog_program_;
  int listen_fd_ = -1;
};

}  // namespace crash_handler

#endif  // CRASH_HANDLER_CRASH_SERVER_H_
