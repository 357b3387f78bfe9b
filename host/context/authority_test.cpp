#include "host/context/authority.hpp"

#include <gtest/gtest.h>

namespace {

const context::CommandAuthority& authority() {
  static const auto a = context::CommandAuthority::resolve();
  return a;
}

// Who may call what: the boundaries between the four window families.
TEST(Authority, ChecksEachCommandAgainstTheCallerLabel) {
  struct Case {
    const char* label;
    const char* key;
    const char* window;
    bool allowed;
  } cases[] = {
      {"sticky snaps", "snap_to_edge", "sticky-l1", true},
      {"sticky fits height", "window_fit_height", "sticky-task-t1", true},
      {"main cannot snap", "snap_to_edge", "main", false},
      {"main cannot fit height", "window_fit_height", "main", false},
      {"task opens attachments", "plugin:opener|open_path", "task-abc", true},
      {"task cannot reveal", "plugin:opener|reveal_item_in_dir", "task-abc", false},
      {"main reveals", "plugin:opener|reveal_item_in_dir", "main", true},
      {"capture hides itself", "capture_hide", "capture", true},
      {"capture cannot show", "capture_show", "capture", false},
      {"capture resizes", "plugin:window|set_size", "capture", true},
      {"capture cannot move", "plugin:window|set_position", "capture", false},
      {"popup surface refused show_ready", "window_show_ready", "popup-surface", false},
      {"popup surface refused db", "plugin:nivora-db|select", "popup-surface", false},
      {"only main removes replicas", "plugin:nivora-db|remove_replica", "task-1", false},
      {"main removes replicas", "plugin:nivora-db|remove_replica", "main", true},
      {"only main uses http", "plugin:http|fetch", "timer", false},
      {"every window reads the db", "plugin:nivora-db|select", "compact", true},
      {"stickier prefix is not sticky-", "snap_to_edge", "stickyx", false},
      {"nobody reads the popup payload", "popup_surface_payload", "main", false},
      {"main lists secrets", "plugin:nivora-secrets|names", "main", true},
      {"task cannot read secrets", "plugin:nivora-secrets|get", "task-abc", false},
      {"sticky cannot write secrets", "plugin:nivora-secrets|set", "sticky-l1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = authority().check(c.key, c.window);
    EXPECT_EQ(r.ok(), c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(r.error(), std::string("Command ") + c.key + " not allowed by ACL");
    }
  }
}

TEST(Authority, UnknownCommandsAreNotFound) {
  auto r = authority().check("window_destroy_everything", "main");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Command window_destroy_everything not found");
}

// The opener's scope differs by family: mailto only from main.
TEST(Authority, OpenUrlScopeAdmitsMailtoOnlyForMain) {
  auto main_scope = authority().check("plugin:opener|open_url", "main");
  auto sticky_scope = authority().check("plugin:opener|open_url", "sticky-next");
  ASSERT_TRUE(main_scope.ok() && main_scope.value().has_value());
  ASSERT_TRUE(sticky_scope.ok() && sticky_scope.value().has_value());
  const auto* u4 = authority().scope(*main_scope.value());
  const auto* u2 = authority().scope(*sticky_scope.value());
  EXPECT_TRUE(context::scope_allows(*u4, "mailto:a@example.com", ""));
  EXPECT_FALSE(context::scope_allows(*u2, "mailto:a@example.com", ""));
  EXPECT_TRUE(context::scope_allows(*u2, "https://example.com/a/b", ""));
  EXPECT_FALSE(context::scope_allows(*u2, "file:///etc/passwd", ""));
}

TEST(Authority, EachScopedGrantGetsItsOwnScopeNumber) {
  auto a = authority().check("plugin:http|fetch", "main");
  auto b = authority().check("plugin:http|fetch_send", "main");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(a.value(), b.value());
  EXPECT_EQ(authority().scope(*a.value())->allow, authority().scope(*b.value())->allow);
}

TEST(Authority, PathScopeStaysInsideTheAttachmentsFolder) {
  const context::Scope p{context::Scope::Kind::path, {"$APPCONFIG/attachments/**"}};
  struct Case {
    const char* label;
    const char* path;
    bool allowed;
  } cases[] = {
      {"file below", "/cfg/attachments/t1/a.pdf", true},
      {"folder itself", "/cfg/attachments", false},
      {"climbs out", "/cfg/attachments/../secrets", false},
      {"sibling", "/cfg/attachments-old/a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(context::scope_allows(p, c.path, "/cfg"), c.allowed);
  }
}

}  // namespace
