// Guards that keep every web view on the embedded web UI.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/framework/opener.hpp"
#include "host/framework/url.hpp"

namespace nav {

/// The scheme the embedded web UI is served under, on host "localhost".
inline constexpr const char* kAssetScheme = "nivora-app";

enum class Verdict { allow = 0, open_externally = 1, deny = 2 };

Verdict navigation(const framework::Url& url);
/// The origins the embedded pages are served from: only the asset scheme's.
std::vector<std::string> app_origins();
bool is_asset_protocol(const framework::Url& url);

/// Whether the web view may load `url`; hands web and mail links to the
/// opener and refuses them. Text that is not a URL is refused.
bool navigation_guard(const std::string& url, framework::Opener& opener);
/// Sees a new-window request: web and mail links go to the opener; the
/// window is refused in every case.
void new_window_guard(const std::string& url, framework::Opener& opener);
/// Whether the system may be handed `url`: a "mailto" link may carry only the
/// query keys "subject" and "body" (any case), as "attach" and its kin would
/// mail a local file or add recipients. Other URLs pass.
bool external_link_allowed(const framework::Url& url);
/// The refusal of a mail link with other keys.
inline constexpr const char* kMailKeysRefused = "a mail link may carry only a subject and a body";
/// Opens `url` with the system; a refusal or failure is one line on standard error.
void open_external(const std::string& url, framework::Opener& opener);

}  // namespace nav

namespace desktop_os {

/// The init script that defines the frozen, hidden global __NIVORA_DESKTOP__
/// with the members given (`locale`: the system locale, read by the page when
/// no language is stored; `label`: the label of the page's own window, which
/// the page names itself by); none when there is nothing to describe.
std::optional<std::string> script(const std::optional<std::string>& os,
                                  const std::optional<std::string>& locale,
                                  const std::optional<std::string>& label, bool inspectable);

}  // namespace desktop_os
