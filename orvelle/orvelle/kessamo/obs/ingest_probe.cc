/*
 * Each timer tick sends one connection attempt to the blocking runner, and the result returns to
 * the thread that called Watch. The watch number and a weak pointer travel with the attempt, so a
 * result that arrives after a cancel, a new watch or the probe's destruction has no effect. At
 * most one attempt is under way at a time, even across watches.
 */
#include "orvelle/orvelle/kessamo/obs/ingest_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <glib.h>

#include "base/bind.h"
#include "base/logging.h"
#include "base/single_thread_task_runner.h"
#include "base/task_runner.h"
#include "base/thread_task_runner_handle.h"

namespace orvelle {

namespace {

constexpr int kDefaultRtmpPort = 1935;
// A server that does not answer within this is taken as still away; the
// next probe tries again.
constexpr int kConnectTimeoutMs = 400;

// One non-blocking connect to |address| that waits at most the timeout.
bool Connects(const addrinfo& address) {
  // Non-blocking, so that connect returns at once and poll below sets the limit on the wait.
  int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0)
    return false;
  bool connected = connect(fd, address.ai_addr, address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd watch{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof(error);
    // A ready socket only means that the attempt has ended; SO_ERROR is 0 if it succeeded and
    // holds the error if it was refused. A timeout makes poll return 0, which counts as no answer.
    connected = poll(&watch, 1, kConnectTimeoutMs) == 1 &&
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  close(fd);
  return connected;
}

// Runs on the blocking runner: resolves the host and tries its addresses.
bool ServerAnswers(const IngestEndpoint& endpoint) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  std::string port = std::to_string(endpoint.port);
  if (getaddrinfo(endpoint.host.c_str(), port.c_str(), &hints, &found) != 0)
    return false;
  bool answered = false;
  // Timeouts add up: three silent addresses take about 1200 ms, longer than several probe periods.
  for (addrinfo* address = found; address && !answered; address = address->ai_next)
    answered = Connects(*address);
  freeaddrinfo(found);
  return answered;
}

}  // namespace

std::optional<IngestEndpoint> IngestEndpointFromUrl(const std::string& url) {
  gchar* host = nullptr;
  gint port = -1;
  if (!g_uri_split_network(url.c_str(), G_URI_FLAGS_NONE, nullptr, &host, &port, nullptr))
    return std::nullopt;
  IngestEndpoint endpoint;
  endpoint.host = host ? host : "";
  // The port stays -1 when the URL has none, which gives 1935.
  endpoint.port = port > 0 ? port : kDefaultRtmpPort;
  g_free(host);
  if (endpoint.host.empty())
    return std::nullopt;
  return endpoint;
}

IngestProbe::IngestProbe(scoped_refptr<base::TaskRunner> blocking_runner)
    : blocking_runner_(std::move(blocking_runner)) {}

IngestProbe::~IngestProbe() = default;

bool IngestProbe::Watch(const std::string& url, base::Closure on_answer) {
  // Done before the address is checked, so a bad URL also ends the earlier watch.
  Cancel();
  std::optional<IngestEndpoint> endpoint = IngestEndpointFromUrl(url);
  if (!endpoint)
    return false;
  endpoint_ = *endpoint;
  on_answer_ = on_answer;
  reply_runner_ = base::ThreadTaskRunnerHandle::Get();
  timer_.Start(FROM_HERE, kProbePeriod, this, &IngestProbe::Probe);
  return true;
}

void IngestProbe::Cancel() {
  timer_.Stop();
  on_answer_.Reset();
  ++watch_;
}

void IngestProbe::Probe() {
  // A server that takes long to refuse is not asked twice at once.
  if (probing_)
    return;
  // If the runner refuses the task this stays false, and the next tick tries again.
  probing_ = blocking_runner_->PostTask(
      FROM_HERE, base::Bind(
                     [](IngestEndpoint endpoint, scoped_refptr<base::SingleThreadTaskRunner> reply,
                        base::WeakPtr<IngestProbe> probe, int watch) {
                       bool answered = ServerAnswers(endpoint);
                       reply->PostTask(FROM_HERE, base::Bind(&IngestProbe::OnProbed, probe, watch, answered));
                     },
                     endpoint_, reply_runner_, weak_factory_.GetWeakPtr(), watch_));
}

void IngestProbe::OnProbed(int watch, bool answered) {
  // Cleared for outdated results too; otherwise a new watch could never probe.
  probing_ = false;
  if (watch != watch_ || !answered || on_answer_.is_null())
    return;
  // Cancel() resets the member, so a copy is run. Running it last lets the callback start a new
  // watch.
  base::Closure on_answer = on_answer_;
  Cancel();
  on_answer.Run();
}

}  // namespace orvelle
