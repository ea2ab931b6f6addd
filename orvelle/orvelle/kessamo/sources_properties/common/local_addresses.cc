/*
 * Finds the machine's default-route addresses in two stages. GetDefaultRouteAddresses reads the
 * whole route table as text and hands it to ParseDefaultRouteAddresses, which picks the routes and
 * asks a callback for the address of each one's interface. The parser makes no system calls
 * itself, so it can be run on made-up tables; InterfaceAddress is the callback that asks the
 * system.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr char kRouteFile[] = "/proc/net/route";
constexpr unsigned kRouteUp = 0x1;

std::string InterfaceAddress(const std::string& interface) {
  ifaddrs* addresses = nullptr;
  if (getifaddrs(&addresses) != 0)
    return std::string();
  std::string found;
  for (ifaddrs* entry = addresses; entry && found.empty(); entry = entry->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come before the
    // family is read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || interface != entry->ifa_name)
      continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)))
      found = text;
  }
  freeifaddrs(addresses);
  return found;
}

}  // namespace

std::vector<std::string> ParseDefaultRouteAddresses(
    const std::string& route_table, const std::function<std::string(const std::string& interface)>& address_of) {
  std::vector<std::string> addresses;
  std::istringstream lines(route_table);
  std::string line;
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string interface, destination, gateway, flags, references, use, metric, mask;
    if (!(fields >> interface >> destination >> gateway >> flags >> references >> use >> metric >> mask))
      continue;
    // Flags are hexadecimal bits: "0003" & 1 is 1 and stays, "0002" & 1 is 0 and is skipped.
    if (destination != "00000000" || mask != "00000000" || !(std::strtoul(flags.c_str(), nullptr, 16) & kRouteUp))
      continue;
    std::string address = address_of(interface);
    if (!address.empty())
      addresses.push_back(std::move(address));
  }
  return addresses;
}

std::vector<std::string> GetDefaultRouteAddresses() {
  const char* file = std::getenv("ORVELLE_ROUTE_FILE");
  // An empty variable counts as unset.
  std::ifstream table(file && *file ? file : kRouteFile);
  if (!table)
    return {};
  std::ostringstream text;
  text << table.rdbuf();
  return ParseDefaultRouteAddresses(text.str(), &InterfaceAddress);
}
