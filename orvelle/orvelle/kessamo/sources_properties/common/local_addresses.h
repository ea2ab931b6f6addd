// The local IPv4 addresses a phone on the same network can reach: those of
// the interfaces that carry a default route, in the order of the route
// table. An address shows twice when two default routes use it.
#pragma once

#include <functional>
#include <string>
#include <vector>

// |route_table| is the text of the kernel's IPv4 route table (the format of
// /proc/net/route); |address_of| gives an interface's IPv4 address, empty
// when it has none (such routes are left out).
std::vector<std::string> ParseDefaultRouteAddresses(
    const std::string& route_table, const std::function<std::string(const std::string& interface)>& address_of);

// Reads the route table (the file in ORVELLE_ROUTE_FILE, by default
// /proc/net/route) and the interfaces' addresses; empty when the table
// cannot be read.
std::vector<std::string> GetDefaultRouteAddresses();
