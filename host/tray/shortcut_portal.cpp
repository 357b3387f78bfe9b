// GlobalShortcuts over GDBus: CreateSession, then BindShortcuts with the
// preferred trigger; both answer through a Request object's Response.
#include "host/tray/shortcut_portal.hpp"

#include <gio/gio.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "host/framework/portal.hpp"
#include "host/tray/accel.hpp"

namespace tray {
namespace {

constexpr const char* kShortcuts = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr const char* kSession = "org.freedesktop.portal.Session";
constexpr const char* kUnsupported = "no global-shortcut service on this display";

struct Call;

struct PortalState {
  GDBusConnection* bus = nullptr;  // held for the life of the process
  guint activated = 0;
  unsigned tokens = 0;
  std::map<std::string, std::string> sessions;  // accelerator to session handle
  // How long a request may wait for its Response: the desktop may ask the
  // person first, so it is long, but not forever.
  guint answer_ms = 120'000;
  std::weak_ptr<Call> pending;  // the newest request, until it ends
};

// What a Request ended with: the call's error, or the Response's code and results.
struct Outcome {
  std::optional<std::string> error;
  guint32 code = 2;
  GVariant* results = nullptr;  // borrowed for the callback
  bool ended_here = false;      // we stopped waiting; `error` says why
};

struct Call {
  GDBusConnection* bus;
  std::string path;  // the Request object's
  guint subscription = 0;
  guint timeout = 0;
  bool finished = false;
  std::function<void(const Outcome&)> then;

  void finish(const Outcome& outcome) {
    if (finished) return;
    finished = true;
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (timeout != 0) g_source_remove(timeout);
    timeout = 0;
    then(outcome);
  }
};

using CallRef = std::shared_ptr<Call>;

// Stops waiting for a request: the desktop is told to drop it (and its
// dialog), and the caller hears why.
void end_unanswered(const CallRef& call, const char* why) {
  g_dbus_connection_call(call->bus, framework::kPortalBusName, call->path.c_str(), kRequest,
                         "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
                         nullptr, nullptr);
  call->finish(Outcome{why, 2, nullptr, true});
}

// A dialog nobody answers must not hold the hotkey's later changes, which
// wait for this one.
gboolean on_timeout(gpointer data) {
  const CallRef call = *static_cast<CallRef*>(data);
  call->timeout = 0;  // this source ends with the return below
  end_unanswered(call, "the desktop did not answer the shortcut request in time");
  return G_SOURCE_REMOVE;
}

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                 GVariant* params, gpointer data) {
  const CallRef call = *static_cast<CallRef*>(data);
  Outcome outcome;
  if (g_variant_is_of_type(params, G_VARIANT_TYPE("(ua{sv})"))) {
    g_variant_get(params, "(u@a{sv})", &outcome.code, &outcome.results);
  }
  call->finish(outcome);
  if (outcome.results) g_variant_unref(outcome.results);
}

void on_returned(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<CallRef> call(static_cast<CallRef*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) (*call)->finish(Outcome{std::string(error->message)});
}

// The Request object's path is known from the token, so its Response is
// listened to before the call can answer.
void request(PortalState& st, const char* iface, const char* method, const std::string& token,
             GVariant* params, std::function<void(const Outcome&)> then) {
  std::string sender = g_dbus_connection_get_unique_name(st.bus);
  sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  const std::string path =
      std::string(framework::kPortalObjectPath) + "/request/" + sender + "/" + token;
  auto call = std::make_shared<Call>(Call{st.bus, path, 0, 0, false, std::move(then)});
  // The subscription, the timeout and the pending call each hold a reference
  // for C: the first two freed by their destroy-notify, the last by on_returned.
  const auto release = [](gpointer p) { delete static_cast<CallRef*>(p); };
  call->subscription = g_dbus_connection_signal_subscribe(
      st.bus, framework::kPortalBusName, kRequest, "Response", path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_response, new CallRef(call), release);
  call->timeout =
      g_timeout_add_full(G_PRIORITY_DEFAULT, st.answer_ms, on_timeout, new CallRef(call), release);
  g_dbus_connection_call(st.bus, framework::kPortalBusName, framework::kPortalObjectPath, iface,
                         method, params, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                         nullptr, on_returned, new CallRef(call));
  st.pending = call;
}

std::string next_token(PortalState& st) { return "nivora" + std::to_string(++st.tokens); }

// The session handle comes back as a string on most portals, as a path on some.
std::optional<std::string> session_of(GVariant* results) {
  if (!results) return std::nullopt;
  g_autoptr(GVariant) v = g_variant_lookup_value(results, "session_handle", nullptr);
  if (!v) return std::nullopt;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH)) {
    const char* handle = g_variant_get_string(v, nullptr);
    if (g_variant_is_object_path(handle)) return std::string(handle);
  }
  return std::nullopt;
}

bool binds(GVariant* results, const std::string& id) {
  if (!results) return false;
  g_autoptr(GVariant) list =
      g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
  if (!list) return false;
  GVariantIter iter;
  g_variant_iter_init(&iter, list);
  const gchar* got = nullptr;
  GVariant* props = nullptr;
  bool found = false;
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &got, &props)) {
    found = found || id == got;
    g_variant_unref(props);
  }
  return found;
}

void close_session(PortalState& st, const std::string& handle) {
  g_dbus_connection_call(st.bus, framework::kPortalBusName, handle.c_str(), kSession, "Close",
                         nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                         nullptr);
}

PortalAnswer refuse(const char* code, const std::string& message) {
  return {false, {{"code", code}, {"message", message}}};
}

void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant* params, gpointer data) {
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(osta{sv})"))) return;
  const gchar *handle = nullptr, *id = nullptr;
  g_variant_get(params, "(&o&st@a{sv})", &handle, &id, nullptr, nullptr);
  auto* app = static_cast<framework::App*>(data);
  const auto st = app->state<PortalState>();
  if (!st) return;
  // The shortcut's id is its accelerator, and it counts only in its own session.
  const auto it = st->sessions.find(id);
  if (it == st->sessions.end() || it->second != handle) return;
  app->emit_to("main", "global-shortcut:pressed", {{"shortcut", it->first}, {"state", "Pressed"}});
}

std::shared_ptr<PortalState> state_of(framework::App& app) {
  if (auto st = app.state<PortalState>()) return st;
  auto st = std::make_shared<PortalState>();
  st->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (st->bus) {
    st->activated = g_dbus_connection_signal_subscribe(
        st->bus, framework::kPortalBusName, kShortcuts, "Activated", framework::kPortalObjectPath,
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_activated, &app, nullptr);
  }
  app.manage(st);
  return st;
}

void bind_in(framework::App& app, const std::string& accelerator, const std::string& trigger,
             const std::string& session, std::function<void(PortalAnswer)> done) {
  auto st = state_of(app);
  const std::string token = next_token(*st);
  GVariantBuilder shortcut;
  g_variant_builder_init(&shortcut, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&shortcut, "{sv}", "description",
                        g_variant_new_string("Add a task from anywhere"));
  g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger",
                        g_variant_new_string(trigger.c_str()));
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  GVariant* entry[] = {g_variant_new("(sa{sv})", accelerator.c_str(), &shortcut)};
  GVariant* list = g_variant_new_array(G_VARIANT_TYPE("(sa{sv})"), entry, 1);
  GVariant* params = g_variant_new("(o@a(sa{sv})sa{sv})", session.c_str(), list, "", &options);
  request(
      *st, kShortcuts, "BindShortcuts", token, params,
      [&app, accelerator, session, done = std::move(done)](const Outcome& o) {
        auto now = state_of(app);
        if (!o.error && o.code == 0 && binds(o.results, accelerator)) {
          now->sessions[accelerator] = session;
          return done({true, nullptr});
        }
        close_session(*now, session);
        done(refuse("conflict", o.error ? *o.error : "the desktop did not bind " + accelerator));
      });
}

}  // namespace

void portal_bind(framework::App& app, const std::string& accelerator,
                 std::function<void(PortalAnswer)> done) {
  const auto trigger = portal_trigger(accelerator);
  if (!trigger) return done(refuse("invalidArgument", "not an accelerator: " + accelerator));
  auto st = state_of(app);
  if (!st->bus) return done(refuse("unsupported", kUnsupported));
  if (st->sessions.count(accelerator) > 0) return done({true, nullptr});
  // A request still open belongs to a caller that has moved on (a reloaded
  // page): its late answer must not bind beside this one.
  if (const auto old = st->pending.lock(); old && !old->finished) {
    end_unanswered(old, "a newer shortcut request replaced this one");
  }
  const std::string token = next_token(*st);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string(token.c_str()));
  request(*st, kShortcuts, "CreateSession", token, g_variant_new("(a{sv})", &options),
          [&app, accelerator, trigger = *trigger, done = std::move(done)](const Outcome& o) {
            // No portal, or one without the interface, and a refused session
            // all leave the service unavailable here.
            const auto session = o.error || o.code != 0 ? std::nullopt : session_of(o.results);
            if (!session)
              return done(refuse("unsupported", o.ended_here ? *o.error : kUnsupported));
            bind_in(app, accelerator, trigger, *session, done);
          });
}

void portal_answer_timeout(framework::App& app, unsigned milliseconds) {
  state_of(app)->answer_ms = milliseconds;
}

void portal_unbind(framework::App& app, const std::string& accelerator) {
  const auto st = app.state<PortalState>();
  if (!st) return;
  const auto it = st->sessions.find(accelerator);
  if (it == st->sessions.end()) return;
  close_session(*st, it->second);
  st->sessions.erase(it);
}

}  // namespace tray
