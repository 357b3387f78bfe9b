// The GlobalShortcuts portal over GDBus, for displays where no program may
// grab keys itself (Wayland): one portal session per bound accelerator; its
// Activated signal is the press.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/framework/app.hpp"

namespace tray {

/// The end of a bind: ok, or refused with {code, message}; the codes are
/// "unsupported" (no portal with the interface) and "conflict" (the desktop
/// or the user declined the shortcut).
struct PortalAnswer {
  bool ok = true;
  nlohmann::json value;
};

/// Binds `accelerator` (the service's text) with its trigger preferred and
/// calls `done` once, on the main thread. A press reaches "main" as
/// "global-shortcut:pressed" {shortcut, state: "Pressed"}. A bind still
/// waiting for the desktop is closed and refused when a new one starts.
void portal_bind(framework::App& app, const std::string& accelerator,
                 std::function<void(PortalAnswer)> done);

/// How long a request waits for the desktop's answer before it is closed
/// and refused (two minutes unless set; end-to-end runs shorten it). Main thread.
void portal_answer_timeout(framework::App& app, unsigned milliseconds);

/// Closes the accelerator's session, if any. Main thread.
void portal_unbind(framework::App& app, const std::string& accelerator);

}  // namespace tray
