// The envelope the bridge parses: JSON values are written, JSON text is placed as is.
#include "host/framework/reply.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// In the UTF-8 row, the byte FF can't occur in UTF-8, so the expected text holds EF BF BD, the
// replacement character, in its place.
TEST(Reply, WrapsValuesAndTextInTheSameEnvelope) {
  struct Case {
    const char* label;
    bool ok;
    framework::ReplyValue value;
    const char* expected;
  } cases[] = {
      {"a JSON value", true, json{{"db", "x"}}, R"({"ok":true,"value":{"db":"x"}})"},
      {"null", true, nullptr, R"({"ok":true,"value":null})"},
      {"an error text", false, "Command x not found", R"({"ok":false,"error":"Command x not found"})"},
      {"an error object", false, {{"code", "internal"}, {"message", "m"}},
       R"({"ok":false,"error":{"code":"internal","message":"m"}})"},
      {"streamed text", true, framework::JsonText{R"([{"a":1}])"}, R"({"ok":true,"value":[{"a":1}]})"},
      {"invalid UTF-8 in a value", true, std::string("a\xFF"), "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}"},
  };
  // The loop variable is not const because each value is moved into the envelope; a row can be
  // used only once.
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = framework::envelope_text(c.ok, std::move(c.value));
    EXPECT_EQ(text, c.expected);
    // Parsing the result separately catches an expected string that is itself broken JSON, which
    // the comparison alone would let through.
    EXPECT_TRUE(json::accept(text));
  }
}

TEST(Reply, ReadsStreamedTextBackAsJson) {
  const framework::ReplyValue value = framework::JsonText{R"({"rows":[1,2]})"};
  // Comparing parsed values rather than strings keeps the check independent of spacing and key
  // order.
  EXPECT_EQ(value.to_json(), json::parse(R"({"rows":[1,2]})"));
}

}  // namespace
