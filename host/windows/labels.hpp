// Window roles, and the labels and start URLs that follow from a role and id.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace windows {

/// The kinds of window, in table order (the order indexes role tables).
enum class Role {
  main,
  sticky,
  stickyTask,
  stickyNext,
  stickySmart,
  compact,
  timer,
  task,
  capture
};

enum class UiDir { ltr, rtl };

/// The JSON name of a role, e.g. "stickyNext".
std::string_view role_name(Role role);
/// The role of an exact, case-sensitive JSON name.
std::optional<Role> role_named(std::string_view name);
/// sticky, stickyTask, stickySmart and task: one window per id.
bool is_keyed(Role role);
/// Roles whose windows step away from one another when placed: the same
/// role, or any two kinds of sticky note (one size, one spot).
bool cascades_with(Role a, Role b);

}  // namespace windows

namespace windows::labels {

/// The window label of `role` and `id`; none for a keyed role without a
/// non-empty id. The id is ignored for single-instance roles.
std::optional<std::string> label_of(Role role, const std::optional<std::string>& id);

/// The id itself when it is 1–64 bytes of [A-Za-z0-9_-], else "h" and 16
/// hex digits of its SHA-256.
std::string key_of(std::string_view id);

/// The SHA-256 digest of `bytes`.
std::array<unsigned char, 32> sha256(std::string_view bytes);

/// "index.html?win=" and the role, with "&list=" or "&id=" and the
/// percent-encoded id for keyed roles (an absent id counts as empty).
std::string url_of(Role role, const std::optional<std::string>& id);

/// Every UTF-8 byte but the RFC 3986 unreserved ones as "%XX".
std::string percent_encode(std::string_view text);

/// The role an existing label belongs to; none for foreign labels.
std::optional<Role> role_of(std::string_view label);

}  // namespace windows::labels
