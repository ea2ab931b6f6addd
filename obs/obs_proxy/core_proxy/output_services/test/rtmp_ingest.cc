/*
 * Runs a private nginx RTMP server for tests and provides helpers for ports and command lines.
 * Start writes a configuration into the run directory, spawns nginx and polls the port until a
 * connection succeeds; Kill ends the process and reaps it. The process id is the shared state:
 * positive while a server is held, -1 otherwise.
 */
#include "obs/obs_proxy/core_proxy/output_services/test/rtmp_ingest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace obs_proxy {
namespace test {

namespace {

bool CanConnect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

}  // namespace

// The address is bound with port 0, so the kernel picks a free port, which getsockname reads back.
// The socket is closed before returning so that the server can bind the port itself.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The command goes through the shell, so arguments need shell quoting. Standard error is not
// captured, and death by a signal counts as not ok.
std::string RunProgram(const std::string& command_line, bool* ok) {
  std::string output;
  FILE* pipe = popen(command_line.c_str(), "r");
  if (!pipe) {
    *ok = false;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    output.append(buffer, n);
  int status = pclose(pipe);
  *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return output;
}

RtmpIngest::RtmpIngest(const std::string& run_dir) : run_dir_(run_dir) {}

RtmpIngest::~RtmpIngest() {
  Kill();
}

std::string RtmpIngest::server_url() const {
  return "rtmp://127.0.0.1:" + std::to_string(port_) + "/live";
}

bool RtmpIngest::Start() {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(run_dir_) / "logs");
  fs::create_directories(fs::path(run_dir_) / "temp");
  // The port is kept after Kill, so a second Start brings the server back under the same URL.
  if (!port_)
    port_ = FreeLoopbackPort();
  std::string conf = run_dir_ + "/nginx.conf";
  {
    std::ofstream out(conf);
    // Without daemon and master process, the spawned pid is the server itself, which Kill relies
    // on.
    out << "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
        << "daemon off; master_process off; worker_processes 1;\n"
        << "pid " << run_dir_ << "/nginx.pid; error_log " << run_dir_ << "/logs/error.log info;\n"
        << "events { worker_connections 64; }\n"
        << "rtmp { server { listen 127.0.0.1:" << port_ << "; chunk_size 4096;\n"
        << "  application live { live on; } } }\n";
  }
  std::string error_log = run_dir_ + "/logs/error.log";
  const char* argv[] = {"nginx", "-c", conf.c_str(), "-p", run_dir_.c_str(), "-e", error_log.c_str(), nullptr};
  if (posix_spawnp(&pid_, "nginx", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    pid_ = -1;
    return false;
  }
  // Up to 100 tries with 50 ms pauses: about five seconds.
  for (int i = 0; i < 100; ++i) {
    if (CanConnect(port_))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Kill();
  return false;
}

void RtmpIngest::Kill() {
  // The guard matters: kill with pid -1 would signal every process the user may signal.
  if (pid_ <= 0)
    return;
  kill(pid_, SIGKILL);
  // Waiting reaps the child, so no zombie remains and the process is gone on return.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace test
}  // namespace obs_proxy
