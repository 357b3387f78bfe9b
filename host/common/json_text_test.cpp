// The bounded reader and the streaming writer against nlohmann's own parse and dump,
// which the rest of the program has always used: same values in, same text out.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "host/common/json_reader.hpp"
#include "host/common/json_writer.hpp"

namespace {

using nlohmann::json;

// Writes any value with JsonWriter, the way a plugin streams its results.
void write(common::JsonWriter& w, const json& v) {
  // The switch follows the stored kind, so signed, unsigned and floating numbers each go through
  // their own writer method.
  switch (v.type()) {
    case json::value_t::object:
      w.begin_object();
      for (const auto& [k, item] : v.items()) {
        w.key(k);
        write(w, item);
      }
      w.end_object();
      return;
    case json::value_t::array:
      w.begin_array();
      for (const json& item : v) write(w, item);
      w.end_array();
      return;
    case json::value_t::string: w.string(v.get_ref<const std::string&>()); return;
    case json::value_t::boolean: w.boolean(v.get<bool>()); return;
    case json::value_t::number_integer: w.int64(v.get<std::int64_t>()); return;
    case json::value_t::number_unsigned: w.uint64(v.get<std::uint64_t>()); return;
    case json::value_t::number_float: w.number(v.get<double>()); return;
    default: w.null();
  }
}

// The writer appends directly to out, so the text is complete as soon as write() returns, with no
// flush.
std::string written(const json& v) {
  std::string out;
  common::JsonWriter w(out);
  write(w, v);
  return out;
}

// The settings the writer has to match: no indentation, non-ASCII characters left unescaped, and
// invalid UTF-8 replaced instead of raising an exception.
std::string dumped(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// A random value with the shapes requests and rows have: nested records, text with
// escapes and non-ASCII letters, integers at the 64-bit edges and doubles.
json random_value(std::mt19937_64& rng, int depth) {
  // Gives 0 to n - 1, so n must be positive.
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* kTexts[] = {"", "plain", "quote \" back \\ slash", "tab\tline\nend\r",
                                 "\x01\x1f ctl", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "emoji \xF0\x9F\x98\x80", "/"};
  // The first six cases are scalars. Containers can therefore start only at depths 0 to 3, and
  // whatever sits at depth 4 is a scalar, which ends the recursion.
  switch (depth > 3 ? pick(6) : pick(8)) {
    case 0: return nullptr;
    case 1: return pick(2) == 0;
    // The cast reuses all 64 random bits, so negative numbers are as likely as others.
    case 2: return static_cast<std::int64_t>(rng());
    case 3: return static_cast<std::uint64_t>(rng());
    case 4: {
      // A whole number from -500000 to 499999 times a power of two from -40 to 39, which is always
      // finite and so never written as null.
      const double d = std::ldexp(static_cast<double>(rng() % 1000000) - 500000, pick(80) - 40);
      return d;
    }
    case 5: return kTexts[pick(8)];
    case 6: {
      json a = json::array();
      for (int i = pick(4); i > 0; --i) a.push_back(random_value(rng, depth + 1));
      return a;
    }
    default: {
      json o = json::object();
      // Keys come from the same eight texts, so escapes are tested in names too. A key drawn twice
      // overwrites its member, leaving fewer than the loop count.
      for (int i = pick(4); i > 0; --i) o[kTexts[pick(8)]] = random_value(rng, depth + 1);
      return o;
    }
  }
}

TEST(JsonText, WritesAndReadsWhatNlohmannDoesForRandomValues) {
  // A fixed seed makes every run use the same values, so a failure can be repeated.
  std::mt19937_64 rng(20261216);
  for (int i = 0; i < 2000; ++i) {
    const json v = random_value(rng, 0);
    const std::string text = dumped(v);
    SCOPED_TRACE(text);
    ASSERT_EQ(written(v), text);
    auto back = common::read_json(text);
    ASSERT_TRUE(back) << back.error();
    // Compared with nlohmann's reading of the same text rather than with v, so both sides start
    // from identical digits.
    ASSERT_EQ(back.value(), json::parse(text));
  }
}

// Numbers keep nlohmann's kinds and digits: the store binds on these distinctions.
TEST(JsonText, NumbersKeepTheirKindsAndDigits) {
  // The integer cases sit on both sides of the 64-bit limits: the last value that fits keeps an
  // integer kind, and the next one becomes a double.
  struct Case {
    const char* text;
    json::value_t kind;
  } cases[] = {
      {"0", json::value_t::number_unsigned},
      {"-0", json::value_t::number_integer},
      {"18446744073709551615", json::value_t::number_unsigned},
      {"18446744073709551616", json::value_t::number_float},
      {"-9223372036854775808", json::value_t::number_integer},
      {"-9223372036854775809", json::value_t::number_float},
      {"1.5e3", json::value_t::number_float},
      {"1E-7", json::value_t::number_float},
      {"1.0", json::value_t::number_float},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = common::read_json(c.text);
    ASSERT_TRUE(v) << v.error();
    // Checked apart from the value, because nlohmann's == compares numbers across kinds and would
    // accept 1 for 1.0.
    EXPECT_EQ(v.value().type(), c.kind);
    EXPECT_EQ(v.value(), json::parse(c.text));
    // Compares with the dumped form and not the source text, since the spelling may change: 1.5e3
    // comes back as 1500.0.
    EXPECT_EQ(written(v.value()), dumped(json::parse(c.text)));
  }
}

TEST(JsonText, RefusesMalformedDeepAndLargeTextsWithAReason) {
  // 128 is the default max_depth, so these two texts lie on either side of the limit.
  const std::string deep_ok = std::string(128, '[') + std::string(128, ']');
  const std::string too_deep = std::string(129, '[') + std::string(129, ']');
  // Has no closing brackets at all. The reader gives up at the 129th opening one, so it reports
  // the depth and not the missing end.
  const std::string bomb = std::string(200000, '[');
  struct Case {
    const char* label;
    std::string text;
    const char* reason;  // empty: accepted
  } cases[] = {
      {"128 levels", deep_ok, ""},
      {"129 levels", too_deep, "too deeply nested"},
      {"a 200 KB nesting bomb", bomb, "too deeply nested"},
      {"empty", "", "unexpected end"},
      {"trailing text", "{} x", "after the value"},
      {"trailing comma", "[1,]", "unexpected character"},
      {"single quotes", "{'a':1}", "expected a key"},
      {"raw control character", "\"a\tb\"", "control character"},
      {"invalid UTF-8", "\"\xC3\x28\"", "invalid UTF-8"},
      {"overflowing number", "1e400", "out of range"},
      {"leading zero", "01", "after the value"},
      {"bare minus", "-", "unexpected character"},
      {"unterminated", "\"abc", "unterminated"},
      {"bad escape", "\"\\x\"", "bad escape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto v = common::read_json(c.text);
    if (*c.reason == '\0') {
      EXPECT_TRUE(v) << v.error();
    } else {
      ASSERT_FALSE(v);
      // Looks for a part of the message only, which leaves the byte offset out of the comparison.
      EXPECT_NE(v.error().find(c.reason), std::string::npos) << v.error();
    }
  }
  // Seven bytes against a limit of four. The text is valid and shallow, so only the size check can
  // refuse it.
  auto large = common::read_json("[1,2,3]", {.max_depth = 8, .max_bytes = 4});
  ASSERT_FALSE(large);
  EXPECT_NE(large.error().find("too large"), std::string::npos);
}

// A lone surrogate escape (which JavaScript strings may hold) reads as U+FFFD; pairs
// still make one character.
TEST(JsonText, UnpairedSurrogatesBecomeReplacementCharacters) {
  // The cases are a high half alone, a low half alone, a proper pair, and a high half followed by
  // an ordinary escape that must survive. Some expected texts are split in two because a hex
  // escape in C++ would swallow a following b or A as another digit.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"("\ud83d")", "\xEF\xBF\xBD"},
      {R"("a\ude00b")", "a\xEF\xBF\xBD" "b"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\ud83d\u0041")", "\xEF\xBF\xBD" "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = common::read_json(c.text);
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(v.value(), c.expected);
  }
}

TEST(JsonText, WritesInvalidUtf8AsReplacementCharacters) {
  std::string out;
  // The six bytes hold two faults: FF, which can never occur in UTF-8, and E2 82, a three-byte
  // sequence cut short by c. The cut sequence counts as one fault and gives one U+FFFD, not two.
  common::append_json_string(out, std::string("a\xFF" "b\xE2\x82" "c", 6));
  EXPECT_EQ(out, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\"");
}

TEST(JsonText, MeasuresDepthWithoutRecursion) {
  json deep = json::array();
  json* at = &deep;
  // Steps into each new array, so the result is a chain of 100001 levels built without recursion.
  for (int i = 0; i < 100000; ++i) at = &at->emplace_back(json::array());
  EXPECT_TRUE(common::json_deeper_than(deep, 128));
  // The two texts differ only in the innermost value: a number adds no level and stays at 3, while
  // an empty array counts as the fourth.
  EXPECT_FALSE(common::json_deeper_than(json::parse(R"({"a":[{"b":1}]})"), 3));
  EXPECT_TRUE(common::json_deeper_than(json::parse(R"({"a":[{"b":[]}]})"), 3));
}

}  // namespace
