/*
 * Checks how server URLs become endpoints, then runs the probe against real loopback sockets.
 * LoopbackServer holds a port that refuses connections until Listen(), which lets a test choose
 * when the server comes back. The probe's timer and replies run on the test's UI loop and its
 * connects on a separate thread, so nothing happens until a test runs the loop with RunFor.
 */
#include "orvelle/orvelle/kessamo/obs/ingest_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "base/threading/thread.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"

namespace orvelle {
namespace {

TEST(IngestEndpointTest, HostAndPortOfServerAddresses) {
  struct Case {
    const char* url;
    const char* host;  // null: no endpoint
    int port;
  } cases[] = {
      {"rtmp://127.0.0.1:1940/live", "127.0.0.1", 1940},
      {"rtmp://push.live.example/app", "push.live.example", 1935},
      {"rtmp://push.live.example:8080", "push.live.example", 8080},
      {"rtmp://[::1]:1950/live", "::1", 1950},
      {"rtmps://push.live.example:443/app?k=v", "push.live.example", 443},
      {"", nullptr, 0},
      {"no address", nullptr, 0},
      {"rtmp:///live", nullptr, 0},
  };
  for (const Case& c : cases) {
    std::optional<IngestEndpoint> endpoint = IngestEndpointFromUrl(c.url);
    if (!c.host) {
      EXPECT_FALSE(endpoint) << c.url;
      continue;
    }
    ASSERT_TRUE(endpoint) << c.url;
    EXPECT_EQ(c.host, endpoint->host) << c.url;
    EXPECT_EQ(c.port, endpoint->port) << c.url;
  }
}

// A loopback port that nothing listens on until Listen().
class LoopbackServer {
 public:
  LoopbackServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int reuse = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, so the system picks a free one, and getsockname below
    // reads it back. Bound but not listening, the port refuses connections.
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackServer() { close(fd_); }

  // The kernel completes connections for a listening socket by itself, so the probe gets its
  // answer without an accept() here.
  bool Listen() { return listen(fd_, 8) == 0; }
  std::string url() const { return "rtmp://127.0.0.1:" + std::to_string(port_) + "/live"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class IngestProbeTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(blocking_.Start()); }

  // Runs the loop for |seconds| or until |done|.
  static bool RunFor(double seconds, const std::function<bool()>& done = [] { return false; }) {
    return obs_proxy::test::RunUntil(done, seconds);
  }

  base::MessageLoopForUI loop_;
  // The probe is a local of each test and is gone before this thread stops; a late reply then
  // meets a dead weak pointer.
  base::Thread blocking_{"ProbeBlocking"};
};

TEST_F(IngestProbeTest, AnswersOnceWhenTheServerListensAgain) {
  IngestProbe probe(blocking_.task_runner());
  LoopbackServer server;
  int answers = 0;
  ASSERT_TRUE(probe.Watch(server.url(), base::Bind([](int* n) { ++*n; }, &answers)));
  EXPECT_TRUE(probe.watching());
  // Several periods with the port refusing: no answer, still watching.
  RunFor(4 * IngestProbe::kProbePeriod.InSecondsF());
  EXPECT_EQ(0, answers);
  EXPECT_TRUE(probe.watching());

  ASSERT_TRUE(server.Listen());
  // Returns as soon as the answer is in; the 10 seconds are only the limit for a slow machine.
  ASSERT_TRUE(RunFor(10, [&] { return answers > 0; }));
  EXPECT_FALSE(probe.watching());
  // Four periods of 250 ms make one more second, in which a watch still running would answer
  // again.
  RunFor(4 * IngestProbe::kProbePeriod.InSecondsF());
  EXPECT_EQ(1, answers) << "the watch ends with its first answer";
}

TEST_F(IngestProbeTest, ACancelledOrReplacedWatchNeverAnswers) {
  IngestProbe probe(blocking_.task_runner());
  LoopbackServer listening;
  ASSERT_TRUE(listening.Listen());
  int cancelled = 0;
  ASSERT_TRUE(probe.Watch(listening.url(), base::Bind([](int* n) { ++*n; }, &cancelled)));
  // Cancelled before the loop has run at all, so this covers a watch whose first tick never came.
  probe.Cancel();
  EXPECT_FALSE(probe.watching());
  RunFor(4 * IngestProbe::kProbePeriod.InSecondsF());
  EXPECT_EQ(0, cancelled);

  // A new watch replaces the old one: only its own callback runs.
  LoopbackServer refusing;
  int first = 0;
  int second = 0;
  ASSERT_TRUE(probe.Watch(refusing.url(), base::Bind([](int* n) { ++*n; }, &first)));
  // Half a second lets the first watch make attempts that are refused, so a late result of its own
  // may still be on the way when it is replaced.
  RunFor(2 * IngestProbe::kProbePeriod.InSecondsF());
  ASSERT_TRUE(probe.Watch(listening.url(), base::Bind([](int* n) { ++*n; }, &second)));
  ASSERT_TRUE(RunFor(10, [&] { return second > 0; }));
  EXPECT_EQ(0, first);

  // An address without a host is turned down, and no timer is left running.
  EXPECT_FALSE(probe.Watch("no address", base::Bind([] {})));
  EXPECT_FALSE(probe.watching());
}

}  // namespace
}  // namespace orvelle
