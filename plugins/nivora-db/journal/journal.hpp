// The failed-writes journal: JSON Lines of field writes that have not reached a
// database yet, so a typed value survives a crash or a failed commit.
// Thread note: every method may be called from any thread; one lock serialises them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/root/db_error.hpp"
#include "plugins/nivora-db/root/poison_mutex.hpp"

namespace nivora_db {

inline constexpr std::string_view kJournalFileName = "failed-writes.jsonl";

class Journal {
 public:
  explicit Journal(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  /// Appends one line and flushes it to disk. With retention on, an entry that could not
  /// be written is kept in memory until a later read writes it.
  DbResult<void> append(const nlohmann::json& entry);

  /// Writes what it can of the retained entries, then answers the effective entries of the
  /// file and of whatever stays retained (a full disk still lets the journal be listed).
  DbResult<std::vector<nlohmann::json>> read();

  /// Rewrites the file without the given ids; answers how many entries it kept.
  DbResult<std::uint32_t> compact(const std::vector<std::string>& remove_ids);

  /// Switches retention on with an empty list; clears a poisoned lock.
  void retain_failed_appends();

  bool retaining();

 private:
  struct State {
    std::optional<std::vector<nlohmann::json>> retained;
  };

  std::filesystem::path path_;
  PoisonMutex mu_;
  State state_;  // guarded by mu_
};

/// Only the newest entry for each id and for each (sourceId, entity, entityId, field),
/// in the order of their last appearance.
std::vector<nlohmann::json> effective(const std::vector<nlohmann::json>& entries);

/// One journal line: compact JSON with every non-ASCII character escaped, so a line cut
/// short is never invalid UTF-8. Ends with a line feed.
DbResult<std::string> journal_line(const nlohmann::json& entry);

/// The entries of a journal text; unreadable lines are skipped.
std::vector<nlohmann::json> parse_journal(std::string_view text);

}  // namespace nivora_db
