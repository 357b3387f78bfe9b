// JSON parameters to SQLite values and SQLite columns back to JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/root/db_error.hpp"

struct sqlite3_stmt;

namespace nivora_db {

struct Blob {
  std::vector<std::uint8_t> bytes;
};

/// Text is borrowed from the JSON value it was bound from, which must outlive it.
using BoundValue = std::variant<std::monostate, std::int64_t, double, std::string_view, Blob>;

/// "invalid_argument" with "unsupported bind value" for arrays, unknown objects, bad
/// "bytes" arrays and "bigint" texts that are not signed 64-bit decimals.
DbResult<BoundValue> bind_value(const nlohmann::json& value);

/// Binds `value` as parameter `index` (1-based); answers SQLite's result code. Text is
/// bound without a copy: clear the bindings before the borrowed JSON goes away.
int bind_to(sqlite3_stmt* stmt, int index, const BoundValue& value);

/// Column `col` of the current row as JSON: NULL null, INTEGER and REAL numbers (NaN and
/// the infinities null), TEXT a string with invalid UTF-8 replaced, BLOB {"bytes": [...]}.
nlohmann::json column_json(sqlite3_stmt* stmt, int col);

}  // namespace nivora_db
