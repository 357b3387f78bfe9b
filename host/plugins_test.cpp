#include "host/plugins.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Plugins, SplitsPluginKeysAtTheFirstBar) {
  struct Case {
    const char* label;
    const char* key;
    std::optional<std::pair<std::string, std::string>> parts;
  } cases[] = {
      {"db batch", "plugin:nivora-db|batch",
       std::pair<std::string, std::string>{"nivora-db", "batch"}},
      {"host command", "window_open", std::nullopt},
      {"no command", "plugin:nivora-db|", std::nullopt},
      {"no plugin", "plugin:|batch", std::nullopt},
      {"no bar", "plugin:nivora-db", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto key = plugins::split_key(c.key);
    ASSERT_EQ(key.has_value(), c.parts.has_value());
    if (key) {
      EXPECT_EQ(key->plugin, c.parts->first);
      EXPECT_EQ(key->command, c.parts->second);
    }
  }
}

}  // namespace
