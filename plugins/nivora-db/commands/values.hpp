// JSON parameters to SQLite values and SQLite columns back to JSON text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/common/json_writer.hpp"
#include "plugins/nivora-db/root/db_error.hpp"

struct sqlite3_stmt;

namespace nivora_db {

struct Blob {
  std::vector<std::uint8_t> bytes;
};

/// Text owns its bytes, moved out of the request rather than copied.
using BoundValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

/// "invalid_argument" with "unsupported bind value" for arrays, unknown objects, bad
/// "bytes" arrays, "base64" texts that are not canonical base64, and "bigint" texts that
/// are not signed 64-bit decimals. Strings are moved out of `value`.
DbResult<BoundValue> bind_value(nlohmann::json&& value);

/// Binds `value` as parameter `index` (1-based); answers SQLite's result code. Text and
/// BLOBs are bound without a copy: clear the bindings before `value` goes away.
int bind_to(sqlite3_stmt* stmt, int index, const BoundValue& value);

/// The size in bytes of column `col` of the current row once written as JSON, at least;
/// read without converting the value, so a huge BLOB can be refused before it is copied.
std::size_t column_size_hint(sqlite3_stmt* stmt, int col);

/// Writes column `col` of the current row: NULL null, INTEGER and REAL numbers (NaN and
/// the infinities null), TEXT a string with invalid UTF-8 replaced, BLOB {"base64": text}.
void write_column(common::JsonWriter& out, sqlite3_stmt* stmt, int col);

/// Canonical base64 (RFC 4648, with padding) of `bytes`, appended to `out`.
void append_base64(std::string& out, const std::uint8_t* bytes, std::size_t size);

/// The bytes of canonical base64 text; none when the text is not that.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace nivora_db
