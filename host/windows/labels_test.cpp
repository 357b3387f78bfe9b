/*
 * Pins the mapping from a role and an id to a window label and a start URL, and the way back from
 * label to role. Exact strings are compared because saved window frames are looked up by label: a
 * changed spelling or hash would lose them. The tables concentrate on ids that could break a label
 * or query, or collide with another role's label.
 */
#include "host/windows/labels.hpp"

#include <gtest/gtest.h>

namespace {

using windows::Role;
namespace labels = windows::labels;

// The length limit is met from both sides, with 64 bytes kept and 65 hashed. The accented letter
// is two bytes outside the plain set, so it is hashed as well.
TEST(Labels, KeyIsTheIdOnlyForShortPlainIds) {
  const std::string max64(64, 'a');
  struct Case {
    const char* label;
    std::string id;
    bool plain;
  } cases[] = {
      {"letters digits _ -", "Ab_9-z", true},
      {"64 bytes", max64, true},
      {"65 bytes", max64 + "a", false},
      {"dot", "a.b", false},
      {"blank", "a b", false},
      {"non-ascii", "caf\xC3\xA9", false},
      {"empty", "", false},
      {"ampersand hash slash percent", "a&b#c/d%", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string key = labels::key_of(c.id);
    if (c.plain) {
      EXPECT_EQ(key, c.id);
    } else {
      // "h" plus 16 hex digits make 17 characters. ASSERT stops here on a wrong size, before
      // key[0] is read.
      ASSERT_EQ(key.size(), 17u);
      EXPECT_EQ(key[0], 'h');
      EXPECT_EQ(key.find_first_not_of("0123456789abcdef", 1), std::string::npos);
    }
  }
  // Replacing odd characters with a filler would merge these two ids; hashing keeps their windows
  // apart.
  EXPECT_NE(labels::key_of("a.b"), labels::key_of("a,b"));
  // The FIPS 180-4 vector for "abc" starts ba7816bf 8f01cfea.
  const auto d = labels::sha256("abc");
  // The first and last bytes show that the digest has the right order and fills all 32 places.
  EXPECT_EQ(d[0], 0xba);
  EXPECT_EQ(d[31], 0xad);
  EXPECT_EQ(labels::key_of("a.b"), "h2e7336dc8eba87ef");
}

// Single-instance roles drop an id even when one is given, while a keyed role without a usable id
// yields no label rather than a bare prefix.
TEST(Labels, LabelFollowsRoleAndId) {
  struct Case {
    const char* label;
    Role role;
    std::optional<std::string> id;
    std::optional<std::string> expected;
  } cases[] = {
      {"main ignores its id", Role::main, "x", "main"},
      {"stickyNext ignores its id", Role::stickyNext, "x", "sticky-next"},
      {"compact", Role::compact, std::nullopt, "compact"},
      {"timer", Role::timer, std::nullopt, "timer"},
      {"capture", Role::capture, std::nullopt, "capture"},
      {"sticky list", Role::sticky, "l1", "sticky-l1"},
      {"sticky task", Role::stickyTask, "t1", "sticky-task-t1"},
      {"sticky smart", Role::stickySmart, "s1", "sticky-smart-s1"},
      {"task", Role::task, "t1", "task-t1"},
      {"task without id", Role::task, std::nullopt, std::nullopt},
      {"task with empty id", Role::task, "", std::nullopt},
      {"sticky without id", Role::sticky, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(labels::label_of(c.role, c.id), c.expected);
  }
}

// A list id must never spell another sticky role's label.
TEST(Labels, StickyListIdsThatShadowOtherRolesAreHashed) {
  for (const char* id : {"next", "task-t1", "smart-s1"}) {
    SCOPED_TRACE(id);
    const auto label = labels::label_of(Role::sticky, std::string(id));
    ASSERT_TRUE(label);
    // "sticky-" is 7 characters and the hashed key 17, so index 7 is where the key's "h" must
    // stand.
    EXPECT_EQ(label->size(), 7u + 17u);
    EXPECT_EQ(label->at(7), 'h');
    EXPECT_NE(*label, labels::label_of(Role::stickyNext, std::nullopt));
    // The round trip matters because scene_of learns a window's role from its label alone.
    EXPECT_EQ(labels::role_of(*label), Role::sticky);
  }
  EXPECT_EQ(labels::label_of(Role::sticky, std::string("next")), "sticky-hc6c1c9a9c8543f1e");
  // Only the exact id "next" is reserved; a longer id that merely starts with it stays readable.
  EXPECT_EQ(labels::label_of(Role::sticky, std::string("nextish")), "sticky-nextish");
}

// Left raw, the "&" in "a&win=main#x%" would start a second win parameter and the "#" would cut
// off the rest of the query as a fragment. The accented letter must be encoded byte by byte as
// UTF-8, giving %C3%A9.
TEST(Labels, UrlCarriesTheWholeIdPercentEncoded) {
  struct Case {
    const char* label;
    Role role;
    std::optional<std::string> id;
    const char* url;
  } cases[] = {
      {"single", Role::stickyNext, std::nullopt, "index.html?win=stickyNext"},
      {"list", Role::sticky, "l-1", "index.html?win=sticky&list=l-1"},
      {"task", Role::task, "a b/\xC3\xA9", "index.html?win=task&id=a%20b%2F%C3%A9"},
      {"query breakers", Role::stickyTask, "a&win=main#x%",
       "index.html?win=stickyTask&id=a%26win%3Dmain%23x%25"},
      {"unreserved kept", Role::stickySmart, "a.b_c~d-e",
       "index.html?win=stickySmart&id=a.b_c~d-e"},
      {"absent id", Role::task, std::nullopt, "index.html?win=task&id="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(labels::url_of(c.role, c.id), c.url);
  }
}

// Matching is case-sensitive and looks at the prefix alone, so a bare "sticky-" or "task-" still
// has a role although label_of yields no such label.
TEST(Labels, RoleOfLabelFirstMatchWins) {
  struct Case {
    const char* label;
    std::optional<Role> role;
  } cases[] = {
      {"main", Role::main},
      {"timer", Role::timer},
      {"compact", Role::compact},
      {"capture", Role::capture},
      {"sticky-next", Role::stickyNext},
      {"sticky-nextx", Role::sticky},
      {"sticky-task-", Role::stickyTask},
      {"sticky-smart-a", Role::stickySmart},
      {"sticky-", Role::sticky},
      {"task-", Role::task},
      {"Main", std::nullopt},
      {"popup-surface", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(labels::role_of(c.label), c.role);
  }
}

}  // namespace

// Sticky kinds share one cascade group, and each other role steps aside only for its own kind.
TEST(Labels, StickyKindsCascadeTogetherOtherRolesOnlyWithThemselves) {
  struct Case {
    Role a, b;
    bool together;
  };
  const Case cases[] = {
      {Role::sticky, Role::sticky, true},          {Role::sticky, Role::stickyTask, true},
      {Role::stickyNext, Role::stickySmart, true}, {Role::task, Role::task, true},
      {Role::task, Role::sticky, false},           {Role::compact, Role::stickyNext, false},
      {Role::timer, Role::capture, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(windows::role_name(c.a)) + "/" + std::string(windows::role_name(c.b)));
    EXPECT_EQ(windows::cascades_with(c.a, c.b), c.together);
    // Swapping the arguments must not change the answer.
    EXPECT_EQ(windows::cascades_with(c.b, c.a), c.together);
  }
}
