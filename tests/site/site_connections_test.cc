// The site's connections as a plain socket sees them: a keep-alive
// connection the client closed frees its descriptor at the site, a request
// whose declared body is too large is answered at once, without its body,
// and closed, and a request refused before routing still gets its error
// envelope.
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

// libsoup refuses these itself, some before it has read the head (no
// handler of ours runs); each still gets the envelope the client reads.
TEST_F(SiteConnectionsTest, RequestsRefusedBeforeRoutingGetTheErrorEnvelope) {
  const struct {
    const char* name;
    std::string head;
  } kCases[] = {
      {"bad escape in the path", "GET /api/room/%zz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"truncated escape", "GET /api/room/areas% HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"bad escape in the query", "GET /api/room/areas?x=%g1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"escaped NUL", "GET /api/room/%00 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"no Host", "GET /api/room/areas HTTP/1.1\r\n\r\n"},
      {"broken request line", "GARBAGE\r\n\r\n"},
      {"bad Content-Length", "POST /api/live/start HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: x\r\n\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(site_.port(), 10);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.Send(c.head));
    const std::string reply = connection.ReadReply();
    ASSERT_NE(reply.find(" 400 "), std::string::npos) << reply;
    EXPECT_NE(reply.find("Content-Type: application/json"), std::string::npos) << reply;
    const nlohmann::json envelope = nlohmann::json::parse(reply.substr(reply.find("\r\n\r\n") + 4), nullptr, false);
    ASSERT_TRUE(envelope.is_object()) << reply;
    EXPECT_EQ(envelope.value("code", 0), -400) << reply;
    EXPECT_EQ(envelope.value("message", ""), "bad request") << reply;
    EXPECT_TRUE(envelope["data"].is_object()) << reply;
  }
  // The preset envelope never leaks into a request that was read: an
  // ordinary reply and a not-modified one keep their own bodies.
  RawConnection kept(site_.port(), 10);
  ASSERT_TRUE(kept.Send("GET /api/room/areas HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  const std::string areas = kept.ReadReply();
  ASSERT_NE(areas.find("HTTP/1.1 200"), std::string::npos) << areas;
  EXPECT_EQ(nlohmann::json::parse(areas.substr(areas.find("\r\n\r\n") + 4), nullptr, false).value("code", -1), 0);
  ASSERT_TRUE(kept.Send("GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  const std::string missing = kept.ReadReply();
  EXPECT_EQ(nlohmann::json::parse(missing.substr(missing.find("\r\n\r\n") + 4), nullptr, false).value("code", 0),
            -404)
      << missing;
  const std::string avatar = "/static/avatar/" + std::to_string(site_.demo_uid()) + ".jpg";
  ASSERT_TRUE(kept.Send("GET " + avatar + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  const std::string image = kept.ReadReply();
  const size_t tag_at = image.find("ETag: ");
  ASSERT_NE(tag_at, std::string::npos) << image.substr(0, 300);
  const std::string tag = image.substr(tag_at + 6, image.find("\r\n", tag_at) - tag_at - 6);
  ASSERT_TRUE(kept.Send("GET " + avatar + " HTTP/1.1\r\nHost: 127.0.0.1\r\nIf-None-Match: " + tag + "\r\n\r\n"));
  const std::string unchanged = kept.ReadReply();
  ASSERT_NE(unchanged.find("HTTP/1.1 304"), std::string::npos) << unchanged;
  EXPECT_EQ(unchanged.find("bad request"), std::string::npos) << unchanged;
}

// Out of descriptors, the site refuses what it cannot take, says so in its
// log, and answers again once connections close.
TEST(SiteDescriptorLimitTest, ASiteOutOfDescriptorsAnswersAgainWhenSomeClose) {
  SiteProcess::Options options;
  options.descriptor_limit = 64;
  SiteProcess site(options);
  ASSERT_TRUE(site.ok()) << site.error();
  auto answers = [&] {
    RawConnection connection(site.port(), 3);
    return connection.Send("GET /api/room/areas HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") &&
           connection.ReadReply().find("HTTP/1.1 200") != std::string::npos;
  };
  ASSERT_TRUE(answers());
  // Connections held open until the site has no descriptor left.
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 80; ++i) {
    held.push_back(std::make_unique<RawConnection>(site.port(), 1));
    ASSERT_TRUE(held.back()->connected());
  }
  ASSERT_TRUE(WaitFor([&] { return ReadFile(site.log_path()).find("out of descriptors") != std::string::npos; },
                      std::chrono::seconds(10)))
      << ReadFile(site.log_path());
  held.clear();
  EXPECT_TRUE(WaitFor(answers, std::chrono::seconds(20))) << ReadFile(site.log_path());
  EXPECT_NE(ReadFile(site.log_path()).find("accepting connections"), std::string::npos) << ReadFile(site.log_path());
}

}  // namespace
}  // namespace orvelle_test
