/*
 * Resolves a stream host to IPv4 addresses and spreads successive connections over them by handing
 * out the least used one. The entries belong to one host and port at a time, and their use counts
 * live until another pair is asked for. One lock guards the entries and the last result, and it is
 * held during the lookup too, so the getters wait for a slow resolver.
 */
#include "obs/obs_proxy/core_proxy/output_services/stream_address_cache.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cerrno>
#include <cstring>

#include "base/logging.h"

namespace obs_proxy {

namespace {

int LookUpIPv4(const std::string& host, int port, std::vector<sockaddr_in>* addresses) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* result = nullptr;
  int rv = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &result);
  if (rv != 0)
    return rv;
  for (addrinfo* info = result; info; info = info->ai_next) {
    if (info->ai_family != AF_INET || info->ai_addrlen < sizeof(sockaddr_in))
      continue;
    sockaddr_in address;
    memcpy(&address, info->ai_addr, sizeof(address));
    addresses->push_back(address);
  }
  freeaddrinfo(result);
  return 0;
}

// Cuts the text at its first line break and at 1024 characters, so a failure stays one bounded log
// line.
std::string LookupErrorText(int code) {
  std::string text = gai_strerror(code);
  size_t line_end = text.find_first_of("\r\n");
  if (line_end != std::string::npos)
    text.resize(line_end);
  if (text.size() > 1024)
    text.resize(1024);
  return text;
}

}  // namespace

StreamAddressCache::StreamAddressCache() : StreamAddressCache(&LookUpIPv4) {}

StreamAddressCache::StreamAddressCache(HostLookup lookup) : lookup_(std::move(lookup)) {}

int StreamAddressCache::Resolve(const std::string& host, int port, sockaddr_storage* destination,
                                socklen_t* length) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Comparing the front entry is enough, since all entries are added for the same host and port.
  if (!entries_.empty() && (entries_.front().host != host || entries_.front().port != port))
    entries_.clear();

  if (entries_.empty()) {
    std::vector<sockaddr_in> addresses;
    int rv = lookup_(host, port, &addresses);
    if (rv != 0) {
      LOG(ERROR) << "[RTMP DNS Resolver] Could not resolve " << host << ":" << port << "(" << rv << ":"
                 << LookupErrorText(rv) << ")";
      return rv;
    }
    for (const sockaddr_in& address : addresses)
      entries_.push_back(Entry{host, port, address, 0});
    LOG(INFO) << "[RTMP DNS Resolver] " << host << ": Get " << entries_.size() << " IP address(es).";
  }

  // Empty when the lookup succeeded without addresses; nothing is cached then, so the next call
  // looks up again.
  std::optional<size_t> index = LeastUsedIndexLocked();
  if (!index)
    return kHostNotFound;
  // Checked before the count goes up, so a refused call does not use up an address.
  if (*length < static_cast<socklen_t>(sizeof(sockaddr_in)))
    return EINVAL;
  Entry* least = &entries_[*index];

  ++least->use_count;
  memcpy(destination, &least->address, sizeof(sockaddr_in));
  *length = sizeof(sockaddr_in);
  char text[48];
  bool converted = inet_ntop(AF_INET, &least->address.sin_addr, text, sizeof(text)) != nullptr;
  // If the conversion fails, the text of the previous address stays.
  if (converted)
    last_address_text_ = text;
  last_host_ = host;
  LOG(INFO) << "[RTMP DNS Resolver] " << host << " -> " << (converted ? text : "(null)");
  return 0;
}

std::optional<size_t> StreamAddressCache::LeastUsedIndexLocked() const {
  std::optional<size_t> least;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The strict comparison lets the earliest entry win a tie: with counts 0 and 0 the first is
    // picked, with 1 and 0 the second, with 1 and 1 the first again.
    if (!least || entries_[i].use_count < entries_[*least].use_count)
      least = i;
  }
  return least;
}

int StreamAddressCache::LeastAddressUseCount() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::optional<size_t> least = LeastUsedIndexLocked();
  // -1 means no addresses are held, while 0 means at least one has not been handed out yet.
  return least ? entries_[*least].use_count : -1;
}

std::string StreamAddressCache::last_address_text() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return last_address_text_;
}

std::string StreamAddressCache::last_host() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return last_host_;
}

int ResolveStreamHost(void* userdata, const char* host, int host_length, int port, sockaddr_storage* destination,
                      socklen_t* length) {
  auto* cache = static_cast<StreamAddressCache*>(userdata);
  // The length bounds the copy, so the host needs no terminating null.
  return cache->Resolve(std::string(host, static_cast<size_t>(host_length)), port, destination, length);
}

}  // namespace obs_proxy
