// One row-level change as a client pushes it: reading and checking it, its
// times in one canonical form, and the last-writer rule between two versions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace server::sync {

struct Change {
  std::string entity;
  std::string id;
  bool is_put = true;
  /// The row for a put; null for a delete.
  nlohmann::json data;
  /// UTC with milliseconds ("2026-03-29T10:00:00.000Z"), or empty.
  std::string updated_at;
  std::string origin;
};

/// Why a pushed change was refused: the member at fault and what is wrong.
struct ChangeFault {
  std::string path;
  std::string message;
};

/// The change in `value`, with `updatedAt` and the row's "updated_at"
/// normalised to UTC milliseconds; or the first fault found.
std::variant<Change, ChangeFault> read_change(const nlohmann::json& value);

/// An ISO-8601 instant with a zone ("Z", "+hh", "+hhmm" or "+hh:mm"; seconds
/// and fraction optional) as UTC milliseconds text, the fraction cut to three
/// digits; empty for anything else (no zone, a bad date, a stray character,
/// a UTC year outside 0000-9999).
std::optional<std::string> utc_millis(std::string_view text);

/// The version of a row a channel holds: what the last-writer rule compares.
struct Version {
  std::string updated_at;
  std::string origin;
};

/// True when `incoming` replaces `current`: a later time wins, and on equal
/// times the greater or equal origin. Times compare as normalised texts.
bool incoming_wins(const Version& current, const Version& incoming);

}  // namespace server::sync
