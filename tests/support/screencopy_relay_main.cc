// A Wayland relay for the screen-cast portal of a test session (see
// screencopy_relay.h): listens at LISTEN-SOCKET and joins each client that
// connects there to the compositor at COMPOSITOR-SOCKET. File descriptors
// (shared memory, key maps) pass with the bytes they came with. Runs until
// it is signalled.
//
//   orvelle_test_screencopy_relay LISTEN-SOCKET COMPOSITOR-SOCKET
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/screencopy_relay.h"

namespace {

constexpr size_t kMaxFds = 28;  // as many as libwayland sends with one message

// The relay keeps cut messages and the object ids of one client, so each connection has its own.
struct Connection {
  int client = -1;
  int compositor = -1;
  orvelle_test::ScreencopyRelay relay;
  std::vector<int> held_fds;  // from the compositor, waiting for whole messages
};

// Returns a socket listening at |path| or connected to it, or -1. A path that would not fit into
// sun_path with its closing NUL is refused before the copy.
int UnixSocket(const std::string& path, bool listen_there) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path))
    return -1;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  if (listen_there) {
    // A socket file left by an earlier run would make bind fail.
    unlink(path.c_str());
    if (bind(fd, raw, sizeof(address)) == 0 && listen(fd, 16) == 0)
      return fd;
  } else if (connect(fd, raw, sizeof(address)) == 0) {
    return fd;
  }
  close(fd);
  return -1;
}

// Reads what |fd| has, with the descriptors that came along; false once the
// peer has gone.
bool Receive(int fd, std::string& bytes, std::vector<int>& fds) {
  char data[65536];
  alignas(cmsghdr) char control[CMSG_SPACE(kMaxFds * sizeof(int))];
  iovec io{data, sizeof(data)};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  const ssize_t got = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  // 0 is the peer's orderly end and a negative value an error; both end the connection.
  if (got <= 0)
    return false;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
      continue;
    // cmsg_len counts the header too. On a 64-bit system two descriptors give 24, less 16 for the
    // header, which makes 8 / 4 = 2.
    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    const int* passed = reinterpret_cast<const int*>(CMSG_DATA(header));
    // Appends, so descriptors still held from earlier reads stay ahead of the new ones.
    fds.insert(fds.end(), passed, passed + count);
  }
  bytes.assign(data, got);
  return true;
}

// Repeats until every byte is out, since sendmsg may take only a part. Descriptors go with the
// front of what is left, at most kMaxFds a round.
bool Send(int fd, const std::string& bytes, std::vector<int>& fds) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    alignas(cmsghdr) char control[CMSG_SPACE(kMaxFds * sizeof(int))];
    iovec io{const_cast<char*>(bytes.data() + sent), bytes.size() - sent};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    const size_t count = std::min(fds.size(), kMaxFds);
    if (count > 0) {
      message.msg_control = control;
      message.msg_controllen = CMSG_SPACE(count * sizeof(int));
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(count * sizeof(int));
      std::memcpy(CMSG_DATA(header), fds.data(), count * sizeof(int));
    }
    // Without MSG_NOSIGNAL, a peer that has gone would raise SIGPIPE and end the relay for all its
    // clients.
    const ssize_t done = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (done <= 0)
      return false;
    // The receiver gets duplicates of its own, so the relay's copies are closed here. They also
    // leave |fds|, or Close could later close a number that has been reused.
    for (size_t i = 0; i < count; ++i)
      close(fds[i]);
    fds.erase(fds.begin(), fds.begin() + count);
    sent += done;
  }
  return true;
}

bool ClientToCompositor(Connection& connection) {
  std::string bytes;
  std::vector<int> fds;
  if (!Receive(connection.client, bytes, fds))
    return false;
  // The relay only reads along in this direction, so the bytes go on at once, even with a message
  // cut at the end.
  connection.relay.FromClient(bytes);
  return Send(connection.compositor, bytes, fds);
}

bool CompositorToClient(Connection& connection) {
  std::string bytes;
  if (!Receive(connection.compositor, bytes, connection.held_fds))
    return false;
  const std::string out = connection.relay.FromCompositor(bytes);
  // Nothing comes out while the relay has only a cut message. The descriptors then stay in
  // held_fds and leave with the next bytes that do.
  return out.empty() || Send(connection.client, out, connection.held_fds);
}

void Close(Connection& connection) {
  close(connection.client);
  close(connection.compositor);
  for (int fd : connection.held_fds)
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LISTEN-SOCKET COMPOSITOR-SOCKET\n", argv[0]);
    return 2;
  }
  const std::string compositor = argv[2];
  const int listener = UnixSocket(argv[1], true);
  if (listener < 0) {
    std::perror("cannot listen");
    return 1;
  }
  std::vector<std::unique_ptr<Connection>> connections;
  for (;;) {
    // Rebuilt each round, as connections come and go. The listener is entry 0 and connection i has
    // entries 1 + 2i and 2 + 2i, so connection 1 has 3 and 4.
    std::vector<pollfd> polled{{listener, POLLIN, 0}};
    for (const auto& connection : connections) {
      polled.push_back({connection->client, POLLIN, 0});
      polled.push_back({connection->compositor, POLLIN, 0});
    }
    if (poll(polled.data(), polled.size(), -1) < 0)
      continue;
    std::vector<bool> gone(connections.size(), false);
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& connection = *connections[i];
      const pollfd& from_client = polled[1 + 2 * i];
      const pollfd& from_compositor = polled[2 + 2 * i];
      // Any event counts, not just POLLIN: poll also reports hang-ups and errors unasked, and the
      // read then finds the end.
      if (from_client.revents && !ClientToCompositor(connection))
        gone[i] = true;
      else if (from_compositor.revents && !CompositorToClient(connection))
        gone[i] = true;
    }
    // Runs backwards so that an erase does not shift the indexes still to be visited.
    for (size_t i = connections.size(); i-- > 0;) {
      if (!gone[i])
        continue;
      Close(*connections[i]);
      connections.erase(connections.begin() + i);
    }
    // New clients come last, because the entries in |polled| match only the connections that were
    // there when poll was called.
    if (!(polled[0].revents & POLLIN))
      continue;
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    auto connection = std::make_unique<Connection>();
    connection->client = client;
    connection->compositor = UnixSocket(compositor, false);
    // Without a compositor the client is hung up on, while the relay goes on serving the others.
    if (connection->compositor < 0) {
      close(client);
      continue;
    }
    connections.push_back(std::move(connection));
  }
}
