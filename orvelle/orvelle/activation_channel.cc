#include "orvelle/orvelle/activation_channel.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace orvelle {

namespace {

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof(address->sun_path))
    return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

ActivationChannel::ActivationChannel(std::string path) : path_(std::move(path)) {}

ActivationChannel::~ActivationChannel() {
  Close();
}

bool ActivationChannel::Listen() {
  if (fd_ >= 0)
    return true;
  sockaddr_un address;
  if (!FillAddress(path_, &address))
    return false;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  unlink(path_.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void ActivationChannel::Close() {
  if (fd_ < 0)
    return;
  close(fd_);
  fd_ = -1;
  unlink(path_.c_str());
}

int ActivationChannel::DrainRequests() {
  int requests = 0;
  char buffer[64];
  for (;;) {
    const ssize_t length = recv(fd_, buffer, sizeof(buffer), 0);
    if (length < 0)
      break;
    const size_t expected = sizeof(kActivateMessage) - 1;
    if (static_cast<size_t>(length) == expected && std::memcmp(buffer, kActivateMessage, expected) == 0)
      ++requests;
  }
  return requests;
}

bool ActivationChannel::SendActivation(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, &address))
    return false;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  const ssize_t sent = sendto(fd, kActivateMessage, sizeof(kActivateMessage) - 1, MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&address), sizeof(address));
  close(fd);
  return sent == static_cast<ssize_t>(sizeof(kActivateMessage) - 1);
}

bool ActivationDebouncer::Accept(uint32_t now_ms) {
  if (last_accepted_ms_ && static_cast<uint32_t>(now_ms - *last_accepted_ms_) <= kMinimumIntervalMs)
    return false;
  last_accepted_ms_ = now_ms;
  return true;
}

}  // namespace orvelle
