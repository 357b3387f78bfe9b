// The capability tables of the app's windows and their resolution.
#include "host/context/authority.hpp"

#include <initializer_list>

namespace context {
namespace {

using Names = std::initializer_list<const char*>;

// One group of windows and what they may call. `patterns` are window labels as label_matches reads
// them; each command is a full key with an optional scope, and no scope means that the grant puts
// no limit on the arguments.
struct Capability {
  std::vector<std::string> patterns;
  std::vector<std::pair<std::string, std::optional<Scope>>> commands;
};

const Scope kU4{Scope::Kind::url, {"https://*", "http://*", "mailto:*", "ms-settings:*"}};
const Scope kU2{Scope::Kind::url, {"https://*", "http://*"}};
// The placeholder is no real path: scope_allows puts the configuration folder in its place at each
// check. The "**" reaches files at any depth below attachments.
const Scope kP{Scope::Kind::path, {"$APPCONFIG/attachments/**"}};
const Scope kH{Scope::Kind::url, {"http://**", "https://**", "http://*:*/**", "https://*:*/**"}};

// Adds one entry per name, with the prefix put directly in front: "plugin:fs|" and "stat" give
// "plugin:fs|stat", while an empty prefix leaves a bare command name. The scope is copied to every
// name in the call, so commands with different scopes need separate calls.
void add(Capability& cap, const std::string& prefix, Names names,
         const std::optional<Scope>& scope = std::nullopt) {
  for (const char* n : names) cap.commands.emplace_back(prefix + n, scope);
}

// What every window's capability grants.
void add_common(Capability& cap) {
  add(cap, "plugin:app|",
      {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
       "supports_multiple_windows", "version", "framework_version"});
  add(cap, "plugin:event|", {"emit", "emit_to", "listen", "unlisten"});
  add(cap, "plugin:image|", {"from_bytes", "from_path", "new", "rgba", "size"});
  add(cap, "plugin:menu|",
      {"append",
       "create_default",
       "get",
       "insert",
       "is_checked",
       "is_enabled",
       "items",
       "new",
       "popup",
       "prepend",
       "remove",
       "remove_at",
       "set_accelerator",
       "set_as_app_menu",
       "set_as_help_menu_for_nsapp",
       "set_as_window_menu",
       "set_as_windows_menu_for_nsapp",
       "set_checked",
       "set_enabled",
       "set_icon",
       "set_text",
       "text"});
  add(cap, "plugin:path|",
      {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
       "resolve_directory"});
  add(cap, "plugin:resources|", {"close"});
  add(cap, "plugin:tray|",
      {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
       "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
       "set_title", "set_tooltip", "set_visible"});
  add(cap, "plugin:webview|",
      {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
  add(cap, "plugin:window|",
      {"activity_name",
       "available_monitors",
       "current_monitor",
       "cursor_position",
       "get_all_windows",
       "inner_position",
       "inner_size",
       "internal_toggle_maximize",
       "is_always_on_top",
       "is_closable",
       "is_decorated",
       "is_enabled",
       "is_focused",
       "is_fullscreen",
       "is_maximizable",
       "is_maximized",
       "is_minimizable",
       "is_minimized",
       "is_resizable",
       "is_visible",
       "monitor_from_point",
       "outer_position",
       "outer_size",
       "primary_monitor",
       "scale_factor",
       "scene_identifier",
       "theme",
       "title",
       "hide",
       "show",
       "set_focus",
       "start_dragging"});
  // Every kind of window gets these database commands, so a name added here reaches all four
  // capabilities; commands for the main window alone belong in main_capability.
  add(cap, "plugin:nivora-db|",
      {"open", "execute", "select", "batch", "batch_begin", "batch_part", "batch_commit", "close",
       "path_of", "journal_append", "journal_read", "journal_compact", "attachment_import",
       "attachment_cancel", "attachment_write_bytes", "attachment_sweep", "attachment_remove",
       "attachment_stat"});
  add(cap, "plugin:nivora-session|",
      {"session_state", "session_unlock", "session_lock_now", "session_set_auto_lock",
       "session_activity", "session_focus_changed", "session_pause_notifications"});
}

// The label "main" has no star, so only that exact label gets this set.
Capability main_capability() {
  Capability c{{"main"}, {}};
  add_common(c);
  add(c, "",
      {"app_quit", "app_relaunch", "capture_show", "first_frame_set", "launch_args",
       "main_close_ack", "oauth_cancel", "oauth_flow", "tray_set_model", "capture_hide",
       "popup_surface_open", "popup_surface_close", "window_open", "window_show_ready",
       "window_highlight", "window_set_title"});
  add(c, "plugin:window|",
      {"close", "minimize", "unminimize", "set_decorations", "maximize", "toggle_maximize",
       "unmaximize"});
  // These extend the database commands from add_common; the keys differ, so neither list replaces
  // the other.
  add(c, "plugin:nivora-db|",
      {"remove_replica", "probe_v1_store", "copy_file", "copy_v1_attachments", "remove_temp"});
  // Only the main window keeps the sources' sign-in secrets.
  add(c, "plugin:nivora-secrets|", {"get", "set", "remove", "remove_all", "names"});
  add(c, "plugin:autostart|", {"enable", "disable", "is_enabled"});
  add(c, "plugin:deep-link|", {"get_current"});
  add(c, "plugin:dialog|", {"open", "save"});
  add(c, "plugin:fs|",
      {"open", "read_text_file", "stat", "write", "write_file", "write_text_file"});
  add(c, "plugin:global-shortcut|", {"is_registered", "register", "unregister"});
  // All five steps of a request carry the same scope, and resolve stores a separate copy with its
  // own id for each.
  add(c, "plugin:http|",
      {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel", "fetch_cancel_body"}, kH);
  add(c, "plugin:opener|", {"open_url"}, kU4);
  add(c, "plugin:opener|", {"open_path"}, kP);
  // Granted without a scope, unlike the two opener commands above: check succeeds for it with an
  // empty optional, leaving nothing to test the path against.
  add(c, "plugin:opener|", {"reveal_item_in_dir"});
  return c;
}

Capability capture_capability() {
  Capability c{{"capture"}, {}};
  add_common(c);
  add(c, "",
      {"capture_hide", "popup_surface_open", "popup_surface_close", "window_open",
       "window_show_ready", "window_fit_height"});
  add(c, "plugin:window|", {"set_size"});
  return c;
}

Capability floating_capability() {
  // One set serves three sorts of label: "compact" and "timer" must match exactly, while
  // "sticky-*" takes any label with that beginning, such as "sticky-3".
  Capability c{{"compact", "sticky-*", "timer"}, {}};
  add_common(c);
  add(c, "",
      {"popup_surface_open", "popup_surface_close", "window_open", "window_show_ready",
       "window_highlight", "window_set_title", "window_fit_height", "snap_to_edge"});
  add(c, "plugin:window|",
      {"close", "minimize", "unminimize", "set_decorations", "set_always_on_top", "set_max_size",
       "set_min_size", "set_position", "set_size"});
  add(c, "plugin:opener|", {"open_url"}, kU2);
  return c;
}

Capability task_capability() {
  // Kept apart from the floating windows because the grants differ: task windows can open a file
  // dialog and attachments, but cannot call window_fit_height or snap_to_edge.
  Capability c{{"task-*"}, {}};
  add_common(c);
  add(c, "",
      {"popup_surface_open", "popup_surface_close", "window_open", "window_show_ready",
       "window_highlight", "window_set_title"});
  add(c, "plugin:window|",
      {"close", "minimize", "unminimize", "set_decorations", "set_always_on_top", "set_max_size",
       "set_min_size", "set_position", "set_size"});
  add(c, "plugin:dialog|", {"open"});
  add(c, "plugin:opener|", {"open_url"}, kU2);
  add(c, "plugin:opener|", {"open_path"}, kP);
  return c;
}

// Glob match where "**" always crosses "/" and "*" does unless `slash_stops`.
bool glob(std::string_view pat, std::string_view text, bool slash_stops) {
  // The pattern has to use up the whole text; a match of just its beginning is not enough.
  if (pat.empty()) return text.empty();
  // This must be tested before the single star, or a path pattern would read "**" as two stars
  // that both stop at the first "/".
  if (pat.substr(0, 2) == "**") {
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (glob(pat.substr(2), text.substr(i), slash_stops)) return true;
    }
    return false;
  }
  if (pat.front() == '*') {
    // Tries every length the star could cover, from nothing to the whole rest, until the remaining
    // pattern fits.
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (glob(pat.substr(1), text.substr(i), slash_stops)) return true;
      if (i < text.size() && slash_stops && text[i] == '/') return false;
    }
    return false;
  }
  return !text.empty() && pat.front() == text.front() &&
         glob(pat.substr(1), text.substr(1), slash_stops);
}

}  // namespace

// A star has a meaning only as the last character. "task-*" matches "task-7" and also "task-"
// itself, and a lone "*" would match every label. substr shortens its count to fit, so a label
// shorter than the prefix just compares unequal.
bool label_matches(std::string_view pattern, std::string_view label) {
  if (!pattern.empty() && pattern.back() == '*') {
    const auto prefix = pattern.substr(0, pattern.size() - 1);
    return label.substr(0, prefix.size()) == prefix;
  }
  return pattern == label;
}

// One matching entry is enough, and an empty list allows nothing. `appconfig` matters only for
// path scopes and should come without a trailing slash, since the pattern brings its own.
bool scope_allows(const Scope& scope, std::string_view value, std::string_view appconfig) {
  for (const auto& entry : scope.allow) {
    std::string pat = entry;
    if (scope.kind == Scope::Kind::path) {
      // A path with ".." could climb out of the allowed folder.
      if (value.find("/../") != std::string_view::npos ||
          (value.size() >= 3 && value.substr(value.size() - 3) == "/.."))
        return false;
      if (pat.rfind("$APPCONFIG", 0) == 0) pat = std::string(appconfig) + pat.substr(10);
    }
    if (glob(pat, value, scope.kind == Scope::Kind::path)) return true;
  }
  return false;
}

// Flattens the capabilities into one map from command key to grants, with one grant for each
// capability that lists the key. Scopes go into a separate list and the grant keeps just an id. As
// the tables stand, "plugin:opener|open_url" gets id 6 for the main window, after the five fetch
// scopes, and id 8 for the floating windows.
CommandAuthority CommandAuthority::resolve() {
  CommandAuthority out;
  for (const Capability& cap :
       {main_capability(), capture_capability(), floating_capability(), task_capability()}) {
    for (const auto& [key, scope] : cap.commands) {
      Grant grant{cap.patterns, std::nullopt};
      if (scope) {
        out.scopes_.push_back(*scope);
        // Taken after the push, so ids start at 1 and the id is one more than the index; scope()
        // undoes this.
        grant.scope = static_cast<int>(out.scopes_.size());
      }
      out.grants_[key].push_back(std::move(grant));
    }
  }
  // Known to the table but callable by no window.
  for (const char* key : {"popup_surface_error", "popup_surface_payload", "popup_surface_ready"}) {
    // Indexing alone creates the key with an empty grant list, so check answers "not allowed by
    // ACL" for it instead of "not found".
    out.grants_[key];
  }
  return out;
}

// Decides by command and window label alone. An empty optional is a success without a scope, not a
// refusal; an id means that the caller still has to fetch the scope and pass the argument to
// scope_allows.
framework::Result<std::optional<int>, std::string> CommandAuthority::check(
    std::string_view key, std::string_view label) const {
  auto it = grants_.find(key);
  if (it == grants_.end()) return framework::err("Command " + std::string(key) + " not found");
  for (const Grant& g : it->second) {
    for (const auto& p : g.patterns) {
      // The first matching grant wins, in the order resolve lists the capabilities. Today no label
      // matches two of them; with overlapping patterns the earlier scope would hide the later one.
      if (label_matches(p, label)) return g.scope;
    }
  }
  return framework::err("Command " + std::string(key) + " not allowed by ACL");
}

// Gives null for 0, negative ids and ids past the end; testing for less than 1 first keeps a
// negative id from becoming a huge index in the cast. The pointer leads into this object's own
// list, so it must not outlive the object.
const Scope* CommandAuthority::scope(int id) const {
  if (id < 1 || static_cast<std::size_t>(id) > scopes_.size()) return nullptr;
  return &scopes_[static_cast<std::size_t>(id) - 1];
}

}  // namespace context
