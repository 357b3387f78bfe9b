// A small streaming JSON writer: values go straight into one text buffer, with the
// same text nlohmann's dump() writes (no blanks, lossy UTF-8, its number digits), so a
// reply can be written once without building a JSON value first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

/// Appends `text` as a JSON string: quoted and escaped, with every byte sequence that is
/// not UTF-8 replaced by U+FFFD.
void append_json_string(std::string& out, std::string_view text);

/// Appends `value` as nlohmann's dump() writes a double ("null" when not finite).
void append_json_double(std::string& out, double value);

/// Writes one JSON value into a borrowed buffer. Commas are placed by the writer; the
/// caller keeps objects and arrays balanced and gives every member a key first.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  void key(std::string_view name);
  /// A key already written as `"name":`, for rows that repeat the same keys.
  void raw_key(std::string_view quoted_with_colon);

  void null() { value_text("null"); }
  void boolean(bool b) { value_text(b ? "true" : "false"); }
  void int64(std::int64_t n);
  void uint64(std::uint64_t n);
  void number(double d);
  void string(std::string_view text);
  /// A value that is already JSON text.
  void raw(std::string_view json_text) { value_text(json_text); }

  /// The buffer, after any comma, for one value the caller appends itself as JSON text.
  std::string& raw_value() {
    separate();
    need_comma_ = true;
    return out_;
  }

  std::string& out() { return out_; }

 private:
  void separate() {
    if (need_comma_) out_.push_back(',');
  }
  void value_text(std::string_view text);
  template <class Integer>
  void integer(Integer n);
  void open(char bracket);
  void close(char bracket);

  std::string& out_;
  bool need_comma_ = false;
};

}  // namespace common
