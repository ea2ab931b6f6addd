/*
 * Checks the route table parser on small tables built in memory, with a map in place of the
 * system's interfaces, so the results do not depend on the machine running it. Route writes one
 * table line, the cases join such lines under kHeader, and one loop compares the addresses found,
 * order and repeats included.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/local_addresses.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The parser drops its first line unread, so a table without this header would lose its first
// route.
constexpr char kHeader[] = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";

std::string Route(const std::string& interface, const char* destination, const char* flags, const char* mask) {
  return interface + "\t" + destination + "\t0101A8C0\t" + flags + "\t0\t0\t100\t" + mask + "\t0\t0\t0\n";
}

TEST(LocalAddressesTest, DefaultRoutesInTableOrder) {
  const std::map<std::string, std::string> addresses = {
      {"eth0", "192.168.1.20"}, {"wlan0", "10.0.0.7"}, {"tun0", ""}};
  auto address_of = [&](const std::string& interface) {
    // An unknown interface and one listed without an address, such as tun0, both give an empty
    // string, which the parser leaves out.
    auto found = addresses.find(interface);
    return found == addresses.end() ? std::string() : found->second;
  };
  const struct Case {
    const char* what;
    std::string table;
    std::vector<std::string> expected;
  } cases[] = {
      {"Ethernet and Wi-Fi", kHeader + Route("wlan0", "00000000", "0003", "00000000") +
                                 Route("eth0", "0001A8C0", "0001", "00FFFFFF") +
                                 Route("eth0", "00000000", "0003", "00000000"),
       {"10.0.0.7", "192.168.1.20"}},
      {"one interface twice", kHeader + Route("eth0", "00000000", "0003", "00000000") +
                                  Route("eth0", "00000000", "0003", "00000000"),
       {"192.168.1.20", "192.168.1.20"}},
      {"no default route", kHeader + Route("eth0", "0001A8C0", "0001", "00FFFFFF"), {}},
      {"a route that is down", kHeader + Route("eth0", "00000000", "0002", "00000000"), {}},
      {"an interface without IPv4", kHeader + Route("tun0", "00000000", "0001", "00000000"), {}},
      {"a broken line", kHeader + std::string("eth0\t00000000\n"), {}},
      {"nothing at all", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseDefaultRouteAddresses(c.table, address_of), c.expected) << c.what;
}

}  // namespace
