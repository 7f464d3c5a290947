#pragma once

#include <string>

namespace server_test {

// Writes a fresh self-signed certificate for IP 127.0.0.1 and its private key as PEM files.
void write_self_signed_certificate(const std::string& cert_path, const std::string& key_path);

} // namespace server_test
