// The site's connections as a plain socket sees them: a keep-alive
// connection the client closed frees its descriptor at the site, and a
// request whose declared body is too large is answered at once, without its
// body, and closed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/site_process.h"

namespace orvelle_test {
namespace {

// A blocking loopback connection whose reads give up after |timeout_s|.
class RawConnection {
 public:
  RawConnection(int port, int timeout_s) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    timeval timeout{timeout_s, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { Close(); }

  bool connected() const { return connected_; }
  bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
  // What arrives until the reply's head and |body_bytes| of body are in, the
  // peer closes, or the read times out.
  std::string ReadReply() {
    std::string text;
    char buffer[4096];
    for (;;) {
      const size_t head_end = text.find("\r\n\r\n");
      if (head_end != std::string::npos) {
        const size_t length_at = text.find("Content-Length: ");
        if (length_at != std::string::npos && length_at < head_end &&
            text.size() >= head_end + 4 + std::stoul(text.substr(length_at + 16)))
          return text;
      }
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0)
        return text;
      text.append(buffer, static_cast<size_t>(got));
    }
  }
  // True when the peer closed the connection (a read gives end of file or a
  // reset) before the read timed out.
  bool PeerClosed() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      if (got == 0 || (got < 0 && errno == ECONNRESET))
        return true;
      if (got < 0)
        return false;
    }
  }
  void Close() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool connected_ = false;
};

int OpenDescriptors(pid_t pid) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

class SiteConnectionsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(site_.ok()) << site_.error(); }
  SiteProcess site_;
};

TEST_F(SiteConnectionsTest, KeepAliveConnectionsTheClientClosedLeaveNoDescriptor) {
  const int before = OpenDescriptors(site_.pid());
  constexpr int kConnections = 200;
  std::vector<std::unique_ptr<RawConnection>> connections;
  for (int i = 0; i < kConnections; ++i) {
    auto connection = std::make_unique<RawConnection>(site_.port(), 10);
    ASSERT_TRUE(connection->connected());
    ASSERT_TRUE(connection->Send("GET /api/room/areas HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_NE(connection->ReadReply().find("HTTP/1.1 200"), std::string::npos);
    connections.push_back(std::move(connection));
  }
  // Every one of them is still open at the site: keep-alive.
  EXPECT_GE(OpenDescriptors(site_.pid()), before + kConnections);
  connections.clear();
  EXPECT_TRUE(WaitFor([&] { return OpenDescriptors(site_.pid()) <= before; }, std::chrono::seconds(20)))
      << OpenDescriptors(site_.pid()) << " descriptors open, " << before << " before";
  // The site still answers, on a kept connection too.
  RawConnection again(site_.port(), 10);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(again.Send("GET /api/room/areas HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_NE(again.ReadReply().find("HTTP/1.1 200"), std::string::npos);
  }
}

TEST_F(SiteConnectionsTest, ATooLargeBodyIsRefusedAtOnceWithoutItsBody) {
  RawConnection connection(site_.port(), 20);
  ASSERT_TRUE(connection.connected());
  // Only the head: a site that waited for the declared 100 MB would never
  // answer.
  ASSERT_TRUE(connection.Send("POST /api/live/start HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                              "Content-Length: 100000000\r\n\r\n{\"room_id\":"));
  const std::string reply = connection.ReadReply();
  ASSERT_NE(reply.find("HTTP/1.1 413"), std::string::npos) << reply;
  EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
  const nlohmann::json envelope = nlohmann::json::parse(reply.substr(reply.find("\r\n\r\n") + 4), nullptr, false);
  EXPECT_EQ(envelope.value("code", 0), -413) << reply;
  EXPECT_TRUE(connection.PeerClosed());
  // The site goes on answering.
  EXPECT_EQ(site_.Call("GET", "/api/room/areas").status, 200);
}

}  // namespace
}  // namespace orvelle_test
