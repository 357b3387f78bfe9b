// Bind values and result columns.
#include "plugins/nivora-db/commands/values.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <sqlite3.h>

namespace nivora_db {

namespace {

// The position of a character is its 6-bit value. append_base64 indexes this table and sextet()
// computes the reverse, so the two must agree.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

DbError unsupported_value() {
  return DbError::make(ErrorCode::invalid_argument, "unsupported bind value");
}

DbResult<BoundValue> bind_bytes(const nlohmann::json& array) {
  if (!array.is_array()) return unsupported_value();
  Blob blob;
  blob.bytes.reserve(array.size());
  for (const nlohmann::json& item : array) {
    // The value is compared at full width before it is narrowed, so 256 is refused rather than
    // wrapped to 0.
    if (item.is_number_unsigned() && item.get<std::uint64_t>() <= 255) {
      // The JSON library stores integers as signed or unsigned, and is_number_integer() is true
      // for both. The signed branch therefore excludes unsigned values and checks the lower bound
      // as well. A float such as 3.0 fits neither branch and is refused.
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

DbResult<BoundValue> bind_base64(const nlohmann::json& text) {
  if (!text.is_string()) return unsupported_value();
  auto bytes = decode_base64(text.get_ref<const std::string&>());
  if (!bytes) return unsupported_value();
  return BoundValue(Blob{std::move(*bytes)});
}

// Text can carry 64-bit integers that a double cannot hold exactly, such as 9007199254740993.
DbResult<BoundValue> bind_bigint(const nlohmann::json& text) {
  if (!text.is_string()) return unsupported_value();
  std::string_view digits = text.get_ref<const std::string&>();
  bool negative = false;
  // The sign is taken off by hand because std::from_chars does not accept a leading plus. Only one
  // is removed, so "--5" fails the digit check and "-" alone fails the empty check.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return unsupported_value();
  for (char c : digits) {
    if (c < '0' || c > '9') return unsupported_value();
  }
  // The minus goes back on before parsing, because the negative range reaches one further:
  // "-9223372036854775808" fits, while the same digits without the sign overflow and are refused.
  std::string signed_text = negative ? "-" : "";
  signed_text += digits;
  std::int64_t out = 0;
  const char* end = signed_text.data() + signed_text.size();
  const auto [ptr, ec] = std::from_chars(signed_text.data(), end, out);
  if (ec != std::errc() || ptr != end) return unsupported_value();
  return BoundValue(out);
}

DbResult<BoundValue> bind_object(const nlohmann::json& value) {
  // Exactly one key is required, which also makes it valid to read the first element below.
  if (value.size() != 1) return unsupported_value();
  const auto& [key, inner] = *value.get_ref<const nlohmann::json::object_t&>().begin();
  if (key == "bytes") return bind_bytes(inner);
  if (key == "base64") return bind_base64(inner);
  if (key == "bigint") return bind_bigint(inner);
  return unsupported_value();
}

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // The padding sign '=' lands here too, so decode_base64 refuses it anywhere but at the end.
  return -1;
}

}  // namespace

DbResult<BoundValue> bind_value(nlohmann::json&& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return BoundValue(std::monostate{});
    case nlohmann::json::value_t::boolean:
      // SQLite has no boolean storage class, so true and false become 1 and 0.
      return BoundValue(std::int64_t{value.get<bool>() ? 1 : 0});
    case nlohmann::json::value_t::number_integer:
      return BoundValue(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      const std::uint64_t u = value.get<std::uint64_t>();
      // Unsigned values above the signed 64-bit maximum become doubles and may lose their low
      // digits: 18446744073709551615 is bound as 18446744073709551616.0. The "bigint" form refuses
      // such a value instead.
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return BoundValue(static_cast<std::int64_t>(u));
      }
      return BoundValue(static_cast<double>(u));
    }
    case nlohmann::json::value_t::number_float:
      return BoundValue(value.get<double>());
    case nlohmann::json::value_t::string:
      // The text is moved out rather than copied, so the caller must not rely on the JSON value
      // afterwards.
      return BoundValue(std::move(value.get_ref<std::string&>()));
    case nlohmann::json::value_t::object:
      return bind_object(value);
    // A bare array ends up here; bytes have to be wrapped as {"bytes": [...]}.
    default:
      return unsupported_value();
  }
}

int bind_to(sqlite3_stmt* stmt, int index, const BoundValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return sqlite3_bind_null(stmt, index);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return sqlite3_bind_int64(stmt, index, *i);
  if (const auto* d = std::get_if<double>(&value)) return sqlite3_bind_double(stmt, index, *d);
  if (const auto* s = std::get_if<std::string>(&value)) {
    // SQLITE_STATIC tells SQLite not to copy, so the BoundValue must stay alive and unchanged
    // until the statement is done with it or the parameter is bound again. The same holds for the
    // BLOB below.
    return sqlite3_bind_text64(stmt, index, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  const Blob& blob = std::get<Blob>(value);
  // A null pointer would bind NULL; an empty BLOB needs a zero-length blob.
  if (blob.bytes.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
  return sqlite3_bind_blob64(stmt, index, blob.bytes.data(), blob.bytes.size(), SQLITE_STATIC);
}

std::size_t column_size_hint(sqlite3_stmt* stmt, int col) {
  // Only TEXT and BLOB columns are asked for their byte count; for a number, sqlite3_column_bytes
  // would first convert the value to text.
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_TEXT:
      return static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)) + 2;
    // Base64 writes 4 characters for every 3 bytes begun, and the wrapper {"base64":""} adds 13.
    // Five bytes give (5 + 2) / 3 * 4 + 13 = 21.
    case SQLITE_BLOB:
      // A zeroblob reports its size here without being expanded.
      return (static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)) + 2) / 3 * 4 + 13;
    default:
      return 4;
  }
}

void write_column(common::JsonWriter& out, sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
      out.int64(sqlite3_column_int64(stmt, col));
      return;
    case SQLITE_FLOAT:
      out.number(sqlite3_column_double(stmt, col));  // not finite: null
      return;
    case SQLITE_TEXT: {
      // The text is fetched before its size, so that the count belongs to the UTF-8 form just
      // returned.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      const int size = sqlite3_column_bytes(stmt, col);
      out.string(text == nullptr ? std::string_view()
                                 : std::string_view(text, static_cast<std::size_t>(size)));
      return;
    }
    case SQLITE_BLOB: {
      // For a zero-length BLOB this pointer is null; append_base64 then reads nothing and the
      // result is an empty string.
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, col));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, col));
      out.begin_object();
      out.key("base64");
      // The encoded text goes straight into the writer's buffer without a temporary string. The
      // quotes are therefore added by hand, and no escaping is needed because the Base64 alphabet
      // has no character that JSON escapes.
      std::string& text = out.raw_value();
      text.push_back('"');
      append_base64(text, data, size);
      text.push_back('"');
      out.end_object();
      return;
    }
    default:
      out.null();
  }
}

void append_base64(std::string& out, const std::uint8_t* bytes, std::size_t size) {
  out.reserve(out.size() + (size + 2) / 3 * 4);
  std::size_t i = 0;
  // Three bytes form a 24-bit number that is cut into four 6-bit indexes: 77, 97, 110 become 19,
  // 22, 5, 46, written "TWFu".
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    const char quad[] = {kBase64[n >> 18], kBase64[(n >> 12) & 63], kBase64[(n >> 6) & 63],
                         kBase64[n & 63]};
    out.append(quad, 4);
  }
  // One byte left over fills two characters, the second padded with zero bits: 77 becomes "TQ==".
  if (i + 1 == size) {
    const std::uint32_t n = bytes[i] << 16;
    const char quad[] = {kBase64[n >> 18], kBase64[(n >> 12) & 63], '=', '='};
    out.append(quad, 4);
  } else if (i + 2 == size) {
    // Two bytes left over fill three characters: 77, 97 become "TWE=".
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    const char quad[] = {kBase64[n >> 18], kBase64[(n >> 12) & 63], kBase64[(n >> 6) & 63], '='};
    out.append(quad, 4);
  }
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Unpadded text is refused here, while empty text passes and decodes to no bytes.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group: "TWE=" gives 1 and "TQ==" gives 2. In "TQ=A" the
    // count is 0, so the '=' is looked up as a digit and refused.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4 - static_cast<std::size_t>(pad); ++k) {
      const int v = sextet(text[i + k]);
      if (v < 0) return std::nullopt;
      // The four characters land at shifts 18, 12, 6 and 0; padded places are skipped and stay
      // zero.
      n |= static_cast<std::uint32_t>(v) << (18 - 6 * k);
    }
    // Canonical only: the bits a padded quad drops must be zero.
    if ((pad == 1 && (n & 0xFF) != 0) || (pad == 2 && (n & 0xFFFF) != 0)) return std::nullopt;
    // "TQ==" gives n = 0x4D0000 and the single byte 0x4D. "TR==" would give 0x4D1000 and has been
    // refused above, so each byte sequence has just one accepted text.
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 0xFF));
  }
  return out;
}

}  // namespace nivora_db
