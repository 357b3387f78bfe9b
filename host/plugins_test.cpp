#include "host/plugins.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

class RecordingOpener : public framework::Opener {
 public:
  std::vector<std::string> opened;
  bool fail = false;
  framework::Result<void, std::string> open_url(const std::string& url) override {
    if (fail) return framework::err(std::string("no handler for the link"));
    opened.push_back(url);
    return {};
  }
};

// Only web and mail links reach the system; everything else is refused
// before the opener sees it.
TEST(Plugins, OpenerOpensOnlyWebAndMailLinks) {
  struct Case {
    const char* label;
    std::string command;
    nlohmann::json args;
    bool ok;
    nlohmann::json answer;
  } cases[] = {
      {"an https link", "open_url", {{"url", "https://www.nivora.example/"}}, true, nullptr},
      {"a mail link", "open_url", {{"url", "mailto:help@nivora.example"}}, true, nullptr},
      {"a file",
       "open_url",
       {{"url", "file:///etc/passwd"}},
       false,
       {{"code", "invalidArgument"}, {"message", "only https, http and mailto links open"}}},
      {"another program's scheme",
       "open_url",
       {{"url", "steam://run/1"}},
       false,
       {{"code", "invalidArgument"}, {"message", "only https, http and mailto links open"}}},
      {"text that is no URL",
       "open_url",
       {{"url", "nivora.example"}},
       false,
       {{"code", "invalidArgument"}, {"message", "only https, http and mailto links open"}}},
      {"a URL that is no text",
       "open_url",
       {{"url", 7}},
       false,
       "invalid args `url` for command `open_url`: expected a string"},
      {"another command",
       "open_path",
       {{"path", "/tmp"}},
       false,
       "Command plugin:opener|open_path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingOpener opener;
    const auto [ok, answer] = plugins::answer_opener(opener, c.command, c.args);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(opener.opened.size(), c.ok ? 1u : 0u);
  }
}

TEST(Plugins, OpenerReportsASystemThatCannotOpenTheLink) {
  RecordingOpener opener;
  opener.fail = true;
  const auto [ok, answer] =
      plugins::answer_opener(opener, "open_url", {{"url", "https://www.nivora.example/"}});
  EXPECT_FALSE(ok);
  EXPECT_EQ(answer, (nlohmann::json{{"code", "internal"}, {"message", "no handler for the link"}}));
}

}  // namespace
