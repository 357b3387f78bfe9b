// Which hosts plain-text HTTP may reach: this machine and private networks.
#pragma once

#include <string_view>

namespace http {

/// `host` as a URL parser writes it (lower case, IPv6 in brackets): true for
/// localhost names, ".local" names, loopback, private and link-local
/// addresses (IPv4, IPv4 mapped into IPv6, unique-local and link-local IPv6).
bool is_local_host(std::string_view host);

}  // namespace http
