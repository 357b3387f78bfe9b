#include "host/framework/ipc_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using framework::decode_ipc_message;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

std::string message(const std::string& members) {
  return "{\"token\":\"" + std::string(kToken) + "\"" + (members.empty() ? "" : ",") + members +
         "}";
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Each member of the message with each wrong type, and texts that are no
// message at all: all answered, none thrown (a number as the token used to
// end the process).
TEST(IpcMessage, RefusesMalformedMessagesWithAClearText) {
  struct Case {
    const char* label;
    std::string text;
    const char* refusal;
  } cases[] = {
      {"not JSON", "{\"token\":", framework::kIpcMalformed},
      {"empty text", "", framework::kIpcMalformed},
      {"an array", "[1,2]", framework::kIpcMalformed},
      {"a string", "\"x\"", framework::kIpcMalformed},
      {"a number as the token", R"({"token":5,"cmd":"app_quit"})", framework::kIpcMalformed},
      {"an object as the token", R"({"token":{},"cmd":"app_quit"})", framework::kIpcMalformed},
      {"no token", R"({"cmd":"app_quit"})", framework::kIpcNotMainFrame},
      {"a guessed token", R"({"token":"guessed","cmd":"app_quit"})", framework::kIpcNotMainFrame},
      {"no command", message(""), framework::kIpcMalformed},
      {"a number as the command", message(R"("cmd":7)"), framework::kIpcMalformed},
      {"a list as the arguments", message(R"("cmd":"a","args":[1])"), framework::kIpcArgsNotObject},
      {"a text as the arguments", message(R"("cmd":"a","args":"x")"), framework::kIpcArgsNotObject},
      {"invalid UTF-8", message("\"cmd\":\"a\xff\""), framework::kIpcMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto call = decode_ipc_message(c.text, kToken);
    ASSERT_FALSE(call.ok());
    EXPECT_EQ(call.error(), c.refusal);
  }
}

TEST(IpcMessage, DecodesACallWithItsArgumentsOrAnEmptyObject) {
  struct Case {
    const char* label;
    std::string members;
    nlohmann::json args;
  } cases[] = {
      {"arguments", R"("cmd":"window_set_title","args":{"title":"a"})", {{"title", "a"}}},
      {"no arguments", R"("cmd":"app_quit")", nlohmann::json::object()},
      {"null arguments", R"("cmd":"app_quit","args":null)", nlohmann::json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto call = decode_ipc_message(message(c.members), kToken);
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value().args, c.args);
  }
  EXPECT_EQ(decode_ipc_message(message(R"("cmd":"app_quit")"), kToken).value().cmd, "app_quit");
}

// A page can hold half of a surrogate pair in any text; the call goes on
// with U+FFFD in its place. Pairs and an escaped backslash before "u" stay.
TEST(IpcMessage, ReplacesLoneSurrogatesBeforeParsing) {
  struct Case {
    const char* label;
    const char* escaped;
    const char* decoded;
  } cases[] = {
      {"a lone high half", R"(a\ud83d)", "a\xef\xbf\xbd"},
      {"a lone low half", R"(\uDE00b)",
       "\xef\xbf\xbd"
       "b"},
      {"two high halves", R"(\ud83d\ud83d\ude00)", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
      {"a low half before a high one", R"(\ude00\ud83d)", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"a pair", R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},
      {"an escaped backslash", R"(\\ud83d)", R"(\ud83d)"},
      {"an ordinary escape", R"(\u00e9\n)", "\xc3\xa9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto call = decode_ipc_message(
        message(std::string(R"("cmd":"c","args":{"t":")") + c.escaped + "\"}"), kToken);
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value().args["t"], c.decoded);
  }
}

// The bounds hold at their edge; brackets inside texts are no nesting.
TEST(IpcMessage, BoundsDepthAndSizeBeforeParsing) {
  const framework::IpcLimits small{256, 4};
  const auto with_args = [](const std::string& value) {
    return message("\"cmd\":\"c\",\"args\":{\"v\":" + value + "}");
  };
  // The message and its arguments are two levels of the four.
  EXPECT_TRUE(decode_ipc_message(with_args(nested(2)), kToken, small).ok());
  EXPECT_EQ(decode_ipc_message(with_args(nested(3)), kToken, small).error(),
            framework::kIpcTooDeep);
  EXPECT_TRUE(decode_ipc_message(with_args("\"[[[[[[{{{{\\\"[[[\""), kToken, small).ok());
  EXPECT_EQ(
      decode_ipc_message(with_args("\"" + std::string(256, 'x') + "\""), kToken, small).error(),
      framework::kIpcTooLarge);
  // A hundred thousand levels, as a hostile page may send, and an unclosed text.
  EXPECT_EQ(decode_ipc_message(with_args(nested(100000)), kToken).error(), framework::kIpcTooDeep);
  EXPECT_EQ(decode_ipc_message(std::string(100000, '['), kToken).error(), framework::kIpcTooDeep);
  EXPECT_EQ(decode_ipc_message(with_args("\"" + std::string(1000, '[')), kToken).error(),
            framework::kIpcMalformed);
}

TEST(IpcMessage, CountsNestingOutsideTexts) {
  EXPECT_EQ(framework::json_depth(R"({"a":[1,{"b":"]]]"}]})", 100), 3);
  EXPECT_EQ(framework::json_depth(R"(["\"[", ["x"]])", 100), 2);
  EXPECT_EQ(framework::json_depth("", 100), 0);
}

}  // namespace
