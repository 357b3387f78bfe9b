// The commands over the fake credential store: name checks, argument shapes, prefix
// removal, sorted listing, and backend failures passed on as error values.
#include "plugins/nivora-secrets/commands.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/nivora-secrets/fake_backend.hpp"

namespace nivora_secrets {
namespace {

using nlohmann::json;
using Op = FakeBackend::Op;

// Serves both as the injected failure and as the expected answer, so a test can show that the
// store's error arrives unchanged.
SecretError unavailable() {
  return SecretError::make(SecretCode::unavailable, "credential store write: no bus");
}

// Flattens the three outcomes of dispatch into one JSON value: a fixed text for an unknown
// command, the result on success, or the error as an object with code and message. Tests can then
// compare whole answers with one check.
json run(SecretBackend& backend, std::string_view command, const json& args) {
  auto reply = dispatch(backend, command, args);
  if (!reply) return "not a command";
  if (*reply) return reply->value();
  return to_json(reply->error());
}

// Keeps the order of entries() and does not sort. The expectations below are written in the order
// the names were stored, such as p.c before p.b.
std::vector<std::string> stored_names(const FakeBackend& backend) {
  std::vector<std::string> out;
  for (const auto& [name, value] : backend.entries()) out.push_back(name);
  return out;
}

// The web UI checks names with the same expression; these rows sit on its edges: the
// ASCII-only head, empty dot segments, JavaScript's wider whitespace, control characters
// (a NUL cut the name short in the keyring, so "source.a\0evil" overwrote "source.a"),
// and bytes that are not UTF-8 (which a regular expression never sees).
TEST(SecretsCommands, ChecksNamesLikeTheWebUi) {
  struct Case {
    const char* label;
    // A std::string, not a char pointer, so a row can hold a NUL. That row gives its length, 13:
    // eight bytes for "source.a", one NUL and four for "evil".
    std::string name;
    bool valid;
  };
  // The rows come in pairs of ideas: what is refused in the head may be fine in a later segment,
  // as with non-ASCII letters, while spaces and control characters are refused in both. The last
  // four rows are not well-formed UTF-8. They still reach the name check, because the JSON library
  // stores string bytes as given and validates them only when writing text out.
  const Case cases[] = {
      {"one letter", "a", true},
      {"token name of a source", "source.online.tokens", true},
      {"encoded dot in a segment", "source.a%2Eb.tokens", true},
      {"head with digits, _ and -", "A_b-9", true},
      {"non-ASCII in a segment", "x.\xC3\xBC", true},
      {"astral character in a segment", "x.\xF0\x9F\x98\x80", true},
      {"empty", "", false},
      {"digit first", "1abc", false},
      {"underscore first", "_a", false},
      {"dot first", ".a", false},
      {"trailing dot", "a.", false},
      {"empty middle segment", "a..b", false},
      {"symbol in the head", "ab$", false},
      {"non-ASCII in the head", "a\xC3\xA9", false},
      {"space in the head", "a b", false},
      {"space in a segment", "a.b c", false},
      {"tab in a segment", "a.b\tc", false},
      {"no-break space", "a.\xC2\xA0", false},
      {"em space", "a.\xE2\x80\x83", false},
      {"byte order mark", "a.\xEF\xBB\xBF", false},
      {"line separator", "a.\xE2\x80\xA8", false},
      {"control character that is not space", "x.\x01", false},
      {"NUL in a segment", std::string("source.a\0evil", 13), false},
      {"delete", "a.\x7F", false},
      {"C1 control", "a.\xC2\x85", false},
      {"invalid byte", "a.\xFF", false},
      {"overlong NUL", "a.\xC0\x80", false},
      {"encoded surrogate", "a.\xED\xA0\x80", false},
      {"cut sequence", "a.\xE2\x80", false},
  };
  // Guards against rows being lost; adding rows keeps it true.
  ASSERT_GE(std::size(cases), 29u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new store for each row, so its contents can come only from this row's set.
    FakeBackend backend;
    json answer = run(backend, "set", {{"name", c.name}, {"value", "v"}});
    if (c.valid) {
      EXPECT_EQ(answer, json());
      // Compares the stored name byte for byte, so "%2E" must stay encoded and not turn into a
      // dot.
      EXPECT_EQ(stored_names(backend), std::vector<std::string>{c.name});
    } else {
      EXPECT_EQ(answer, json({{"code", "invalid_argument"}, {"message", "invalid secret name"}}));
      EXPECT_TRUE(backend.entries().empty());
      // get and remove have to run the check themselves. Without it get would answer null and
      // remove would succeed, as nothing is stored under the name.
      EXPECT_EQ(run(backend, "get", {{"name", c.name}})["message"], "invalid secret name");
      EXPECT_EQ(run(backend, "remove", {{"name", c.name}})["message"], "invalid secret name");
    }
  }
}

// Malformed calls are refused before the store is touched, and the refusal never
// repeats what was sent: the value may be the secret.
TEST(SecretsCommands, RefusesMalformedArgumentsWithoutEchoingThem) {
  struct Case {
    const char* label;
    const char* command;
    json args;
  };
  // "hunter2" and 1234567 are markers: they stand where a caller could have put a secret, and the
  // loop searches the refusal's message for both.
  const Case cases[] = {
      {"set without a value", "set", {{"name", "a"}}},
      {"set with a number value", "set", {{"name", "a"}, {"value", 1234567}}},
      {"set with a null value", "set", {{"name", "a"}, {"value", nullptr}}},
      {"set with an invalid name", "set", {{"name", "hunter2 x"}, {"value", "hunter2"}}},
      {"get without a name", "get", json::object()},
      {"get with a number name", "get", {{"name", 1234567}}},
      {"arguments as an array", "get", json::array({"hunter2"})},
      {"remove_all without a prefix", "remove_all", json::object()},
      {"remove_all with a null prefix", "remove_all", {{"prefix", nullptr}}},
      {"names with a number prefix", "names", {{"prefix", 1234567}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeBackend backend;
    // The entry "a" is there to be damaged: a malformed set must not replace it, and a remove_all
    // with a missing or null prefix must not be taken as "", which would remove it.
    ASSERT_TRUE(backend.set("a", "kept").ok());
    json answer = run(backend, c.command, c.args);
    // ASSERT stops here if the call was accepted, before the code below reads fields that only an
    // error object has.
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["code"], "invalid_argument");
    const std::string message = answer["message"];
    EXPECT_EQ(message.find("hunter2"), std::string::npos);
    EXPECT_EQ(message.find("1234567"), std::string::npos);
    EXPECT_EQ(stored_names(backend), std::vector<std::string>{"a"});
  }
}

TEST(SecretsCommands, StoresReadsReplacesAndRemovesAValue) {
  FakeBackend backend;
  EXPECT_EQ(run(backend, "get", {{"name", "source.online.tokens"}}), json());
  EXPECT_EQ(run(backend, "set", {{"name", "source.online.tokens"}, {"value", "one"}}), json());
  // The second set on the same name must replace the first, so the read below gives "two".
  EXPECT_EQ(run(backend, "set", {{"name", "source.online.tokens"}, {"value", "two"}}), json());
  EXPECT_EQ(run(backend, "get", {{"name", "source.online.tokens"}}), "two");
  EXPECT_EQ(run(backend, "remove", {{"name", "source.online.tokens"}}), json());
  EXPECT_EQ(run(backend, "get", {{"name", "source.online.tokens"}}), json());
  EXPECT_EQ(run(backend, "remove", {{"name", "source.online.tokens"}}), json())
      << "removing a name with no entry succeeds";
}

TEST(SecretsCommands, AcceptsEmptyAndNulHoldingValues) {
  FakeBackend backend;
  // The length 3 keeps the NUL and the "b"; built from the literal alone, the string would end
  // after "a".
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(run(backend, "set", {{"name", "e"}, {"value", ""}}), json());
  EXPECT_EQ(run(backend, "set", {{"name", "n"}, {"value", with_nul}}), json());
  // An empty value reads back as "", not null, which is kept for a name with no entry.
  EXPECT_EQ(run(backend, "get", {{"name", "e"}}), "");
  EXPECT_EQ(run(backend, "get", {{"name", "n"}}), with_nul);
}

// Stores the names in the order given, which the tests rely on when they list what is left. Each
// value is derived from its name.
FakeBackend with_names(const std::vector<std::string>& names) {
  FakeBackend backend;
  for (const std::string& name : names) {
    EXPECT_TRUE(backend.set(name, "v:" + name).ok());
  }
  return backend;
}

// A source's prefix ends with its dot, so a source whose id merely starts the same way
// keeps its secrets.
TEST(SecretsCommands, RemovesOnlyNamesUnderThePrefix) {
  struct Case {
    const char* label;
    std::string prefix;
    int removed;
    std::vector<std::string> left;
  };
  // Deliberately unsorted, with "source.ab.tokens" as the near miss: it has "b" where the prefix
  // "source.a." has its dot, so that prefix removes three of the five names and leaves this one
  // and "other".
  const std::vector<std::string> stored = {"source.ab.tokens", "source.a.tokens", "other",
                                           "source.a.apiKey", "source.a.revoked"};
  const Case cases[] = {
      {"one source", "source.a.", 3, {"source.ab.tokens", "other"}},
      {"a prefix that is a whole name",
       "other",
       1,
       {"source.ab.tokens", "source.a.tokens", "source.a.apiKey", "source.a.revoked"}},
      {"nothing under it", "source.zz.", 0, stored},
      {"prefix of every source", "source.", 4, {"other"}},
      {"empty prefix", "", 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case starts from all five names, so one case's removals do not change the next one's
    // count.
    FakeBackend backend = with_names(stored);
    EXPECT_EQ(run(backend, "remove_all", {{"prefix", c.prefix}}), c.removed);
    EXPECT_EQ(stored_names(backend), c.left);
  }
}

TEST(SecretsCommands, ListsNamesSortedOnceEach) {
  FakeBackend backend =
      with_names({"source.b.tokens", "Zed", "source.a.tokens", "a", "source.a.apiKey"});
  // Sorting is by byte, not by alphabet: "Z" is 0x5A and "a" is 0x61, so "Zed" comes before "a".
  EXPECT_EQ(run(backend, "names", json::object()),
            json({"Zed", "a", "source.a.apiKey", "source.a.tokens", "source.b.tokens"}));
  // A null prefix acts like a missing one and lists all five names.
  EXPECT_EQ(run(backend, "names", {{"prefix", nullptr}}).size(), 5u);
  EXPECT_EQ(run(backend, "names", {{"prefix", "source.a."}}),
            json({"source.a.apiKey", "source.a.tokens"}));
  // No match is an empty array, not null and not an error.
  EXPECT_EQ(run(backend, "names", {{"prefix", "none."}}), json::array());
}

// A store that fails gives the web UI an error value to fall back on, with the store's
// own code; nothing is reported as done.
TEST(SecretsCommands, PassesStoreFailuresOnAsErrorValues) {
  struct Case {
    const char* label;
    Op failing;
    const char* command;
    json args;
  };
  // remove_all appears twice because it makes two kinds of store call, first the listing and then
  // the removals, and a failure of either must be the answer.
  const Case cases[] = {
      {"read", Op::get, "get", {{"name", "a"}}},
      {"write", Op::set, "set", {{"name", "a"}, {"value", "v"}}},
      {"remove", Op::remove, "remove", {{"name", "a"}}},
      {"listing", Op::names, "names", json::object()},
      {"listing before removal", Op::names, "remove_all", {{"prefix", "a"}}},
      {"removal by prefix", Op::remove, "remove_all", {{"prefix", "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeBackend backend = with_names({"a"});
    // The failure is set up after with_names, which itself calls set; the other way round, the
    // write case would fail while filling the store.
    backend.fail(c.failing, unavailable());
    EXPECT_EQ(run(backend, c.command, c.args), to_json(unavailable()));
  }
  // A second error code shows that the code comes from the store and is not always "unavailable".
  FakeBackend locked = with_names({"a"});
  locked.fail(Op::get, SecretError::make(SecretCode::locked, "credential store read: locked"));
  EXPECT_EQ(run(locked, "get", {{"name", "a"}})["code"], "locked");
}

TEST(SecretsCommands, StopsRemovalByPrefixAtTheFirstFailure) {
  FakeBackend backend = with_names({"p.c", "p.a", "p.b"});
  // Lets one removal through and fails the next. Sorted, the names are p.a, p.b, p.c: p.a is
  // removed, p.b fails and p.c is not tried. The answer is the error, not a count of 1.
  backend.fail_after(Op::remove, 1, unavailable());
  EXPECT_EQ(run(backend, "remove_all", {{"prefix", "p."}}), to_json(unavailable()));
  EXPECT_EQ(stored_names(backend), (std::vector<std::string>{"p.c", "p.b"}))
      << "the first name in sorted order went, the rest stay";
}

// A store whose every call throws, quoting what it was given.
class ThrowingBackend final : public SecretBackend {
 public:
  SecretResult<std::optional<std::string>> get(const std::string& name) override {
    throw std::runtime_error("boom " + name);
  }
  // Quotes the value and not the name, since the value is what must not leak from set.
  SecretResult<void> set(const std::string&, const std::string& value) override {
    throw std::runtime_error("boom " + value);
  }
  SecretResult<void> remove(const std::string& name) override {
    throw std::runtime_error("boom " + name);
  }
  SecretResult<std::vector<std::string>> names(const std::string& prefix) override {
    throw std::runtime_error("boom " + prefix);
  }
};

// Nothing thrown below a command reaches the IPC edge, and what was thrown (which may
// quote the value) is not passed on.
TEST(SecretsCommands, TurnsAnExceptionIntoInternalWithoutItsText) {
  ThrowingBackend backend;
  EXPECT_EQ(run(backend, "set", {{"name", "a"}, {"value", "hunter2"}}),
            json({{"code", "internal"}, {"message", "set failed unexpectedly"}}));
  // remove_all lists before it removes, so the throw comes from names() and quotes the prefix.
  // Comparing the whole object proves that neither "boom" nor the prefix is passed on.
  EXPECT_EQ(run(backend, "remove_all", {{"prefix", "hunter2"}}),
            json({{"code", "internal"}, {"message", "remove_all failed unexpectedly"}}));
}

TEST(SecretsCommands, AnswersNothingForOtherCommands) {
  FakeBackend backend;
  // An empty optional, not an error, marks a command that is not this plugin's. "Get" shows that
  // the match is case-sensitive.
  EXPECT_FALSE(dispatch(backend, "open", json::object()).has_value());
  EXPECT_FALSE(dispatch(backend, "Get", {{"name", "a"}}).has_value());
  EXPECT_TRUE(is_secrets_command("remove_all"));
  EXPECT_FALSE(is_secrets_command("removeAll"));
}

}  // namespace
}  // namespace nivora_secrets
