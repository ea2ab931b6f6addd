/*
 * Runs helper programs for tests with fork and execve, and adds small helpers for loopback ports,
 * temporary folders and reading files. A positive pid_ stands for a child that has not been reaped
 * yet: Start sets it, and IsRunning or Stop puts it back to -1 once waitpid has collected the
 * exit. The collected status stays in status_, so Stop can still return it for a child that ended
 * by itself. Stop polls through IsRunning and reaps the child itself only after SIGKILL.
 */
#include "tests/support/child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace orvelle_test {

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& stdout_path, const std::string& stderr_path) {
  // A child that has exited but was not yet collected by IsRunning or Stop still blocks a new
  // start.
  if (argv.empty() || pid_ > 0)
    return false;
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    env_text.emplace_back(*e);
  for (const auto& [name, value] : env)
    env_text.push_back(name + "=" + value);
  // Filled only when env_text is complete, because a growing vector would move the strings these
  // pointers refer to. All of this is built before the fork, as the child must not allocate.
  std::vector<char*> envp;
  for (const std::string& e : env_text)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Close-on-exec drops these descriptors in the new program; the copies made by dup2 do not
  // inherit the flag and stay open.
  int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would ever come; a changed parent pid
    // reveals that.
    if (getppid() != parent)
      _exit(127);
    setpgid(0, 0);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(args[0], args.data(), envp.data());
    // Reached only when execve failed. Start has returned true all the same, and the failure shows
    // later as exit code 127, a raw status of 127 * 256 = 32512.
    _exit(127);
  }
  close(out);
  close(err);
  if (pid < 0)
    return false;
  pid_ = pid;
  status_ = -1;
  return true;
}

bool ChildProcess::IsRunning() {
  if (pid_ <= 0)
    return false;
  int status = 0;
  // With WNOHANG this gives 0 at once while the child runs, and its pid once it has exited.
  pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    status_ = status;
    pid_ = -1;
    return false;
  }
  return true;
}

int ChildProcess::Stop(int timeout_ms) {
  if (!IsRunning())
    return status_;
  kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (IsRunning()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      // SIGKILL cannot be caught or ignored, so a blocking wait will do; it also keeps the child
      // from staying a zombie.
      waitpid(pid_, &status, 0);
      status_ = status;
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

namespace {

// Binds a new socket to 127.0.0.1 on a port the kernel picks; returns the
// port, 0 on failure.
int BindAnyLoopbackPort(int fd) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof(address);
  // Port 0 asks the kernel to choose, and getsockname reads the choice back. A failed socket call,
  // fd -1, fails here too and gives 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

}  // namespace

int PickFreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = BindAnyLoopbackPort(fd);
  close(fd);
  return port;
}

// Without SO_REUSEADDR on this socket, no other socket can bind the port.
RefusedPort::RefusedPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(BindAnyLoopbackPort(fd_)) {}

RefusedPort::~RefusedPort() {
  if (fd_ >= 0)
    close(fd_);
}

// Makes a real connection and drops it, so the server sees a client come and go. Listening is
// enough for success, even before the server calls accept.
bool PortAccepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

std::string MakeTempDir(const std::string& prefix) {
  const char* base = getenv("ORVELLE_TEST_RUN_DIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp writes the final name over the X's in place, so it needs a writable, terminated
  // buffer. The folder is open to its owner only.
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    return {};
  return buffer.data();
}

// A file that cannot be opened reads as empty. StartSessionBus builds on this when it polls for
// the address line.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace orvelle_test
