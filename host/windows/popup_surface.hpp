// The menu surface's lifecycle: one active request process-wide, the
// "popup-surface" window that shows it, and the five commands around it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/cmd_error.hpp"
#include "host/common/result.hpp"
#include "host/framework/app.hpp"
#include "host/windows/geometry.hpp"
#include "host/windows/popup_records.hpp"

namespace windows {

inline constexpr const char* kPopupSurface = "popup-surface";

using PopupDone = common::Result<void, host::CmdError>;

/// What the lifecycle needs of the windows; a fake in tests.
class PopupWindows {
 public:
  virtual ~PopupWindows() = default;
  virtual bool exists(const std::string& label) = 0;
  /// Builds the surface unless it exists; attaches its event handler.
  virtual PopupDone build_surface() = 0;
  virtual std::optional<geometry::Rect> surface_rect(const std::string& owner,
                                                     const PopupSurfaceRequest& r) = 0;
  virtual common::Result<void, std::string> place_surface(const geometry::Rect& r) = 0;
  virtual common::Result<bool, host::CmdError> surface_visible() = 0;
  virtual PopupDone show_surface() = 0;
  virtual PopupDone hide_surface() = 0;
  virtual PopupDone focus_surface() = 0;
  /// Focuses the window and its web view; failures are dropped.
  virtual void focus_window(const std::string& label) = 0;
  virtual PopupDone emit(const std::string& label, const std::string& event,
                         const nlohmann::json& payload) = 0;
  /// Runs `task` on the main thread in a later turn of its loop.
  virtual void later(std::function<void()> task) = 0;
  virtual void log(const std::string& line) = 0;
};

enum class PopupEvent { close_requested, destroyed, focus_lost, other };

class PopupSurface {
 public:
  explicit PopupSurface(PopupWindows& windows) : windows_(windows) {}

  common::Result<bool, host::CmdError> open(const std::string& caller, const PopupSurfaceRequest& r);
  common::Result<nlohmann::json, host::CmdError> payload(const std::string& caller);
  PopupDone ready(const std::string& caller, const std::string& id, double width, double height);
  PopupDone error(const std::string& caller, const std::string& id);
  PopupDone close(const std::string& caller, const std::string& id,
                  const std::optional<std::string>& reason,
                  const std::optional<PopupSelection>& selection);
  PopupDone settle(const std::string& caller, const std::string& id, const std::string& reason,
                   const std::optional<PopupSelection>& selection);
  /// Every window's events come here first.
  void owner_event(const std::string& label, PopupEvent e);
  /// The surface window's own events.
  void surface_event(PopupEvent e);
  bool is_owner(const std::string& label);

 private:
  struct Active {
    std::string id;
    std::string owner;
    PopupSurfaceRequest request;
    nlohmann::json payload;
    bool shown = false;
  };
  enum class Mark { first, again, gone };

  Mark mark_shown(const std::string& id);
  PopupDone hide();
  PopupDone fail_ready(const std::string& id, host::CmdError e);
  void end_slot();

  PopupWindows& windows_;
  std::mutex mutex_;
  std::optional<Active> slot_;
};

/// The process-wide surface over the app's real windows. Main thread.
PopupSurface& popup_surface(framework::App& app);

/// The window-event hook's first stop: owner closes and the surface's own events.
void popup_owner_event(framework::App& app, framework::Window& window,
                       const framework::WindowEvent& event);

}  // namespace windows
