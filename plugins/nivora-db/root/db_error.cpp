// Error codes, their wire text and the mapping of SQLite failures.
#include "plugins/nivora-db/root/db_error.hpp"

#include <array>
#include <cstring>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

namespace nivora_db {

namespace {

// Indexed by the numeric value of ErrorCode, so the order must match the enum exactly. A missing
// string would still compile and leave an empty text at the end.
constexpr std::array<std::string_view, 17> kCodeTexts = {
    "invalid_argument", "unsupported", "guard_mismatch", "constraint",    "disk_full",
    "locked",           "corrupt",     "read_only",      "io_error",      "unavailable",
    "sql_error",        "too_large",   "cancelled",      "outside_scope", "v1_not_found",
    "v1_copy_unstable", "internal",
};

// Expects a primary code; an extended one would match no case and fall to sql_error, as primary
// codes without a case of their own do.
ErrorCode code_of_primary(int primary) {
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorCode::locked;
    case SQLITE_READONLY:
      return ErrorCode::read_only;
    case SQLITE_IOERR:
      return ErrorCode::io_error;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ErrorCode::corrupt;
    case SQLITE_FULL:
      return ErrorCode::disk_full;
    case SQLITE_CANTOPEN:
      return ErrorCode::unavailable;
    case SQLITE_CONSTRAINT:
      return ErrorCode::constraint;
    default:
      return ErrorCode::sql_error;
  }
}

}  // namespace

// at() throws std::out_of_range for a value beyond the table instead of reading past it.
std::string_view code_text(ErrorCode code) { return kCodeTexts.at(static_cast<size_t>(code)); }

DbError DbError::make(ErrorCode code, std::string message) {
  DbError e;
  e.code = code;
  e.message = std::move(message);
  return e;
}

DbError DbError::io(std::string_view context, int err) {
  return io(context, std::string_view(std::strerror(err)));
}

DbError DbError::io(std::string_view context, std::string_view system_text) {
  std::string message(context);
  message += ": ";
  message += system_text;
  return make(ErrorCode::io_error, std::move(message));
}

std::string DbError::text() const {
  std::string out(code_text(code));
  out += ": ";
  out += message;
  return out;
}

nlohmann::json to_json(const DbError& error) {
  nlohmann::json out = nlohmann::json::object();
  out["code"] = std::string(code_text(error.code));
  out["message"] = error.message;
  // Tests whether a value is present, not whether it is non-zero, so statement index 0 is still
  // written.
  if (error.statement_index) out["statementIndex"] = *error.statement_index;
  if (error.sqlite_code) out["sqliteCode"] = *error.sqlite_code;
  return out;
}

DbError from_sqlite(int extended_code, const char* message) {
  DbError e;
  // The low 8 bits of an extended code are its primary code: 2067 & 0xff is 19, SQLITE_CONSTRAINT,
  // which becomes constraint. The full 2067 is kept in sqlite_code.
  e.code = code_of_primary(extended_code & 0xff);
  e.sqlite_code = extended_code;
  // An empty message is treated like a null one, so the error doesn't reach the caller without a
  // description.
  if (message != nullptr && *message != '\0') {
    e.message = message;
  } else {
    e.message =
        "Error code " + std::to_string(extended_code) + ": " + sqlite3_errstr(extended_code);
  }
  return e;
}

}  // namespace nivora_db
