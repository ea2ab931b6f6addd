/*
 * Serves crashing processes one at a time on a single thread. Listen must succeed before Run,
 * which polls the socket together with a descriptor for the launching process and passes each
 * accepted connection to ServeOne. That checks the peer's user, reads the fixed-size request,
 * validates it and only then reads the stack bytes. The reply goes out after the files are
 * written, because the client waits for it before it ends.
 */
#include "crash_handler/crash_server.h"

#include <errno.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "crash_handler/crash_files.h"
#include "crash_handler/crash_protocol.h"
#include "crash_handler/safe_io.h"

extern char** environ;

namespace crash_handler {

namespace {

// A client that stalls mid-request is dropped after this long.
constexpr int kRequestTimeoutSeconds = 5;

bool IsTerminated(const char* text, size_t capacity) {
  return memchr(text, '\0', capacity) != nullptr;
}

// Only absolute paths pass, since a relative one would be resolved against the handler's working
// directory, not the client's.
bool IsUsableDumpDir(const char* dir) {
  struct stat st;
  return dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}

// The order of checks matters: dump_dir must be known to end within its array before
// IsUsableDumpDir reads it as a string. The stack limit bounds what ServeOne allocates, so 32768
// bytes pass and 32769 do not. The pid must equal the one the kernel reports for the peer, so a
// client can report only its own crash.
bool IsValidRequest(const CrashRequest& request, const ucred& peer) {
  return request.magic == kCrashRequestMagic && request.version == kCrashRequestVersion &&
         request.stack_length <= kMaxStackBytes && request.crash.pid == static_cast<uint32_t>(peer.pid) &&
         IsTerminated(request.dump_dir, sizeof(request.dump_dir)) &&
         IsTerminated(request.program_version, sizeof(request.program_version)) &&
         IsUsableDumpDir(request.dump_dir);
}

}  // namespace

CrashServer::CrashServer(std::string dialog_program) : dialog_program_(std::move(dialog_program)) {}

CrashServer::~CrashServer() {
  if (listen_fd_ >= 0)
    close(listen_fd_);
}

bool CrashServer::Listen() {
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0)
    return false;
  sockaddr_un address;
  size_t length = CrashServerAddress(&address);
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), static_cast<socklen_t>(length)) != 0 ||
      listen(listen_fd_, 8) != 0) {
    close(listen_fd_);
    // Reset so that the destructor does not close the descriptor a second time.
    listen_fd_ = -1;
    return false;
  }
  return true;
}

void CrashServer::Run(pid_t watched_pid) {
  // A pidfd becomes readable when its process ends, so poll can wait without a timeout. For pid 0
  // it stays -1 and only the socket is polled.
  int pidfd = watched_pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, watched_pid, 0)) : -1;
  if (watched_pid > 0 && pidfd < 0)
    return;  // It has ended already.
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {pidfd, POLLIN, 0}};
    int ready = poll(fds, pidfd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      break;
    if (fds[0].revents & POLLIN) {
      int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) {
        ServeOne(connection);
        close(connection);
      }
      continue;  // Serve waiting clients before noticing the end.
    }
    if (pidfd >= 0 && (fds[1].revents & POLLIN))
      break;
  }
  if (pidfd >= 0)
    close(pidfd);
}

void CrashServer::ServeOne(int connection) {
  ucred peer = {};
  socklen_t peer_length = sizeof(peer);
  if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peer_length) != 0 || peer.uid != getuid())
    return;
  timeval timeout = {kRequestTimeoutSeconds, 0};
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));

  auto request = std::make_unique<CrashRequest>();
  if (!SafeReadAll(connection, request.get(), sizeof(CrashRequest)))
    return;  // A probe, or a client that went away.
  if (!IsValidRequest(*request, peer)) {
    fprintf(stderr, "crash handler: rejected a crash request from pid %d\n", peer.pid);
    SafeWriteAll(connection, &kReplyFailed, 1);
    return;
  }
  std::vector<char> stack(request->stack_length);
  if (!SafeReadAll(connection, stack.data(), stack.size()))
    return;

  CrashContext context;
  context.crash = request->crash;
  memcpy(context.registers, request->registers, sizeof(context.registers));
  context.stack_start = request->stack_start;
  // Points into the local vector, which has to outlive the WriteCrashFiles call.
  context.stack = stack.data();
  context.stack_length = stack.size();
  char dump_path[1200];
  CrashFilesResult files = WriteCrashFiles(request->dump_dir, request->program_version, context,
                                           request->flags & kCrashRequestFullMemory, dump_path, sizeof(dump_path));
  SafeWriteAll(connection, files.dump_written ? &kReplyDumped : &kReplyFailed, 1);
  if (!dialog_program_.empty()) {
    // posix_spawn takes non-const argument strings, hence this copy and the two arrays. The pid it
    // gives is not kept: RunCrashHandler ignores SIGCHLD, so ended message processes leave no
    // zombies.
    std::string program = dialog_program_;
    char type_switch[] = "--type=crash-handler";
    char dialog_switch[] = "--crash-dialog";
    char* argv[] = {program.data(), type_switch, dialog_switch, nullptr};
    pid_t pid;
    posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  }
}

}  // namespace crash_handler
