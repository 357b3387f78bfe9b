// Bind values and result columns.
#include "plugins/nivora-db/commands/values.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <sqlite3.h>

#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace {

DbError unsupported_value() {
  return DbError::make(ErrorCode::invalid_argument, "unsupported bind value");
}

DbResult<BoundValue> bind_bytes(const nlohmann::json& array) {
  if (!array.is_array()) return unsupported_value();
  Blob blob;
  blob.bytes.reserve(array.size());
  for (const nlohmann::json& item : array) {
    if (item.is_number_unsigned() && item.get<std::uint64_t>() <= 255) {
      blob.bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
    } else if (item.is_number_integer() && !item.is_number_unsigned() &&
               item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() <= 255) {
      blob.bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
    } else {
      return unsupported_value();
    }
  }
  return BoundValue(std::move(blob));
}

DbResult<BoundValue> bind_bigint(const nlohmann::json& text) {
  if (!text.is_string()) return unsupported_value();
  std::string_view digits = text.get_ref<const std::string&>();
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return unsupported_value();
  for (char c : digits) {
    if (c < '0' || c > '9') return unsupported_value();
  }
  std::string signed_text = negative ? "-" : "";
  signed_text += digits;
  std::int64_t out = 0;
  const char* end = signed_text.data() + signed_text.size();
  const auto [ptr, ec] = std::from_chars(signed_text.data(), end, out);
  if (ec != std::errc() || ptr != end) return unsupported_value();
  return BoundValue(out);
}

}  // namespace

DbResult<BoundValue> bind_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return BoundValue(std::monostate{});
    case nlohmann::json::value_t::boolean:
      return BoundValue(std::int64_t{value.get<bool>() ? 1 : 0});
    case nlohmann::json::value_t::number_integer:
      return BoundValue(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      const std::uint64_t u = value.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return BoundValue(static_cast<std::int64_t>(u));
      }
      return BoundValue(static_cast<double>(u));
    }
    case nlohmann::json::value_t::number_float:
      return BoundValue(value.get<double>());
    case nlohmann::json::value_t::string:
      return BoundValue(std::string_view(value.get_ref<const std::string&>()));
    case nlohmann::json::value_t::object:
      if (value.size() == 1 && value.contains("bytes")) return bind_bytes(value.at("bytes"));
      if (value.size() == 1 && value.contains("bigint")) return bind_bigint(value.at("bigint"));
      return unsupported_value();
    default:
      return unsupported_value();
  }
}

int bind_to(sqlite3_stmt* stmt, int index, const BoundValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return sqlite3_bind_null(stmt, index);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return sqlite3_bind_int64(stmt, index, *i);
  if (const auto* d = std::get_if<double>(&value)) return sqlite3_bind_double(stmt, index, *d);
  if (const auto* s = std::get_if<std::string_view>(&value)) {
    return sqlite3_bind_text64(stmt, index, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  const Blob& blob = std::get<Blob>(value);
  // A null pointer would bind NULL; an empty BLOB needs a zero-length blob.
  if (blob.bytes.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
  return sqlite3_bind_blob64(stmt, index, blob.bytes.data(), blob.bytes.size(), SQLITE_TRANSIENT);
}

nlohmann::json column_json(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(stmt, col);
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(stmt, col);
      if (!std::isfinite(d)) return nullptr;
      return d;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      const int size = sqlite3_column_bytes(stmt, col);
      if (text == nullptr) return std::string();
      return utf8::lossy(std::string_view(text, static_cast<std::size_t>(size)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, col));
      const int size = sqlite3_column_bytes(stmt, col);
      nlohmann::json bytes = nlohmann::json::array();
      for (int i = 0; i < size; ++i) bytes.push_back(data[i]);
      return nlohmann::json{{"bytes", std::move(bytes)}};
    }
    default:
      return nullptr;
  }
}

}  // namespace nivora_db
