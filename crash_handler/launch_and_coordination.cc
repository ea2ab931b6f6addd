/*
 * Coordinates one launch of the handler process through a lock file and a pipe. The order is
 * CreateReadyEvent, LaunchCrashHandlerProcess, then either WaitForReady or its two halves,
 * ReadyWaitFd and FinishReadyWait. The state is three process-wide descriptors, -1 when closed and
 * not guarded by a mutex. Finishing the wait closes what is left of them, whatever the outcome.
 */
#include "crash_handler/launch_and_coordination.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace crash_handler {

namespace {

constexpr char kLockName[] = "orvelle_crash_server_ready";

int g_lock_fd = -1;
int g_pipe_read = -1;
int g_pipe_write = -1;

void CloseFd(int* fd) {
  if (*fd >= 0)
    close(*fd);
  *fd = -1;
}

}  // namespace

std::string ReadyLockPath() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/')
    return std::string(runtime) + "/" + kLockName;
  const char* home = getenv("HOME");
  std::string dir = std::string(home && home[0] == '/' ? home : "") + "/.cache/orvelle";
  // mkdir makes one level at a time, so the parent comes first: "/home/u/.cache/orvelle" is cut to
  // "/home/u/.cache". Results are ignored because the folders usually exist; a real failure shows
  // when the lock file is opened.
  mkdir((dir.substr(0, dir.rfind('/'))).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
  return dir + "/" + kLockName;
}

bool CreateReadyEvent() {
  if (HasReadyEvent())
    return false;
  int fd = open(ReadyLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  // The lock counts, not the file, which stays behind after use. LOCK_NB makes a second instance
  // fail at once instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    close(fd);
    return false;
  }
  // Set only once every step has succeeded, so HasReadyEvent() never reports a half-made event.
  g_lock_fd = fd;
  g_pipe_read = fds[0];
  g_pipe_write = fds[1];
  return true;
}

bool HasReadyEvent() {
  return g_lock_fd >= 0;
}

pid_t LaunchCrashHandlerProcess(const std::string& program) {
  if (!HasReadyEvent() || g_pipe_write < 0) {
    errno = EBADF;
    return -1;
  }
  char handshake[64];
  // Descriptor 12 is passed as "--handshake-handle=c".
  snprintf(handshake, sizeof(handshake), "--handshake-handle=%x", g_pipe_write);
  std::string program_copy = program;
  char type_switch[] = "--type=crash-handler";
  char* argv[] = {program_copy.data(), type_switch, handshake, nullptr};

  // Only these two descriptors reach the handler: dup2 onto themselves
  // clears close-on-exec in the child alone.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, g_pipe_write, g_pipe_write);
  // A flock belongs to the open file description, which parent and child share. The lock therefore
  // outlives the parent's own close for as long as the handler keeps its descriptor.
  posix_spawn_file_actions_adddup2(&actions, g_lock_fd, g_lock_fd);
  pid_t pid = -1;
  // posix_spawn returns its error instead of setting errno, so it is kept here and stored in errno
  // after the clean-up calls.
  int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the write end goes, so that a handler that dies before it
  // is ready ends the wait at once.
  CloseFd(&g_pipe_write);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

bool WaitForReady(int timeout_ms) {
  const int fd = ReadyWaitFd();
  if (fd < 0)
    return false;
  pollfd p = {fd, POLLIN, 0};
  int n;
  do {
    n = poll(&p, 1, timeout_ms);
  } while (n < 0 && errno == EINTR);
  // A handler that died without writing gives POLLHUP alone, which counts as not ready. One that
  // wrote its byte first still gives POLLIN.
  return FinishReadyWait(n == 1 && (p.revents & POLLIN));
}

int ReadyWaitFd() {
  if (!HasReadyEvent())
    return -1;
  // Also covers a wait without a launch: while this process held a write end, the pipe could never
  // report its end.
  CloseFd(&g_pipe_write);
  return g_pipe_read;
}

bool FinishReadyWait(bool readable) {
  bool ready = false;
  if (readable && g_pipe_read >= 0) {
    char byte = 0;
    // At the end of the pipe read() returns 0, so a descriptor that is readable only because the
    // handler ended is not taken for ready.
    ready = read(g_pipe_read, &byte, 1) == 1;
  }
  CloseFd(&g_pipe_read);
  CloseFd(&g_lock_fd);
  return ready;
}

}  // namespace crash_handler
