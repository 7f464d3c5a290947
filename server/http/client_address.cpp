#include "server/http/client_address.h"

#include <cstring>
#include <string_view>

namespace server {

ClientAddress client_address(const boost::asio::ip::address& address) {
    ClientAddress key;
    key.loopback = address.is_loopback();
    if (address.is_v4()) {
        const auto v4 = address.to_v4().to_bytes();
        key.bytes[10] = 0xff;
        key.bytes[11] = 0xff;
        std::memcpy(key.bytes.data() + 12, v4.data(), v4.size());
        return key;
    }
    const auto v6 = address.to_v6();
    if (v6.is_v4_mapped()) {
        return client_address(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6));
    }
    key.bytes = v6.to_bytes();
    if (!key.loopback) {
        std::memset(key.bytes.data() + 8, 0, 8); // the /64 network
    }
    return key;
}

std::string describe(const ClientAddress& address) {
    const boost::asio::ip::address_v6 v6(address.bytes);
    if (v6.is_v4_mapped()) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    }
    return address.loopback ? v6.to_string() : v6.to_string() + "/64";
}

std::size_t ClientAddressHash::operator()(const ClientAddress& a) const noexcept {
    const std::string_view bytes(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size());
    return std::hash<std::string_view>{}(bytes);
}

} // namespace server
