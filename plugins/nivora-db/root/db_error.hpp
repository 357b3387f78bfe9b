// The plugin's one error type: a code the web UI switches on, and a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "host/common/result.hpp"

namespace nivora_db {

using common::Result;

// Spelled like the wire strings; the order is fixed.
enum class ErrorCode {
  invalid_argument,
  unsupported,
  guard_mismatch,
  constraint,
  disk_full,
  locked,
  corrupt,
  read_only,
  io_error,
  unavailable,
  sql_error,
  too_large,
  cancelled,
  outside_scope,
  v1_not_found,
  v1_copy_unstable,
  internal,
};

std::string_view code_text(ErrorCode code);

struct DbError {
  ErrorCode code = ErrorCode::internal;
  std::string message;
  std::optional<std::int64_t> statement_index;
  std::optional<int> sqlite_code;

  static DbError make(ErrorCode code, std::string message);
  /// "io_error" with "{context}: {system text}", the system text taken from `err` (an errno).
  static DbError io(std::string_view context, int err);
  static DbError io(std::string_view context, std::string_view system_text);

  /// "{code}: {message}".
  std::string text() const;
};

/// {"code", "message", "statementIndex"?, "sqliteCode"?}; absent members are left out.
nlohmann::json to_json(const DbError& error);

/// Maps an extended SQLite result code; `message` is SQLite's own text, or null when
/// there was none, in which case "Error code {code}: {description}" is used.
DbError from_sqlite(int extended_code, const char* message);

template <class T>
using DbResult = Result<T, DbError>;

}  // namespace nivora_db
