/*
 * Checks the body size limit of HttpTransport against a real HTTP exchange over loopback. Each
 * case starts a BodyServer, whose own thread answers one connection, then calls Fetch, which runs
 * a transport on a separate network thread and blocks until the result arrives. The verdict comes
 * from both ends: the HttpResult shows what the client reports, and the server's counters show how
 * much of the body the client let through. Those counters are final once WaitForEnd has joined the
 * server thread, so a test calls it before reading body_written.
 */
#include "secret/http_transport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "secret/network_thread.h"
#include "secret/public/secret_errors.h"

namespace secret {
namespace {

constexpr size_t kMiB = 1024 * 1024;

// Serves one reply on loopback, written in small blocks so that it notices
// when the client hangs up, and counts what the client let it write.
class BodyServer {
 public:
  // The zeroed address leaves port 0, so the kernel picks a free port and getsockname reads it
  // back for url(). The socket already listens when the constructor returns, so a client that
  // connects before Serve reaches accept4 waits in the backlog.
  BodyServer(size_t body_bytes, bool chunked) : body_bytes_(body_bytes), chunked_(chunked) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener_, 1);
    socklen_t length = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started in the constructor body, when the members are initialised, because Serve uses the
    // counters declared after thread_.
    thread_ = std::thread([this] { Serve(); });
  }
  ~BodyServer() {
    // Wakes a Serve still blocked in accept4 because no client came; without it the join would
    // hang. The descriptor is closed after the join, so its number cannot be reused while the
    // thread may still use it.
    shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
      thread_.join();
    close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/picture"; }

  // Waits for the reply to end; true when the client closed the connection
  // before the whole body was written.
  bool WaitForEnd() {
    // May be called once per server, as a second join on the same thread would throw.
    thread_.join();
    return closed_early_;
  }
  size_t body_written() const { return body_written_; }

 private:
  void Serve() {
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      return;
    // A bounded send buffer keeps the kernel from absorbing much of the body, so body_written_
    // stays close to what the client really read.
    int buffer = 64 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    std::string request;
    char input[4096];
    // The blank line that ends the headers may be split between reads, so the search runs over all
    // the text gathered so far.
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = read(fd, input, sizeof(input));
      if (n <= 0)
        break;
      request.append(input, static_cast<size_t>(n));
    }
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
    // Without a Content-Length the client can notice an oversized body only by counting the bytes
    // it reads; the two forms exercise both ways of refusing.
    head += chunked_ ? "Transfer-Encoding: chunked\r\n"
                     : "Content-Length: " + std::to_string(body_bytes_) + "\r\n";
    head += "\r\n";
    bool ok = Send(fd, head);
    const std::string block(16 * 1024, 'x');
    char size_line[32];
    // The chunk size goes out in hexadecimal: a block of 16384 bytes gives 4000.
    snprintf(size_line, sizeof(size_line), "%zx\r\n", block.size());
    // Writes whole blocks, so body_bytes_ should be a multiple of 16 KiB or a sized reply would
    // exceed its Content-Length; 1 MiB is exactly 64 blocks. Chunk framing is not counted.
    while (ok && body_written_ < body_bytes_) {
      ok = chunked_ ? Send(fd, size_line) && Send(fd, block) && Send(fd, "\r\n") : Send(fd, block);
      if (ok)
        body_written_ += block.size();
    }
    if (ok && chunked_)
      ok = Send(fd, "0\r\n\r\n");
    closed_early_ = !ok;
    close(fd);
  }

  static bool Send(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a hang-up return
      // an error here instead of killing the test process with SIGPIPE.
      ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  const size_t body_bytes_;
  const bool chunked_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<size_t> body_written_{0};
  std::atomic<bool> closed_early_{false};
};

// Runs one call through a transport on its own network thread.
HttpResult Fetch(const std::string& url, size_t max_body_bytes) {
  NetworkThread thread;
  std::unique_ptr<HttpTransport> transport;
  std::promise<HttpResult> done;
  // Capturing the locals by reference works because Fetch waits on the future before it returns.
  // The promise accepts one value, so it relies on the completion running once.
  thread.PostTask([&] {
    transport = std::make_unique<HttpTransport>(&thread);
    HttpCall call;
    call.url = url;
    call.max_body_bytes = max_body_bytes;
    call.timeout_ms = 20000;
    transport->Send(call, [&](HttpResult result) { done.set_value(std::move(result)); });
  });
  HttpResult result = done.get_future().get();
  // The transport belongs to the network thread, so its destruction is posted there, before the
  // thread is stopped.
  thread.PostTask([&] { transport.reset(); });
  thread.Stop();
  return result;
}

TEST(HttpTransportTest, BodiesOverTheLimitAreRefusedWhileTheyArrive) {
  struct Case {
    const char* name;
    bool chunked;
  } cases[] = {{"sized", false}, {"chunked", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Far more than any socket buffer holds, so a client that read the body
    // through would let the server write all of it.
    const size_t body_bytes = 96 * kMiB;
    BodyServer server(body_bytes, c.chunked);
    HttpResult result = Fetch(server.url(), kMiB);
    EXPECT_EQ(result.error, kErrorReplyTooLarge);
    EXPECT_EQ(result.error_message, "the reply is larger than 1048576 bytes");
    EXPECT_EQ(result.status, 0u);
    EXPECT_TRUE(result.body.empty());
    EXPECT_TRUE(server.WaitForEnd()) << "the client read the body through";
    // The bound is loose on purpose: beyond the 1 MiB limit the socket buffers on both sides may
    // hold some megabytes, yet 24 MiB is still a quarter of the body.
    EXPECT_LT(server.body_written(), 24 * kMiB);
  }
}

// The first two cases fix the boundary: a body of exactly 1048576 bytes under a limit of 1048576
// must pass, since only a larger one is refused.
TEST(HttpTransportTest, BodiesUpToTheLimitOrWithTheDefaultArriveWhole) {
  struct Case {
    const char* name;
    bool chunked;
    size_t body_bytes;
    size_t limit;
  } cases[] = {
      {"sized at the limit", false, kMiB, kMiB},
      {"chunked at the limit", true, kMiB, kMiB},
      {"sized under the default", false, 12 * kMiB, kDefaultMaxBodyBytes},
      {"chunked under the default", true, 12 * kMiB, kDefaultMaxBodyBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyServer server(c.body_bytes, c.chunked);
    HttpResult result = Fetch(server.url(), c.limit);
    EXPECT_EQ(result.error, 0) << result.error_message;
    EXPECT_EQ(result.status, 200u);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.body.size(), c.body_bytes);
    EXPECT_FALSE(server.WaitForEnd());
  }
}

}  // namespace
}  // namespace secret
