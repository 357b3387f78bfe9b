// The public config the app reads from any server it lists.
#include <gtest/gtest.h>

#include <regex>

#include "server/test_server_for_tests.hpp"

namespace server::testing {
namespace {

TEST(FactsRoutes, PublicConfigAnswersInEveryModeWithoutCredentials) {
  // The app accepts a release version with an optional suffix and a whole schema number.
  const std::regex version(R"(^\d+\.\d+\.\d+(?:[-+][0-9a-z.-]+)?$)", std::regex::icase);
  for (const auto mode : {AuthMode::accounts, AuthMode::public_, AuthMode::api_key}) {
    SCOPED_TRACE(auth_mode_name(mode));
    EmbeddedServer server({}, mode);
    const auto config = request("GET", server.url() + "/api/auth/config", "", "");
    ASSERT_EQ(config.status, 200);
    const auto body = config.json();
    ASSERT_TRUE(body["version"].is_string());
    EXPECT_TRUE(std::regex_match(body["version"].get<std::string>(), version));
    ASSERT_TRUE(body["schema"].is_number_integer());
    EXPECT_GE(body["schema"].get<int>(), 0);
    // One server, one story: the config and the health check agree.
    const auto health = request("GET", server.url() + "/health").json();
    EXPECT_EQ(body["version"], health["version"]);
    EXPECT_EQ(body["schema"], health["schema"]);
  }
}

}  // namespace
}  // namespace server::testing
