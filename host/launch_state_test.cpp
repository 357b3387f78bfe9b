/*
 * Checks how command-line arguments become a launch state, which links are taken or refused, and
 * which build identity an identifier maps to. The table test sends each case through parsed and
 * compares the result with a plain start patched by the few members that case should change.
 * Further tests cover the dev identity with its own scheme and the choice to start hidden.
 */
#include "host/launch_state.hpp"

#include <gtest/gtest.h>

namespace {

using host::LaunchIdentity;
using nlohmann::json;

json parsed(std::vector<std::string> args, LaunchIdentity identity = LaunchIdentity::release) {
  args.insert(args.begin(), "/usr/bin/nivora");
  // Converting to plain json sorts the members by key, so comparisons through this helper ignore
  // member order.
  return json(host::launch::to_json(host::launch::parse(args, identity, "ltr")));
}

TEST(LaunchParse, FlagsLinksAndRefusals) {
  // The prefix is 9 bytes, so the tail is 2039 and the whole link exactly 2048; one more byte tips
  // the later case into refusal.
  const std::string long_tail(2048 - std::string("nivora://").size(), 'a');
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* expect;  // the members that differ from a plain start
  } cases[] = {
      {"timer then capture", {"--timer", "--capture"}, R"({"opener":"capture"})"},
      {"capture then timer", {"--capture", "--timer"}, R"({"opener":"timer"})"},
      {"hidden twice", {"--hidden", "--hidden"}, R"({"hidden":true})"},
      {"other case and one hyphen", {"--Hidden", "-hidden", "--QUIT", "word"}, "{}"},
      {"a link alone", {"nivora://lists/l1"}, R"({"url":"nivora://lists/l1"})"},
      {"upper-case scheme is no candidate", {"NIVORA://lists/l1"}, "{}"},
      {"the bare prefix", {"nivora:/"}, "{}"},
      {"2048 bytes", {"nivora://" + long_tail}, nullptr},
      {"2049 bytes", {"nivora://" + long_tail + "a"}, R"({"linkRejected":true})"},
      {"a tab", {"nivora://lists/\tl1"}, R"({"linkRejected":true})"},
      {"a DEL", {"nivora://lists/\x7fl1"}, R"({"linkRejected":true})"},
      {"U+0085", {"nivora://lists/\xc2\x85l1"}, R"({"linkRejected":true})"},
      {"not UTF-8", {"nivora://lists/\xff"}, R"({"linkRejected":true})"},
      {"first link wins",
       {"nivora://lists/a", "nivora://bad\x01"},
       R"({"url":"nivora://lists/a"})"},
      {"refused then valid",
       {"nivora://x\x01", "nivora://lists/b"},
       R"({"url":"nivora://lists/b","linkRejected":true})"},
      {"safe mode", {"--safe-mode"}, R"({"safeMode":true})"},
      {"quit", {"--quit"}, R"({"quit":true})"},
  };
  const std::string plain_text =
      R"({"identity":"release","scheme":"nivora","hidden":false,"opener":null,"quit":false,"safeMode":false,"url":null,"linkRejected":false,"osLayoutDir":"ltr"})";
  const json plain = json::parse(plain_text);
  for (const auto& c : cases) {
    json want = plain;
    if (c.expect) {
      want.merge_patch(json::parse(c.expect));
    } else {
      // A null expectation marks a case whose link is too long to spell out: it must come back
      // whole as the url.
      want["url"] = c.args[0];
    }
    EXPECT_EQ(parsed(c.args), want) << c.name;
  }
  // Here the dumped text itself is compared, which also pins the member order that the json
  // comparisons above cannot see.
  EXPECT_EQ(
      host::launch::to_json(host::launch::parse({"nivora"}, LaunchIdentity::release, "ltr")).dump(),
      plain_text);
}

TEST(LaunchParse, DevBuildsHaveTheirOwnScheme) {
  EXPECT_EQ(host::launch::identity_of("app.nivora.dev"), LaunchIdentity::dev);
  EXPECT_EQ(host::launch::identity_of(".dev"), LaunchIdentity::dev);
  EXPECT_EQ(host::launch::identity_of("dev"), LaunchIdentity::release);
  EXPECT_EQ(host::launch::identity_of("app.nivora"), LaunchIdentity::release);
  // The release link comes first, yet the dev one is taken and nothing is marked refused: a link
  // of the other scheme is passed over, not rejected.
  const json dev = parsed({"nivora://lists/a", "nivora-dev://lists/b"}, LaunchIdentity::dev);
  EXPECT_EQ(dev["scheme"], "nivora-dev");
  EXPECT_EQ(dev["identity"], "dev");
  EXPECT_EQ(dev["url"], "nivora-dev://lists/b");
  EXPECT_EQ(dev["linkRejected"], false);
}

TEST(LaunchParse, HiddenStartsFollowFlagsLinksAndRefusals) {
  // No program path is put in front here, unlike in parsed. A lone refused link expects a hidden
  // start; --quit alone does not.
  EXPECT_TRUE(host::launch_state_of(host::parse_launch_args({"nivora://x\x01"})).start_hidden);
  EXPECT_FALSE(host::launch_state_of(host::parse_launch_args({"--quit"})).start_hidden);
}

}  // namespace
