#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAM_ADDRESS_CACHE_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAM_ADDRESS_CACHE_H_

#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace obs_proxy {

// The resolver result for a host with no usable (IPv4) address.
inline constexpr int kHostNotFound = 11001;

// Resolves the ingest server once and hands out its IPv4 addresses in turn,
// the least used first, so that reconnection attempts spread over all of
// them. Called by the RTMP output on its connection thread; the getters run
// on the UI thread. One recursive lock guards everything and is held across a
// whole resolution.
class StreamAddressCache {
 public:
  struct Entry {
    std::string host;
    int port = 0;
    sockaddr_in address{};
    int use_count = 0;
  };

  // Looks |host| up for |port|; fills |addresses| with its IPv4 addresses
  // and returns 0, or returns the resolver's error code.
  using HostLookup = std::function<int(const std::string& host, int port, std::vector<sockaddr_in>* addresses)>;

  StreamAddressCache();
  explicit StreamAddressCache(HostLookup lookup);
  StreamAddressCache(const StreamAddressCache&) = delete;
  StreamAddressCache& operator=(const StreamAddressCache&) = delete;

  // Serves one connection attempt: copies the least used address of |host|
  // into |destination| (|length| in: its size, out: the address size) and
  // returns 0, or the resolver's error, or kHostNotFound.
  int Resolve(const std::string& host, int port, sockaddr_storage* destination, socklen_t* length);

  // The use count of the least used cached address, -1 when none is cached.
  int LeastAddressUseCount() const;

  // The address last handed out, as text; empty before the first.
  std::string last_address_text() const;
  std::string last_host() const;

 private:
  std::optional<size_t> LeastUsedIndexLocked() const;

  HostLookup lookup_;
  mutable std::recursive_mutex lock_;
  std::vector<Entry> entries_;
  std::string last_host_;
  std::string last_address_text_;
};

// The resolver function as an RTMP output that supports a DNS hook calls it:
// |userdata| is the StreamAddressCache, |host| is not terminated.
int ResolveStreamHost(void* userdata, const char* host, int host_length, int port, sockaddr_storage* destination,
                      socklen_t* length);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAM_ADDRESS_CACHE_H_
