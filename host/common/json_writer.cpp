// Escaping and number digits of the streaming writer.
#include "host/common/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "host/common/utf8.hpp"

namespace common {

namespace {

// Bytes that go into a JSON string unchanged. Those from 0x80 up are left out because they must
// first be checked as UTF-8.
bool plain(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\' && c < 0x80; }

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(u, sizeof u);
    }
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t run = pos;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
    // Copies a whole plain run in one go, then deals with the single byte or sequence that stopped
    // it.
    out.append(text.data() + pos, run - pos);
    pos = run;
    if (pos == text.size()) break;
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      append_escape(out, c);
      ++pos;
    } else if (const std::size_t len = utf8::sequence_length(text, pos); len > 0) {
      out.append(text.data() + pos, len);
      pos += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Skips the whole broken prefix, so E2 82 before a c gives one replacement and the c is
      // kept. The step must be at least 1 for the loop to end.
      pos += utf8::invalid_prefix_length(text, pos);
    }
  }
  out.push_back('"');
}

void append_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // nlohmann's own shortest digits, so the text matches what its dump() writes.
  std::array<char, 64> buffer{};
  char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), end);
}

// Clears the flag after the colon so that the member's value gets no comma; the value sets it
// again for the next key.
void JsonWriter::key(std::string_view name) {
  separate();
  append_json_string(out_, name);
  out_.push_back(':');
  need_comma_ = false;
}

// Copied as it stands: quotes, escapes and colon must already be there.
void JsonWriter::raw_key(std::string_view quoted_with_colon) {
  separate();
  out_.append(quoted_with_colon);
  need_comma_ = false;
}

template <class Integer>
void JsonWriter::integer(Integer n) {
  separate();
  // The longest 64-bit integers take 20 characters, sign included, so the conversion cannot run
  // out of room and its error code needs no check.
  std::array<char, 24> buffer{};
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
  out_.append(buffer.data(), r.ptr);
  need_comma_ = true;
}

void JsonWriter::int64(std::int64_t n) { integer(n); }
void JsonWriter::uint64(std::uint64_t n) { integer(n); }

void JsonWriter::number(double d) {
  separate();
  append_json_double(out_, d);
  need_comma_ = true;
}

void JsonWriter::string(std::string_view text) {
  separate();
  append_json_string(out_, text);
  need_comma_ = true;
}

void JsonWriter::value_text(std::string_view text) {
  separate();
  out_.append(text);
  need_comma_ = true;
}

// The bracket is itself a value and may need a comma before it, but the first item inside must not
// have one.
void JsonWriter::open(char bracket) {
  separate();
  out_.push_back(bracket);
  need_comma_ = false;
}

// Adds no comma, which would give [1,]. A closed container counts as a finished value of its
// parent, so one flag serves all levels without a stack.
void JsonWriter::close(char bracket) {
  out_.push_back(bracket);
  need_comma_ = true;
}

}  // namespace common
