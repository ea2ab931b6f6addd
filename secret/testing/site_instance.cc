/*
 * Runs the site and the ingest script as child processes for tests. Each instance makes a
 * temporary directory, forks its program and polls until it answers or about 200 tries are used
 * up; the destructor stops the child and then deletes the directory. SiteInstance also talks to
 * its site over HTTP, both to detect readiness and to set faults.
 */
#include "secret/testing/site_instance.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace secret::testing {

// Binds port 0, so the kernel picks a free port, which getsockname then reads back. The caller
// owns the returned descriptor and must close it.
int ListenOnLoopback(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  listen(fd, 4);
  *port = ntohs(address.sin_port);
  return fd;
}

int FreeLoopbackPort() {
  int port = 0;
  close(ListenOnLoopback(&port));
  return port;
}

namespace {

std::string SiteBinary() {
  const char* build = getenv("ORVELLE_BUILD_DIR");
  return std::string(build ? build : "build") + "/out/orvelle-site";
}

std::string SourceDir() {
  const char* source = getenv("ORVELLE_SOURCE_DIR");
  return source ? source : ".";
}

bool Listening(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

// The guard matters because kill with 0 signals the caller's own process group and with -1 every
// process it may signal. The wait reaps the child and has no time limit.
void StopChild(pid_t pid) {
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace

// Returns the exit code, or -1 when the pipe fails or a signal ended the command; 127 also means
// the program could not be run. Only stdout reaches `output`, which may be null.
int RunCommand(const std::vector<std::string>& argv, std::string* output) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0)
    return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDERR_FILENO);
    close(pipe_fds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only if execvp failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which exit would run and flush a second time.
    _exit(127);
  }
  // The parent must drop its write end, or the read loop would never see end of file.
  close(pipe_fds[1]);
  char buffer[4096];
  ssize_t n = 0;
  // Drains the pipe before waiting; a child blocked on a full pipe would otherwise never exit.
  while ((n = read(pipe_fds[0], buffer, sizeof(buffer))) > 0) {
    if (output)
      output->append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

IngestInstance::IngestInstance(const std::string& site_url, int port) : port_(port) {
  // mkdtemp overwrites the X's in place, so this has to be a writable array.
  char pattern[] = "/tmp/orvelle_ingest_XXXXXX";
  run_dir_ = mkdtemp(pattern);
  std::string script = SourceDir() + "/scripts/ingest";
  pid_ = fork();
  if (pid_ == 0) {
    // Has the kernel terminate the child if the parent dies without running the destructor. The
    // setting survives the exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setenv("ORVELLE_SITE_URL", site_url.c_str(), 1);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execl(script.c_str(), script.c_str(), "run", run_dir_.c_str(), std::to_string(port_).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Up to 200 waits of 25 ms, about 5 seconds; ready_ stays false if the port never opens.
  for (int i = 0; i < 200 && !ready_; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ready_ = Listening(port_);
  }
}

IngestInstance::~IngestInstance() {
  StopChild(pid_);
  std::filesystem::remove_all(run_dir_);
}

SiteInstance::SiteInstance(const std::string& rtmp_url,
                           const std::vector<std::string>& extra_args)
    : rtmp_url_(rtmp_url), extra_args_(extra_args) {
  char pattern[] = "/tmp/orvelle_site_XXXXXX";
  data_dir_ = mkdtemp(pattern);
  port_ = FreeLoopbackPort();
  ws_port_ = FreeLoopbackPort();
  // Set before Launch, whose readiness check calls the site through this url.
  url_ = "http://127.0.0.1:" + std::to_string(port_);
  Launch();
}

// Also used by Restart, with the same directory and ports, so a relaunched site finds its earlier
// files and keeps its url.
void SiteInstance::Launch() {
  ready_ = false;
  std::string binary = SiteBinary();
  std::string log = data_dir_ + "/site.log";
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Append mode keeps the log of earlier launches across a restart.
    freopen(log.c_str(), "a", stderr);
    freopen("/dev/null", "w", stdout);
    std::vector<std::string> args = {binary,        "--data-dir",      data_dir_,
                                     "--port",      std::to_string(port_), "--ws-port",
                                     std::to_string(ws_port_), "--demo-password", kDemoPassword,
                                     "--rtmp-url",  rtmp_url_};
    args.insert(args.end(), extra_args_.begin(), extra_args_.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  for (int i = 0; i < 200 && !ready_; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    int status = 0;
    // Notices a child that has already exited, for example with 127 after a failed execv, instead
    // of polling on. It is reaped here, so pid_ becomes -1 to keep the destructor from signalling
    // a stale pid.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    ready_ = Call("GET", "/api/room/areas").is_object();
  }
}

// SIGKILL gives the site no chance to shut down in order, so a Restart starts from whatever had
// reached the disk.
void SiteInstance::Kill() {
  if (pid_ <= 0)
    return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  ready_ = false;
}

bool SiteInstance::Restart() {
  Kill();
  Launch();
  return running();
}

SiteInstance::~SiteInstance() {
  StopChild(pid_);
  std::filesystem::remove_all(data_dir_);
}

// Returns null when no reply came or it was not JSON. The HTTP status is not examined, so an error
// reply with a JSON body is returned like a success. A null `body` sends none.
nlohmann::json SiteInstance::Call(const std::string& method,
                                  const std::string& path,
                                  const nlohmann::json& body) const {
  // The null proxy resolver makes the session connect directly, whatever proxy the machine has
  // set.
  SoupSession* session = soup_session_new_with_options("timeout", 5u, "proxy-resolver", nullptr,
                                                       nullptr);
  SoupMessage* message = soup_message_new(method.c_str(), (url_ + path).c_str());
  if (!body.is_null()) {
    std::string text = body.dump();
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    soup_message_set_request_body_from_bytes(message, "application/json", bytes);
    g_bytes_unref(bytes);
  }
  GBytes* reply = soup_session_send_and_read(session, message, nullptr, nullptr);
  nlohmann::json result;
  if (reply) {
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(reply, &size));
    result = nlohmann::json::parse(data, data + size, nullptr, false);
    if (result.is_discarded())
      result = nullptr;
    g_bytes_unref(reply);
  }
  g_object_unref(message);
  g_object_unref(session);
  return result;
}

// The reply is dropped, so a test learns of a refused fault only through the site's later
// behaviour.
void SiteInstance::SetFault(const nlohmann::json& fault) const {
  Call("POST", "/admin/faults", fault);
}

void SiteInstance::ClearFaults() const {
  Call("DELETE", "/admin/faults");
}

}  // namespace secret::testing
