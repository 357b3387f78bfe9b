#include "host/http/local_host.hpp"

#include <gtest/gtest.h>

namespace http {
namespace {

// Hosts as a URL parser writes them; the private ranges' edges.
TEST(LocalHost, PrivateAndLoopbackOnly) {
  struct Case {
    const char* host;
    bool local;
  } cases[] = {
      {"localhost", true},          {"api.localhost", true},
      {"printer.local", true},      {"[::1]", true},
      {"127.0.0.1", true},          {"10.1.2.3", true},
      {"172.16.0.1", true},         {"172.31.0.5", true},
      {"192.168.1.20", true},       {"169.254.9.9", true},
      {"[fd00::1]", true},          {"[fe80::1]", true},
      {"[febf::1]", true},          {"[::ffff:7f00:1]", true},
      {"[::ffff:c0a8:114]", true},  {"172.32.0.1", false},
      {"172.15.0.1", false},        {"example.com", false},
      {"localhost.example", false}, {"[fec0::1]", false},
      {"[fc0::1]", false},          {"[::ffff:808:808]", false},
      {"8.8.8.8", false},           {"127.0.0", false},
      {"127.0.0.1.5", false},       {"", false},
  };
  for (const auto& c : cases) {
    // Names the host in a failure, since the loop goes on after a mismatch.
    SCOPED_TRACE(c.host);
    EXPECT_EQ(is_local_host(c.host), c.local);
  }
}

}  // namespace
}  // namespace http
