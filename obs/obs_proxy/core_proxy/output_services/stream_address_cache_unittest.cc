/*
 * Checks that StreamAddressCache rotates through addresses, goes back to the resolver when the
 * target changes, and reports failures. Most tests inject a FakeLookup, whose counter shows when
 * the cache resolved again and whose failure code stands for a resolver error. The loopback test
 * uses the default constructor and so the system's resolver. Serve makes one connection attempt
 * through Resolve and turns the address into text, and the getters then show what the attempt left
 * behind.
 */
#include "obs/obs_proxy/core_proxy/output_services/stream_address_cache.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <gtest/gtest.h>

namespace obs_proxy {
namespace {

sockaddr_in IPv4(const char* text, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, text, &address.sin_addr);
  return address;
}

// A resolver over a fixed table that counts its lookups.
struct FakeLookup {
  int lookups = 0;
  int failure = 0;

  // The lambda keeps a raw |this|, so the FakeLookup must outlive the cache; the tests declare it
  // first. A change to |failure| after binding takes effect on the next lookup.
  StreamAddressCache::HostLookup Bind() {
    return [this](const std::string& host, int port, std::vector<sockaddr_in>* addresses) {
      ++lookups;
      if (failure)
        return failure;
      if (host == "three.example")
        *addresses = {IPv4("10.0.0.1", port), IPv4("10.0.0.2", port), IPv4("10.0.0.3", port)};
      if (host == "one.example")
        *addresses = {IPv4("10.0.1.1", port)};
      // "v6only.example" has no IPv4 address.
      return 0;
    };
  }
};

std::string Serve(StreamAddressCache& cache, const std::string& host, int port, int* rv = nullptr) {
  sockaddr_storage destination{};
  socklen_t length = sizeof(destination);
  int result = cache.Resolve(host, port, &destination, &length);
  if (rv)
    *rv = result;
  // After an error |destination| is not read; the caller sees an empty string.
  if (result != 0)
    return std::string();
  EXPECT_EQ(sizeof(sockaddr_in), length);
  char text[48];
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&destination)->sin_addr, text, sizeof(text));
  return text;
}

TEST(StreamAddressCacheTest, HandsOutEveryAddressInTurn) {
  FakeLookup lookup;
  StreamAddressCache cache(lookup.Bind());
  EXPECT_EQ(-1, cache.LeastAddressUseCount());
  EXPECT_EQ("10.0.0.1", Serve(cache, "three.example", 1935));
  EXPECT_EQ("10.0.0.2", Serve(cache, "three.example", 1935));
  EXPECT_EQ("10.0.0.3", Serve(cache, "three.example", 1935));
  // After three calls the counts are 1, 1, 1; the tie goes to the first address, which rises to 2,
  // so the least count stays 1.
  EXPECT_EQ("10.0.0.1", Serve(cache, "three.example", 1935));
  EXPECT_EQ(1, lookup.lookups);
  EXPECT_EQ(1, cache.LeastAddressUseCount());
  EXPECT_EQ("10.0.0.1", cache.last_address_text());
  EXPECT_EQ("three.example", cache.last_host());
}

TEST(StreamAddressCacheTest, AnotherHostOrPortResolvesAgain) {
  FakeLookup lookup;
  StreamAddressCache cache(lookup.Bind());
  Serve(cache, "three.example", 1935);
  Serve(cache, "three.example", 1936);
  EXPECT_EQ(2, lookup.lookups);
  EXPECT_EQ("10.0.1.1", Serve(cache, "one.example", 1936));
  EXPECT_EQ(3, lookup.lookups);
  // The single address of the new host has been used once; counts of the earlier host are gone.
  EXPECT_EQ(1, cache.LeastAddressUseCount());
}

TEST(StreamAddressCacheTest, FailuresAreReturnedAndNotCached) {
  FakeLookup lookup;
  StreamAddressCache cache(lookup.Bind());
  lookup.failure = EAI_NONAME;
  int rv = 0;
  Serve(cache, "three.example", 1935, &rv);
  EXPECT_EQ(EAI_NONAME, rv);
  EXPECT_EQ(-1, cache.LeastAddressUseCount());
  lookup.failure = 0;
  EXPECT_EQ("10.0.0.1", Serve(cache, "three.example", 1935));
  EXPECT_EQ(2, lookup.lookups);

  // The lookup succeeds here with an empty list, which must become kHostNotFound and leave the
  // last address as it was.
  Serve(cache, "v6only.example", 1935, &rv);
  EXPECT_EQ(kHostNotFound, rv);
  EXPECT_EQ("10.0.0.1", cache.last_address_text());
}

TEST(StreamAddressCacheTest, ResolvesLoopbackThroughTheSystem) {
  StreamAddressCache cache;
  EXPECT_EQ("127.0.0.1", Serve(cache, "127.0.0.1", 1935));
  int rv = 0;
  // The .invalid domain is reserved and never resolves; the exact error depends on the system, so
  // just non-zero is expected.
  Serve(cache, "no-such-host.invalid", 1935, &rv);
  EXPECT_NE(0, rv);
}

}  // namespace
}  // namespace obs_proxy
