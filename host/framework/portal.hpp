// Where the desktop portal lives on the session bus: every portal client
// (colour scheme, global shortcuts) calls the same name and object.
#pragma once

namespace framework {

inline constexpr const char* kPortalBusName = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalObjectPath = "/org/freedesktop/portal/desktop";

}  // namespace framework
