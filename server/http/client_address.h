#pragma once

// A client's address as the limits count it: IPv4 addresses one by one, IPv6 by /64 network,
// since one subscriber is usually handed a whole /64.

#include <boost/asio/ip/address.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace server {

struct ClientAddress {
    std::array<std::uint8_t, 16> bytes{}; // IPv6 form; IPv4 as ::ffff:a.b.c.d
    bool loopback = false;

    bool operator==(const ClientAddress&) const = default;
};

ClientAddress client_address(const boost::asio::ip::address& address);
// For the log: "203.0.113.7", or an IPv6 client's /64 as "2001:db8:1:2::/64".
std::string describe(const ClientAddress& address);

struct ClientAddressHash {
    std::size_t operator()(const ClientAddress& a) const noexcept;
};

} // namespace server
