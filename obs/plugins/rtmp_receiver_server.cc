/*
 * Accepts phones on a public port and relays each one to a stream reader listening on loopback,
 * while a publish gate watches the phone's first bytes. Listen starts a thread in Run, which
 * serves one connection at a time through RunSession and Relay. An eventfd wakes that thread from
 * its polls when Stop is called. The stream key is shared under a lock and copied at the start of
 * each session. Status changes go through SetStatus, from the server thread or from the reader's
 * picture callback.
 */
#include "obs/plugins/rtmp_receiver_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <obs-module.h>

#include <cerrno>
#include <chrono>

#include "obs/plugins/rtmp_publish_gate.h"

namespace orvelle_sources {
namespace {

// Used for both the gate and the reader's URL, so the two expect the same application.
constexpr char kApp[] = "kessamo";
// A connection that has not published by then is dropped, so a silent
// one cannot keep the phone out.
constexpr int kPublishWaitMs = 10'000;
constexpr auto kReaderListenWait = std::chrono::seconds(5);
constexpr auto kConnectRetry = std::chrono::milliseconds(10);

// Takes the address in host byte order. Port 0 lets the system choose a free one, which LocalPort
// then finds out.
int BoundSocket(in_addr_t address, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  const int on = 1;
  // Lets a stored port be bound again while old connections on it are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(address);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int LocalPort(int fd) {
  sockaddr_in addr{};
  socklen_t length = sizeof(addr);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    return -1;
  return ntohs(addr.sin_port);
}

// A loopback port that was free a moment ago, for the reader to listen on.
int FreeLoopbackPort() {
  const int fd = BoundSocket(INADDR_LOOPBACK, 0);
  const int port = fd < 0 ? -1 : LocalPort(fd);
  if (fd >= 0)
    close(fd);
  return port;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // A send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns
    // a closed peer into an error; without it SIGPIPE could end the whole process.
    const ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

RtmpReceiverServer::RtmpReceiverServer(pairlink::ReaderCallbacks callbacks, std::function<void(Status)> on_status)
    : callbacks_(std::move(callbacks)), on_status_(std::move(on_status)), wake_fd_(eventfd(0, EFD_CLOEXEC)) {}

RtmpReceiverServer::~RtmpReceiverServer() {
  // The thread polls the eventfd, so it has to be joined before the descriptor is closed.
  Stop();
  if (wake_fd_ >= 0)
    close(wake_fd_);
}

// Ends a running server first, even if the new port then fails. It must not be called from the
// status callback: Stop would wait for the thread that callback runs on or holds up.
int RtmpReceiverServer::Listen(int port) {
  Stop();
  port_ = -1;
  const int listener = port >= 0 && port <= 65535 ? BoundSocket(INADDR_ANY, port) : -1;
  if (listener < 0 || listen(listener, 4) != 0) {
    if (listener >= 0)
      close(listener);
    blog(LOG_WARNING, "[receiver_source] cannot listen on port %d", port);
    return -1;
  }
  port_ = LocalPort(listener);
  // Set without calling the status callback; the caller has to report this first state itself.
  status_ = kListening;
  // The thread takes over the listener and closes it when Run ends.
  thread_ = std::thread(&RtmpReceiverServer::Run, this, listener);
  blog(LOG_INFO, "[receiver_source] listening on port %d", port_);
  return port_;
}

// Applies from the next connection; a session under way keeps the key it copied.
void RtmpReceiverServer::SetStreamKey(std::string key) {
  std::lock_guard<std::mutex> hold(key_lock_);
  key_ = std::move(key);
}

void RtmpReceiverServer::Stop() {
  // Without a thread nothing is written, and the read below would block on a counter of zero.
  if (!thread_.joinable())
    return;
  const uint64_t one = 1;
  (void)!write(wake_fd_, &one, sizeof(one));
  // The counter stays set until the thread has ended, so each poll on the way out sees it. The
  // read afterwards clears it, or the next thread would stop at once.
  thread_.join();
  uint64_t count = 0;
  (void)!read(wake_fd_, &count, sizeof(count));
}

bool RtmpReceiverServer::Stopping() const {
  // A timeout of 0 makes this a glance that leaves the counter as it is.
  pollfd wake{wake_fd_, POLLIN, 0};
  return poll(&wake, 1, 0) > 0;
}

void RtmpReceiverServer::Run(int listener) {
  pollfd fds[2] = {{listener, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  while (poll(fds, 2, -1) >= 0 || errno == EINTR) {
    if (fds[1].revents)
      break;
    if (!(fds[0].revents & POLLIN))
      continue;
    const int phone = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (phone < 0)
      continue;
    RunSession(phone);
    close(phone);
    // Runs after refused connections too, but SetStatus reports nothing when the status was
    // already listening.
    SetStatus(kListening);
  }
  close(listener);
}

void RtmpReceiverServer::RunSession(int phone) {
  std::string key;
  {
    std::lock_guard<std::mutex> hold(key_lock_);
    // One copy serves the gate and the reader's URL, so a key renewed meanwhile cannot make them
    // differ.
    key = key_;
  }
  RtmpPublishGate gate(kApp, key);
  pairlink::ReaderCallbacks callbacks = callbacks_;
  // Passes each picture on and moves the status to streaming with the first one.
  callbacks.on_video = [this, on_video = callbacks_.on_video](const pairlink::I420Picture& picture, int64_t time) {
    if (on_video)
      on_video(picture, time);
    if (status_ != kStreaming)
      SetStatus(kStreaming);
  };
  const int port = FreeLoopbackPort();
  if (port < 0)
    return;
  auto reader = pairlink::AvReader::ListenOnce(
      "rtmp://127.0.0.1:" + std::to_string(port) + "/" + kApp + "/" + key, std::move(callbacks));
  const int relay = ConnectToReader(port, *reader);
  if (relay < 0) {
    blog(LOG_WARNING, "[receiver_source] the stream reader did not listen");
    return;
  }
  Relay(phone, relay, gate);
  close(relay);
}

int RtmpReceiverServer::ConnectToReader(int port, const pairlink::AvReader& reader) {
  const auto deadline = std::chrono::steady_clock::now() + kReaderListenWait;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // Connecting fails until the reader listens, so each try uses a new socket. The first that
  // connects becomes the relay itself. The loop also ends when the reader has finished, the server
  // stops or five seconds have passed.
  while (!reader.finished() && !Stopping() && std::chrono::steady_clock::now() < deadline) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
      return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
      return fd;
    close(fd);
    std::this_thread::sleep_for(kConnectRetry);
  }
  return -1;
}

void RtmpReceiverServer::Relay(int phone, int reader, RtmpPublishGate& gate) {
  uint8_t buffer[16 * 1024];
  pollfd fds[3] = {{phone, POLLIN, 0}, {reader, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    const bool pending = gate.verdict() == RtmpPublishGate::Verdict::kPending;
    // Once the publisher is accepted there is no time limit, so a quiet phone stays connected.
    const int ready = poll(fds, 3, pending ? kPublishWaitMs : -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0)
      blog(LOG_INFO, "[receiver_source] a connection sent no publish in time");
    if (ready <= 0 || fds[2].revents)
      return;
    if (fds[0].revents) {
      const ssize_t size = recv(phone, buffer, sizeof(buffer), 0);
      if (size <= 0)
        return;
      // The gate sees the bytes before the reader does, so those that bring a refusal are not
      // passed on. Earlier ones are, because the phone needs the reader's answers to get as far as
      // publishing.
      if (pending) {
        const RtmpPublishGate::Verdict verdict = gate.Feed(buffer, static_cast<size_t>(size));
        if (verdict == RtmpPublishGate::Verdict::kRefused) {
          blog(LOG_WARNING, "[receiver_source] refused a publisher: %s", gate.reason().c_str());
          return;
        }
        if (verdict == RtmpPublishGate::Verdict::kAccepted)
          SetStatus(kConnected);
      }
      if (!WriteAll(reader, buffer, static_cast<size_t>(size)))
        return;
    }
    if (fds[1].revents) {
      // Answers go back to the phone unchanged; the gate reads only the phone's side.
      const ssize_t size = recv(reader, buffer, sizeof(buffer), 0);
      if (size <= 0 || !WriteAll(phone, buffer, static_cast<size_t>(size)))
        return;
    }
  }
}

void RtmpReceiverServer::SetStatus(Status status) {
  // The exchange is one atomic step, so of two threads setting the same status only one reports
  // it.
  if (status_.exchange(status) != status && on_status_)
    on_status_(status);
}

}  // namespace orvelle_sources
