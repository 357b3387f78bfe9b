// The command table: names, argument specs, handlers, and dispatch.
#include "host/commands.hpp"

#include <cstdio>

#include "host/context/context.hpp"
#include "host/first_frame/first_frame.hpp"
#include "host/launch_state.hpp"
#include "host/oauth/oauth_commands.hpp"
#include "host/plugins.hpp"
#include "host/quit/wiring.hpp"
#include "host/tray/model.hpp"
#include "host/tray/tray.hpp"
#include "host/windows/capture.hpp"
#include "host/windows/open.hpp"
#include "host/windows/popup_surface.hpp"
#include "host/windows/records.hpp"
#include "host/windows/reveal.hpp"
#include "host/windows/window_commands.hpp"

namespace host {
namespace {

using R = framework::Result<nlohmann::json, CmdError>;

// This and the next builders fill Field by position: key, kind, optional, values, members, read.
// Inserting or moving a member of Field shifts every one of these initializers.
Field str(const char* key, bool optional = false) {
  return {key, Kind::string, optional, {}, {}, {}};
}
Field num(const char* key) { return {key, Kind::number, false, {}, {}, {}}; }
Field boolean(const char* key, bool optional = false) {
  return {key, Kind::boolean, optional, {}, {}, {}};
}
Field one_of(const char* key, std::vector<std::string> values, bool optional = false) {
  return {key, Kind::enumeration, optional, std::move(values), {}, {}};
}
Field record(const char* key, std::vector<Field> members = {}, bool optional = false) {
  return {key, Kind::record, optional, {}, std::move(members), {}};
}
// A value read by its own reader into its normal JSON form.
template <class Read, class Write>
Field custom(const char* key, Read read, Write write) {
  Field f{key, Kind::custom, false, {}, {}, {}};
  // The closure copies read and write because the field lives on in the static table after this
  // call. The error text is passed up bare; decode_args adds the key and the command name.
  f.read = [read,
            write](const nlohmann::json& v) -> framework::Result<nlohmann::json, std::string> {
    auto r = read(v);
    if (!r) return framework::err(r.error());
    return write(r.value());
  };
  return f;
}

// A request sent as an array leaves here as an object with named members, so both accepted forms
// look the same to window_open.
Field open_request() {
  return custom("req", windows::read_open_request, [](const windows::WindowOpenRequest& r) {
    return nlohmann::json(windows::to_json(r));
  });
}

Field fit_height_request() {
  return custom("req", windows::read_fit_height, [](const windows::FitHeight& f) {
    // A limit that was not given is written as null instead of being left out. [300,200,400]
    // becomes height 300, minWidth 200, maxWidth 400; {"height":120} keeps both limits as null.
    nlohmann::json out = {{"height", f.height}, {"minWidth", nullptr}, {"maxWidth", nullptr}};
    if (f.min_width) out["minWidth"] = *f.min_width;
    if (f.max_width) out["maxWidth"] = *f.max_width;
    return out;
  });
}

Field popup_request() {
  return custom("req", windows::read_popup_request, [](const windows::PopupSurfaceRequest& r) {
    return nlohmann::json(windows::to_json(r));
  });
}

// Optional: null stays null.
Field popup_selection() {
  Field f{"selection", Kind::custom, true, {}, {}, {}};
  f.read = [](const nlohmann::json& v) -> framework::Result<nlohmann::json, std::string> {
    // decode hands custom fields over before it looks at `optional`, so that flag has no effect
    // for this kind and null must be let through here.
    if (v.is_null()) return nlohmann::json();
    auto s = windows::read_popup_selection(v);
    if (!s) return framework::err(s.error());
    return nlohmann::json(windows::to_json(s.value()));
  };
  return f;
}

Field snap_mode() {
  // The normal form is one of two plain strings, whatever shape was sent: {"release":null} becomes
  // "release". snap_to_edge relies on this when it treats everything but "snap" as release.
  return custom("mode", windows::read_snap_mode, [](windows::SnapMode m) {
    return nlohmann::json(m == windows::SnapMode::snap ? "snap" : "release");
  });
}

R window_show_ready(CommandContext& c, const nlohmann::json&) {
  // A missing app and an unknown label both end as a null window and share one error.
  framework::Window* w = c.app ? c.app->window(c.label) : nullptr;
  if (!w) return framework::err(CmdError{"internal", "window " + c.label + " not found"});
  auto shown = windows::reveal_window(*c.app, *w);
  if (!shown) return framework::err(shown.error());
  return nlohmann::json();
}

R window_open(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  // decode_args has already run this reader; the second pass rebuilds the typed request from its
  // normal JSON form.
  auto req = windows::read_open_request(args["req"]);
  if (!req) return framework::err(CmdError{"invalidArgument", req.error()});
  // A throw in here is answered with one fixed text. Left to run_handler, a standard exception
  // would send its own what() instead.
  try {
    auto opened = windows::open(*c.app, req.value());
    if (!opened) return framework::err(opened.error());
    return nlohmann::json(windows::to_json(opened.value()));
  } catch (...) {
    return framework::err(CmdError{"internal", "window creation task failed"});
  }
}

R snap_to_edge(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  const auto mode = args["mode"] == "snap" ? windows::SnapMode::snap : windows::SnapMode::release;
  // An absent follow arrives as null, and null == true is false, so it counts as not following.
  return windows::snap_to_edge(*c.app, c.label, mode, args["follow"] == true);
}

R window_fit_height(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  auto req = windows::read_fit_height(args["req"]);
  if (!req) return framework::err(CmdError{"invalidArgument", req.error()});
  return windows::fit_height(*c.app, c.label, req.value());
}

// The target is the label in the arguments, whereas the title and height commands act on the
// calling window, c.label.
R window_highlight(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  // get<std::string>() throws on any other type, null included. The table declares label as a
  // required string, so decode_args has refused those already.
  return windows::highlight(*c.app, args["label"].get<std::string>());
}

R window_set_title(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return windows::set_title(*c.app, c.label, args["title"].get<std::string>());
}

// Popup calls that succeed without a value are answered with JSON null; their CmdError passes
// through unchanged.
R done(const windows::PopupDone& d) {
  if (!d) return framework::err(d.error());
  return nlohmann::json();
}

R popup_surface_open(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  auto req = windows::read_popup_request(args["req"]);
  if (!req) return framework::err(CmdError{"invalidArgument", req.error()});
  // The surface is told which window asked through c.label, which comes from the invocation and
  // not from the request.
  auto opened = windows::popup_surface(*c.app).open(c.label, req.value());
  if (!opened) return framework::err(opened.error());
  return nlohmann::json(opened.value());
}

R popup_surface_payload(CommandContext& c, const nlohmann::json&) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return windows::popup_surface(*c.app).payload(c.label);
}

R popup_surface_ready(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return done(windows::popup_surface(*c.app).ready(c.label, args["requestId"].get<std::string>(),
                                                   args["width"].get<double>(),
                                                   args["height"].get<double>()));
}

R popup_surface_error(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return done(windows::popup_surface(*c.app).error(c.label, args["requestId"].get<std::string>()));
}

R popup_surface_close(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  std::optional<std::string> reason;
  // An absent reason arrives as null and becomes nullopt, as does an absent selection below.
  if (args["reason"].is_string()) reason = args["reason"].get<std::string>();
  std::optional<windows::PopupSelection> selection;
  if (!args["selection"].is_null()) {
    if (auto s = windows::read_popup_selection(args["selection"])) selection = s.value();
  }
  return done(windows::popup_surface(*c.app).close(c.label, args["requestId"].get<std::string>(),
                                                   reason, selection));
}

R first_frame_set(CommandContext& c, const nlohmann::json& args) {
  // No app and no data root lead to the same "io" error, before any argument is read.
  const auto root = c.app ? framework::data_root(c.app->options().identifier) : std::nullopt;
  if (!root) return framework::err(CmdError{"io", "no data root"});
  // decode_record writes every declared member, so "lang" can be indexed even when the page left
  // it out; it is then null and record.lang stays empty.
  const auto& frame = args["frame"];
  first_frame::FirstFrame record{frame["bg"].get<std::string>(), std::nullopt};
  if (frame["lang"].is_string()) record.lang = frame["lang"].get<std::string>();
  auto written = first_frame::write_first_frame(*root, record);
  if (!written) return framework::err(written.error());
  return nlohmann::json();
}

// A value that `read` must accept, passed on as it came; the handler reads it again.
template <class Read>
Field checked(const char* key, Read read) {
  Field f{key, Kind::custom, false, {}, {}, {}};
  // Unlike custom, this drops the parsed value and keeps the caller's JSON. The handler therefore
  // has to cope with each form the reader accepts, object or array.
  f.read = [read](const nlohmann::json& v) -> framework::Result<nlohmann::json, std::string> {
    auto parsed = read(v);
    if (!parsed) return framework::err(parsed.error());
    return v;
  };
  return f;
}

// The model arrives as an object or as its three fields in an array.
Field tray_model() { return checked("model", tray::parse_model); }

R tray_set_model(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "the tray is not created"});
  return tray::set_model(*c.app, args["model"]);
}

R launch_args(CommandContext& c, const nlohmann::json&) {
  // Launch state that was not registered is reported as an error, not as an empty argument list.
  const auto state = c.app ? c.app->state<LaunchState>() : nullptr;
  if (!state) return framework::err(CmdError{"internal", "launch_args: no launch state"});
  return nlohmann::json(launch::to_json(state->args));
}

// The whole decoded object is handed on, so renaming action or label in the table also affects
// quit::main_close_ack.
R main_close_ack(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return quit::main_close_ack(*c.app, args);
}

R app_quit(CommandContext& c, const nlohmann::json&) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return quit::app_quit(*c.app);
}

R app_relaunch(CommandContext& c, const nlohmann::json& args) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return quit::app_relaunch(*c.app, args);
}

R capture_show(CommandContext& c, const nlohmann::json&) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return windows::capture_show(*c.app);
}

R capture_hide(CommandContext& c, const nlohmann::json&) {
  if (!c.app) return framework::err(CmdError{"internal", "no app"});
  return windows::capture_hide(*c.app);
}

// Checked here so that a malformed request is the command's argument error.
Field flow_request() { return checked("req", oauth::decode_request); }

// Returns nothing, so each path must answer through respond: the dispatcher sends no reply of its
// own after a normal return. Without an app the error is built by hand in the same form that
// answer() uses.
void oauth_flow(CommandContext& c, const nlohmann::json& args, framework::Responder respond) {
  if (!c.app) {
    respond(false, nlohmann::json(to_json(CmdError{"internal", "no app"})));
    return;
  }
  oauth::answer_flow(*c.app, args["req"], std::move(respond));
}

// Uses neither the context nor the arguments, so it also works without an app, and it answers null
// whether or not a flow was waiting.
R oauth_cancel(CommandContext&, const nlohmann::json&) {
  oauth::oauth_cancel();
  return nlohmann::json();
}

// Each row gives the spec (name, fields), the async flag, the handler and, optionally, the
// deferred handler. Only window_open is async. oauth_flow leaves its handler empty and sets the
// deferred one, so calling its handler directly would throw. A key renamed here must be renamed in
// the handler that indexes it.
std::vector<CommandEntry> build_table() {
  const Field frame = record("frame", {str("bg"), str("lang", true)});
  std::vector<CommandEntry> t = {
      {{"app_quit", {}}, false, app_quit},
      {{"app_relaunch", {{"args", Kind::string_list, false, {}, {}, {}}}}, false, app_relaunch},
      {{"main_close_ack", {one_of("action", {"hide", "quit", "refuse"}), str("label", true)}},
       false,
       main_close_ack},
      {{"launch_args", {}}, false, launch_args},
      {{"oauth_flow", {flow_request()}}, false, {}, oauth_flow},
      {{"oauth_cancel", {}}, false, oauth_cancel},
      {{"window_open", {open_request()}}, true, window_open},
      {{"window_show_ready", {}}, false, window_show_ready},
      {{"window_fit_height", {fit_height_request()}}, false, window_fit_height},
      {{"window_set_title", {str("title")}}, false, window_set_title},
      {{"window_highlight", {str("label")}}, false, window_highlight},
      {{"snap_to_edge", {snap_mode(), boolean("follow", true)}}, false, snap_to_edge},
      {{"capture_show", {}}, false, capture_show},
      {{"capture_hide", {}}, false, capture_hide},
      {{"tray_set_model", {tray_model()}}, false, tray_set_model},
      {{"first_frame_set", {frame}}, false, first_frame_set},
      {{"popup_surface_open", {popup_request()}}, false, popup_surface_open},
      {{"popup_surface_ready", {str("requestId"), num("width"), num("height")}},
       false,
       popup_surface_ready},
      {{"popup_surface_error", {str("requestId")}}, false, popup_surface_error},
      {{"popup_surface_close", {str("requestId"), str("reason", true), popup_selection()}},
       false,
       popup_surface_close},
      {{"popup_surface_payload", {}}, false, popup_surface_payload},
  };
  return t;
}

void answer(const framework::Responder& respond, R result) {
  if (result) {
    respond(true, result.value());
  } else {
    // A command's own failure goes out as an object with code and message. Argument errors and
    // unknown names are instead answered as plain text by host_invoke_handler.
    respond(false, nlohmann::json(to_json(result.error())));
  }
}

// Runs a handler, turning anything it throws into "internal".
R run_handler(const CommandEntry& entry, CommandContext& ctx, const nlohmann::json& args) {
  // Covers JSON type errors raised by get<>() as well as failures in the called modules. Both the
  // direct path and the blocking pool go through here, so a throw still produces an answer.
  try {
    return entry.handler(ctx, args);
  } catch (const std::exception& e) {
    return framework::err(CmdError{"internal", e.what()});
  } catch (...) {
    return framework::err(CmdError{"internal", entry.spec.name + " failed"});
  }
}

// A throw before the handler handed `respond` on becomes "internal".
void run_deferred(const CommandEntry& entry, CommandContext& ctx, const nlohmann::json& args,
                  framework::Responder respond) {
  // The page's reply is claimed once, so a late second answer goes nowhere.
  try {
    // respond is passed as a copy, which leaves this function one to answer with if the handler
    // throws.
    entry.deferred(ctx, args, respond);
  } catch (const std::exception& e) {
    respond(false, nlohmann::json(to_json(CmdError{"internal", e.what()})));
  }
}

}  // namespace

const std::vector<CommandEntry>& command_table() {
  // Built on first use, with thread-safe initialisation, and not changed afterwards. Pointers to
  // its entries thus stay valid until the program exits, which find_command and the pool task
  // below depend on.
  static const std::vector<CommandEntry> table = build_table();
  return table;
}

const CommandEntry* find_command(std::string_view name) {
  for (const auto& e : command_table()) {
    if (e.spec.name == name) return &e;
  }
  return nullptr;
}

void host_invoke_handler(framework::App& app, framework::Invocation call) {
  const auto ctx = app.state<context::ApplicationContext>();
  // Comes before any routing, so a refused call reaches neither a plugin nor the table. The value
  // of a granted check is needed later by the plugin dispatch.
  auto allowed = ctx->authority.check(call.cmd, call.label);
  if (!allowed) {
    call.respond(false, allowed.error());
    return;
  }
  // rfind with position 0 can match only at the start, which makes this a prefix test. The call is
  // moved away inside, so nothing after it may use call.
  if (call.cmd.rfind("plugin:", 0) == 0) {
    plugins::dispatch(app, std::move(call), allowed.value());
    return;
  }
  const CommandEntry* entry = find_command(call.cmd);
  if (!entry) {
    call.respond(false, "Command " + call.cmd + " not found");
    return;
  }
  // Past this point a handler sees the normal form only: every key of its spec is present, and
  // unknown keys are gone.
  auto args = decode_args(entry->spec, call.args);
  if (!args) {
    call.respond(false, args.error());
    return;
  }
  CommandContext cc{&app, call.label};
  // Must be tested before the other two paths, because a deferred entry may have an empty handler.
  if (entry->deferred) {
    run_deferred(*entry, cc, args.value(), std::move(call.respond));
    return;
  }
  if (entry->async) {
    app.blocking_pool().spawn(
        [entry, cc, args = std::move(args.value()), respond = std::move(call.respond)]() mutable {
          answer(respond, run_handler(*entry, cc, args));
        });
    return;
  }
  // Runs on the calling thread, and the reply has been sent by the time this returns.
  answer(call.respond, run_handler(*entry, cc, args.value()));
}

}  // namespace host
