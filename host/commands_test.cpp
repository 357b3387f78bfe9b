/*
 * Exercises the command table without a running app: looking up names, decoding arguments against
 * the real specs, and calling a few handlers directly. Decoding cases are tables of JSON text,
 * pairing an input with either the expected normal form or the exact error. Handlers are called
 * with a null app, which limits them to paths that need none. The last test fixes the two text
 * forms of CmdError.
 */
#include "host/commands.hpp"

#include <sstream>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Uses the spec from the live table, so changing a command's fields there shows up in the cases
// below. Authority checks and dispatch are not involved.
framework::Result<json, std::string> decode(const char* cmd, const char* args) {
  const auto* entry = host::find_command(cmd);
  EXPECT_NE(entry, nullptr) << cmd;
  return host::decode_args(entry->spec, json::parse(args));
}

TEST(Commands, TableHoldsTheTwentyOneCommandsByExactName) {
  // Adding or removing a command means changing this count and the one in the header's comment.
  EXPECT_EQ(host::command_table().size(), 21u);
  EXPECT_NE(host::find_command("window_open"), nullptr);
  EXPECT_EQ(host::find_command("Window_Open"), nullptr);
  // Plugin commands are routed by their prefix before the table is consulted, so they have no
  // entry here.
  EXPECT_EQ(host::find_command("plugin:nivora-db|open"), nullptr);
  EXPECT_TRUE(host::find_command("window_open")->async);
  // The sign-in waits minutes: on a thread of its own, never on the blocking pool.
  EXPECT_FALSE(host::find_command("oauth_flow")->async);
  EXPECT_TRUE(host::find_command("oauth_flow")->deferred);
  EXPECT_FALSE(host::find_command("window_show_ready")->async);
}

// Exact enumerations, any JSON number, records as objects or arrays,
// optional keys missing or null.
TEST(Commands, DecodesArgumentsByKey) {
  // Each case gives a label, a command, the JSON as a page sends it and the object the handler
  // would receive. Optional keys left out of the input appear as null in the result.
  struct Case {
    const char* label;
    const char* cmd;
    const char* args;
    const char* decoded;
  } cases[] = {
      {"follow not given", "snap_to_edge", R"({"mode":"snap"})",
       R"({"follow":null,"mode":"snap"})"},
      {"mode as a one-key object", "snap_to_edge", R"({"mode":{"release":null},"follow":true})",
       R"({"follow":true,"mode":"release"})"},
      {"open request as array", "window_open", R"({"req":["task","t1","T",true,null,"rtl"]})",
       R"({"req":{"focus":true,"id":"t1","keepOnTop":null,"role":"task","title":"T","uiDir":"rtl"}})"},
      {"integer width", "popup_surface_ready", R"({"requestId":"r","width":320,"height":1})",
       R"({"height":1.0,"requestId":"r","width":320.0})"},
      {"fraction width", "popup_surface_ready", R"({"requestId":"r","width":320.5,"height":1})",
       R"({"height":1.0,"requestId":"r","width":320.5})"},
      {"close ack without label", "main_close_ack", R"({"action":"hide"})",
       R"({"action":"hide","label":null})"},
      {"fit height as array", "window_fit_height", R"({"req":[300,200,400]})",
       R"({"req":{"height":300.0,"maxWidth":400.0,"minWidth":200.0}})"},
      {"fit height without limits", "window_fit_height", R"({"req":{"height":120}})",
       R"({"req":{"height":120.0,"maxWidth":null,"minWidth":null}})"},
      {"fit height as object", "window_fit_height",
       R"({"req":{"height":300,"minWidth":200,"maxWidth":400}})",
       R"({"req":{"height":300.0,"maxWidth":400.0,"minWidth":200.0}})"},
      {"frame with null lang", "first_frame_set", R"({"frame":{"bg":"#ABCDEF","lang":null}})",
       R"({"frame":{"bg":"#ABCDEF","lang":null}})"},
      {"relaunch args", "app_relaunch", R"({"args":["--safe-mode"]})",
       R"({"args":["--safe-mode"]})"},
  };
  for (const auto& c : cases) {
    // Adds the case label to a failure message, since all cases share the same assertion lines.
    SCOPED_TRACE(c.label);
    auto d = decode(c.cmd, c.args);
    ASSERT_TRUE(d.ok()) << d.error();
    // Compares parsed values, not text, so key order is irrelevant and 320 equals 320.0.
    EXPECT_EQ(d.value(), json::parse(c.decoded));
  }
}

TEST(Commands, RefusesUndecodableArgumentsNamingKeyAndCommand) {
  // The wording depends on who refuses. Custom readers write their own text, such as "unknown
  // variant `Snap`, expected `snap` or `release`", while the built-in enumeration of
  // main_close_ack says just "unknown variant". The part up to the colon comes from decode_args in
  // both cases. In the sign-in array the ninth item, 2.5, is timeoutMin.
  struct Case {
    const char* label;
    const char* cmd;
    const char* args;
    const char* error;
  } cases[] = {
      {"enum case", "snap_to_edge", R"({"mode":"Snap"})",
       "invalid args `mode` for command `snap_to_edge`: unknown variant `Snap`, expected `snap` "
       "or `release`"},
      {"an edge is not a mode", "snap_to_edge", R"({"mode":"left"})",
       "invalid args `mode` for command `snap_to_edge`: unknown variant `left`, expected `snap` "
       "or `release`"},
      {"unknown action", "main_close_ack", R"({"action":"close"})",
       "invalid args `action` for command `main_close_ack`: unknown variant"},
      {"record as string", "window_open", R"({"req":"main"})",
       "invalid args `req` for command `window_open`: invalid type: string, expected struct "
       "WindowOpenRequest"},
      {"request without title", "window_open",
       R"({"req":{"role":"main","focus":true,"uiDir":"ltr"}})",
       "invalid args `req` for command `window_open`: missing field `title`"},
      {"missing key", "window_set_title", R"({})",
       "invalid args `title` for command `window_set_title`: missing required key"},
      {"number as text", "popup_surface_ready", R"({"requestId":"r","width":"320","height":1})",
       "invalid args `width` for command `popup_surface_ready`: expected a number"},
      {"list with a number", "app_relaunch", R"({"args":["--x",1]})",
       "invalid args `args` for command `app_relaunch`: expected a list of strings"},
      {"sign-in with fractional minutes", "oauth_flow",
       R"({"req":["a","t","c","v","s","i","en","light",2.5,10]})",
       "invalid args `req` for command `oauth_flow`: invalid value for `timeoutMin`: expected an "
       "integer from 0 to 4294967295"},
      {"sign-in without lateGraceMin", "oauth_flow",
       R"({"req":{"authorizeUrl":"a","tokenUrl":"t","clientId":"c","codeVerifier":"v",)"
       R"("state":"s","issuer":"i","lang":"en","theme":"light","timeoutMin":5}})",
       "invalid args `req` for command `oauth_flow`: missing field `lateGraceMin`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto d = decode(c.cmd, c.args);
    // Must stop here on success, as error() is meaningful only for a failed result.
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error(), c.error);
  }
}

TEST(Commands, OAuthCancelAnswersNullWithNoFlowWaiting) {
  host::CommandContext ctx{nullptr, "main"};
  // Calling the handler directly skips decode_args, so a test has to pass arguments already in
  // normal form.
  auto r = host::find_command("oauth_cancel")->handler(ctx, json::object());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().is_null());
}

TEST(Commands, FirstFrameSetWithoutDataRootAnswersIo) {
  // With a null app the handler has no identifier to find a data root with, so it fails before
  // touching the disk.
  host::CommandContext ctx{nullptr, "main"};
  auto r = host::find_command("first_frame_set")
               ->handler(ctx, json::parse(R"({"frame":{"bg":"#000000","lang":null}})"));
  ASSERT_FALSE(r.ok());
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(r.error(), (host::CmdError{"io", "no data root"}));
}

TEST(CmdError, SerialisesExactlyCodeThenMessage) {
  const host::CmdError e{"io", "no data root"};
  // Compared as text because member order is part of the result; comparing parsed values would not
  // notice a swap.
  EXPECT_EQ(host::to_json(e).dump(), R"({"code":"io","message":"no data root"})");
  std::ostringstream debug;
  debug << e;
  EXPECT_EQ(debug.str(), R"(CmdError { code: "io", message: "no data root" })");
}

}  // namespace
