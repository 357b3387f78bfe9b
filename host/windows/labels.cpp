// Labels and start URLs: pure functions of a role and an id.
#include "host/windows/labels.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace windows {
namespace {

// The order must match the Role enum: role_name indexes this table with the enum value and
// role_named casts the index back. A role inserted in one place only would shift every name after
// it.
constexpr std::array<std::string_view, 9> kRoleNames = {"main",       "sticky",      "stickyTask",
                                                        "stickyNext", "stickySmart", "compact",
                                                        "timer",      "task",        "capture"};

// Plain ASCII ranges keep the answer independent of the locale and turn down bytes from 0x80 up.
// Both key_of and percent_encode use this, so widening it changes labels and URLs together.
bool is_key_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool starts_with(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a shorter text, which then simply compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

// A list id that would spell another role's label after "sticky-" ("next",
// "task-…", "smart-…") must not reach that window: it is hashed instead.
bool shadows_other_sticky(std::string_view id) {
  return id == "next" || starts_with(id, "task-") || starts_with(id, "smart-");
}

// Takes the first 8 of the 32 digest bytes, high half first, so a byte 0x2e becomes "2e". With the
// leading "h" the key is 17 characters long, all of them key bytes.
std::string hashed_key(std::string_view id) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto digest = labels::sha256(id);
  std::string key = "h";
  for (int i = 0; i < 8; ++i) {
    key += kHex[digest[i] >> 4];
    key += kHex[digest[i] & 0xf];
  }
  return key;
}

}  // namespace

std::string_view role_name(Role role) { return kRoleNames[static_cast<std::size_t>(role)]; }

std::optional<Role> role_named(std::string_view name) {
  for (std::size_t i = 0; i < kRoleNames.size(); ++i) {
    if (kRoleNames[i] == name) return static_cast<Role>(i);
  }
  return std::nullopt;
}

bool is_keyed(Role role) {
  return role == Role::sticky || role == Role::stickyTask || role == Role::stickySmart ||
         role == Role::task;
}

namespace {
bool is_sticky(Role role) {
  return role == Role::sticky || role == Role::stickyTask || role == Role::stickyNext ||
         role == Role::stickySmart;
}
}  // namespace

// Symmetric in a and b, so callers may pass the new and the existing window in either order.
bool cascades_with(Role a, Role b) { return a == b || (is_sticky(a) && is_sticky(b)); }

}  // namespace windows

namespace windows::labels {

std::array<unsigned char, 32> sha256(std::string_view bytes) {
  std::array<unsigned char, 32> out{};
  unsigned int size = 0;
  // EVP_Digest returns 1 on success. The size check also makes sure that the whole array was
  // filled.
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != out.size()) {
    // Only a broken crypto library fails a one-shot digest.
    throw std::runtime_error("SHA-256 failed");
  }
  return out;
}

std::string key_of(std::string_view id) {
  // The empty check is needed because all_of is true for an empty range, and an empty id would
  // otherwise count as plain.
  const bool plain = !id.empty() && id.size() <= 64 &&
                     std::all_of(id.begin(), id.end(),
                                 [](char c) { return is_key_byte(static_cast<unsigned char>(c)); });
  return plain ? std::string(id) : hashed_key(id);
}

std::optional<std::string> label_of(Role role, const std::optional<std::string>& id) {
  if (!is_keyed(role)) {
    // Single-instance labels equal the role name, except that "stickyNext" is spelled
    // "sticky-next".
    return role == Role::stickyNext ? std::string("sticky-next") : std::string(role_name(role));
  }
  // Past this check the id is present and not empty, which the cases below rely on when they
  // dereference it.
  if (!id || id->empty()) return std::nullopt;
  switch (role) {
    case Role::sticky:
      // The list id "task-t1" would otherwise give "sticky-task-t1", the label of task t1. Its
      // hashed key starts with "h", so role_of still answers sticky.
      return "sticky-" + (shadows_other_sticky(*id) ? hashed_key(*id) : key_of(*id));
    case Role::stickyTask:
      return "sticky-task-" + key_of(*id);
    case Role::stickySmart:
      return "sticky-smart-" + key_of(*id);
    // Only task gets here, since is_keyed lets four roles through and the other three have cases.
    default:
      return "task-" + key_of(*id);
  }
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // char may be signed; without the cast a byte such as 0xC3 could be negative and index outside
    // kHex. As unsigned it gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (is_key_byte(c) || c == '.' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

// The URL carries the whole id, not the shortened key of the label, so the page can get back an id
// that was hashed there.
std::string url_of(Role role, const std::optional<std::string>& id) {
  std::string url = "index.html?win=" + std::string(role_name(role));
  if (!is_keyed(role)) return url;
  url += role == Role::sticky ? "&list=" : "&id=";
  return url + percent_encode(id.value_or(""));
}

std::optional<Role> role_of(std::string_view label) {
  if (label == "main") return Role::main;
  if (label == "timer") return Role::timer;
  if (label == "compact") return Role::compact;
  if (label == "capture") return Role::capture;
  // Order matters from here down: "sticky-" is also a prefix of the three more specific forms, so
  // it must be tried after them. "sticky-nextx" fails the exact match and falls through to sticky.
  if (label == "sticky-next") return Role::stickyNext;
  if (starts_with(label, "sticky-task-")) return Role::stickyTask;
  if (starts_with(label, "sticky-smart-")) return Role::stickySmart;
  if (starts_with(label, "sticky-")) return Role::sticky;
  if (starts_with(label, "task-")) return Role::task;
  return std::nullopt;
}

}  // namespace windows::labels
