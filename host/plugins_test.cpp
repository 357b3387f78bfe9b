/*
 * Checks how a plugin call's key is split into plugin and command, and which links the opener
 * plugin hands to the system. The opener cases call answer_opener with a recording opener, so they
 * can check both the answer and whether a URL got through. Its checks run in a fixed order
 * (command, argument, scheme, window scope, mail keys), and the first that fails decides the
 * answer. Some tests therefore pass a wide scope to reach the other checks, while the last takes
 * its scopes from the command authority.
 */
#include "host/plugins.hpp"

#include "host/nav.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Plugins, SplitsPluginKeysAtTheFirstBar) {
  // With the prefix removed, "nivora-db|" has its bar at 9 and a size of 10, so no command follows
  // it, and "|batch" has its bar at 0; both give none. "window_open" already fails at the prefix.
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
    // Must stop here on a mismatch, because the block below reads `c.parts` whenever `key` is set.
    ASSERT_EQ(key.has_value(), c.parts.has_value());
    if (key) {
      EXPECT_EQ(key->plugin, c.parts->first);
      EXPECT_EQ(key->command, c.parts->second);
    }
  }
}

// With `fail` set it returns before recording, so `opened` holds just the links it accepted.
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

const context::Scope kEveryLink{context::Scope::Kind::url, {"*"}};

// Only web and mail links reach the system; everything else is refused
// before the opener sees it.
TEST(Plugins, OpenerOpensOnlyWebAndMailLinks) {
  // "nivora.example" has no scheme and gets the same answer as a scheme that is not allowed.
  // "open_path" is refused here because the opener plugin's handler takes that command before it
  // calls answer_opener.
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
    const auto [ok, answer] = plugins::answer_opener(opener, &kEveryLink, c.command, c.args);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(opener.opened.size(), c.ok ? 1u : 0u);
  }
}

TEST(Plugins, OpenerReportsASystemThatCannotOpenTheLink) {
  RecordingOpener opener;
  opener.fail = true;
  const auto [ok, answer] = plugins::answer_opener(opener, &kEveryLink, "open_url",
                                                   {{"url", "https://www.nivora.example/"}});
  EXPECT_FALSE(ok);
  EXPECT_EQ(answer, (nlohmann::json{{"code", "internal"}, {"message", "no handler for the link"}}));
}

// The window's grant decides: only the main window may open mail links, and
// no window a mail link that attaches a file or adds recipients.
TEST(Plugins, OpenerHonoursTheCallersScopeAndMailKeys) {
  const auto authority = context::CommandAuthority::resolve();
  // A refused command and one allowed without a scope number both become null, which answer_opener
  // treats as no grant.
  const auto scope_of = [&](const char* label) -> const context::Scope* {
    const auto granted = authority.check("plugin:opener|open_url", label);
    return granted && granted.value() ? authority.scope(*granted.value()) : nullptr;
  };
  const nlohmann::json outside = {{"code", "outside_scope"},
                                  {"message", "open_url: the link is outside this window's scope"}};
  const nlohmann::json mail_keys = {{"code", "invalidArgument"},
                                    {"message", nav::kMailKeysRefused}};
  // The scope is checked before the mail keys, so a sticky window's plain mail link is refused as
  // outside. Keys are compared decoded and without regard to case: "%41ttachment" reads
  // "Attachment" and is refused, while "BODY" passes. The cut-off "%4" fails in parsing, before
  // either check.
  struct Case {
    const char* label;
    const context::Scope* scope;
    const char* url;
    nlohmann::json refusal;  // null: opened
  } cases[] = {
      {"main, a mail link with subject and body", scope_of("main"),
       "mailto:help@nivora.example?subject=Crash%20report&BODY=x", nullptr},
      {"main, a web link", scope_of("main"), "https://www.nivora.example/", nullptr},
      {"main, an attachment", scope_of("main"), "mailto:a@nivora.example?attach=/etc/passwd",
       mail_keys},
      {"main, an encoded attachment", scope_of("main"),
       "mailto:a@nivora.example?subject=a&%41ttachment=~/.ssh/id_rsa", mail_keys},
      {"main, another recipient", scope_of("main"), "mailto:a@nivora.example?cc=b@nivora.example",
       mail_keys},
      {"main, a broken escape is no URL",
       scope_of("main"),
       "mailto:a@nivora.example?%4",
       {{"code", "invalidArgument"}, {"message", "only https, http and mailto links open"}}},
      {"sticky, a web link", scope_of("sticky-l1"), "https://www.nivora.example/", nullptr},
      {"sticky, a mail link", scope_of("sticky-l1"), "mailto:a@nivora.example", outside},
      {"task, a mail link", scope_of("task-t1"), "mailto:a@nivora.example", outside},
      {"compact, a mail link", scope_of("compact"), "mailto:a@nivora.example", outside},
      {"no scope", nullptr, "https://www.nivora.example/", outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingOpener opener;
    const auto [ok, answer] = plugins::answer_opener(opener, c.scope, "open_url", {{"url", c.url}});
    EXPECT_EQ(ok, c.refusal.is_null());
    // Null serves for both outcomes: it marks a row that opens, and it is also the value a success
    // answers.
    EXPECT_EQ(answer, c.refusal);
    EXPECT_EQ(opener.opened.size(), c.refusal.is_null() ? 1u : 0u);
  }
}

}  // namespace
