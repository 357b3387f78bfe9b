// Wiring of the session store to IPC, events and window hooks.
#include "host/session_plugin.hpp"

#include <cstdio>
#include <memory>

#include "plugins/nivora-session/commands.hpp"

namespace plugins {

namespace {

constexpr const char* kChanged = "session:changed";

// The state is turned into text before the post, so the queued task owns its data and does not
// refer to a session that may have changed by then.
void emit_changed(framework::App& app, const nlohmann::ordered_json& state) {
  // The timer thread only posts: the emit runs on the main loop, never waited for.
  framework::App::post_to_main([&app, text = state.dump()] {
    // A failed parse or emit ends here as a log line instead of leaving the posted task as an
    // exception.
    try {
      app.emit_all(kChanged, nlohmann::json::parse(text));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "nivora-session: %s not delivered: %s\n", kChanged, e.what());
    }
  });
}

}  // namespace

framework::Result<Handler, std::string> session_plugin(framework::App& app) {
  auto store = nivora_session::SessionStore::create(
      nivora_session::system_now,
      [&app](const nlohmann::ordered_json& state) { emit_changed(app, state); });
  // Started before the store is managed: on failure the plugin is refused and the app never gets a
  // store.
  if (auto started = store->start_timer(std::chrono::seconds(1)); !started) {
    return framework::err(started.error());
  }
  app.manage(store);
  // The app owns the store and the handler only watches it, so the handler cannot keep it alive; a
  // call after its end is still answered, with an error.
  return Handler([store = std::weak_ptr(store)](framework::App&, const std::string& command,
                                                framework::Invocation call, std::optional<int>) {
    const auto live = store.lock();
    if (!live) {
      call.respond(false, {{"code", "internal"}, {"message", "the session is closed"}});
      return;
    }
    auto reply = nivora_session::answer(*live, command, call.args);
    call.respond(reply.ok, framework::JsonText{reply.value.dump()});
  });
}

void session_window_event(framework::App& app, framework::Window& window,
                          const framework::WindowEvent& event) {
  using Kind = framework::WindowEvent::Kind;
  const auto store = app.state<nivora_session::SessionStore>();
  if (!store) return;
  const std::string label = window.label();
  if (event.kind == Kind::destroyed) {
    // A destroyed window counts as unfocused from now on, whatever focus events came before.
    store->update([&label](nivora_session::Session& s, nivora_session::Millis now) {
      nivora_session::focus_changed(s, label, false, now);
      return false;
    });
  } else if (event.kind == Kind::minimized && label == "main") {
    // Minimising any other window leaves the session as it is.
    store->update([](nivora_session::Session& s, nivora_session::Millis) {
      return nivora_session::main_hidden(s);
    });
  }
}

}  // namespace plugins
