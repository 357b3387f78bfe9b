// Recursive descent with the nesting bounded by the limits, so the recursion is too.
#include "host/common/json_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/common/utf8.hpp"

namespace common {

namespace {

using nlohmann::json;

// Walks one text with a single cursor, pos_, which every parsing step moves past what it has
// consumed. document() calls value(), which picks a method by the first byte; object() and array()
// call value() again for their contents, and the nesting depth travels along as an argument. A
// failure is recorded in error_ and passed up as false, so the first one ends the parse. Neither
// pos_ nor error_ is reset, so an instance serves one document() call.
class Reader {
 public:
  Reader(std::string_view text, JsonLimits limits) : s_(text), limits_(limits) {}

  Result<json, std::string> document() {
    json out;
    skip_blanks();
    if (!value(out, 0)) return std::move(error_);
    skip_blanks();
    // One text holds one value. For "01" number() takes only the 0, and the 1 left over is refused
    // here.
    if (pos_ != s_.size()) {
      fail("unexpected text after the value");
      return std::move(error_);
    }
    return out;
  }

 private:
  // Keeps the first message if there is one already, and always answers false so that callers can
  // return it directly. The offset is the current pos_, counted from 0, so the cursor has to be at
  // the offending byte when this is called.
  bool fail(const char* why) {
    if (error_.empty()) error_ = std::string("invalid JSON at byte ") + std::to_string(pos_) + ": " + why;
    return false;
  }

  void skip_blanks() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) {
      ++pos_;
    }
  }

  // substr() shortens the word near the end of the text, so "tr" compares unequal instead of
  // reading past the end. What follows the word is left to the caller: in "truex" the x is refused
  // where a comma, a bracket or the end should be.
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return fail("unknown literal");
    pos_ += word.size();
    return true;
  }

  // Expects blanks to be skipped already; depth counts the arrays and objects open around this
  // value. After a failure out may hold a partial value, which document() drops.
  bool value(json& out, std::size_t depth) {
    if (pos_ >= s_.size()) return fail("unexpected end of text");
    switch (s_[pos_]) {
      // The outermost container is level 1, so a limit of 128 lets 128 open brackets through and
      // refuses the 129th before its contents are read.
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        // Makes out a string first, so the text is decoded straight into its storage without a
        // copy.
        out = std::string();
        return string(out.get_ref<std::string&>());
      }
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default: return number(out);
    }
  }

  bool nested(std::size_t depth) {
    if (depth <= limits_.max_depth) return true;
    // Set directly rather than through fail(), because this message names the limit and not a byte
    // offset.
    error_ = "JSON is too deeply nested (more than " + std::to_string(limits_.max_depth) + " levels)";
    return false;
  }

  bool object(json& out, std::size_t depth) {
    if (!nested(depth)) return false;
    out = json::object();
    auto& members = out.get_ref<json::object_t&>();
    ++pos_;
    skip_blanks();
    // Only a brace right after the opening one may close the object here. After a comma the loop
    // insists on another key, which is what refuses {"a":1,}.
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      skip_blanks();
      if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a key");
      std::string key;
      if (!string(key)) return false;
      skip_blanks();
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
      ++pos_;
      skip_blanks();
      json item;
      if (!value(item, depth)) return false;
      // Overwrites an earlier member of the same name: {"a":1,"a":2} gives a = 2.
      members.insert_or_assign(std::move(key), std::move(item));
      skip_blanks();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }

  bool array(json& out, std::size_t depth) {
    if (!nested(depth)) return false;
    out = json::array();
    auto& items = out.get_ref<json::array_t&>();
    ++pos_;
    skip_blanks();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      skip_blanks();
      // The element is added first and then parsed in place. The reference stays good because
      // nested values grow only their own containers, not this one.
      items.emplace_back();
      if (!value(items.back(), depth)) return false;
      skip_blanks();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }

  // Appends one code point in one to four bytes, six bits to each continuation byte. U+00E9 gives
  // 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. Surrogates must be replaced or combined before the
  // call, as unicode_escape() does.
  static void put_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // Four hex digits after "\u"; -1 when they are not.
  long hex4(std::size_t at) const {
    if (at + 4 > s_.size()) return -1;
    long v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      const char c = s_[i];
      // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 14, 233.
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else return -1;
    }
    return v;
  }

  // At "\u": appends its character; an unpaired surrogate becomes U+FFFD.
  bool unicode_escape(std::string& out) {
    const long first = hex4(pos_ + 2);
    if (first < 0) return fail("bad \\u escape");
    pos_ += 6;
    // A low surrogate with no high one before it.
    if (first >= 0xDC00 && first <= 0xDFFF) {
      put_utf8(out, 0xFFFD);
      return true;
    }
    if (first >= 0xD800 && first <= 0xDBFF) {
      const long second = s_.substr(pos_, 2) == "\\u" ? hex4(pos_ + 2) : -1;
      if (second >= 0xDC00 && second <= 0xDFFF) {
        pos_ += 6;
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        put_utf8(out, 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) +
                          (static_cast<char32_t>(second) - 0xDC00));
      } else {
        put_utf8(out, 0xFFFD);
      }
      return true;
    }
    put_utf8(out, static_cast<char32_t>(first));
    return true;
  }

  bool escape(std::string& out) {
    if (pos_ + 1 >= s_.size()) return fail("unexpected end of text");
    const char c = s_[pos_ + 1];
    const char* simple = nullptr;
    switch (c) {
      case '"': simple = "\""; break;
      case '\\': simple = "\\"; break;
      case '/': simple = "/"; break;
      case 'b': simple = "\b"; break;
      case 'f': simple = "\f"; break;
      case 'n': simple = "\n"; break;
      case 'r': simple = "\r"; break;
      case 't': simple = "\t"; break;
      case 'u': return unicode_escape(out);
      default: return fail("bad escape");
    }
    out += simple;
    pos_ += 2;
    return true;
  }

  // At the opening quote; leaves pos_ after the closing one.
  bool string(std::string& out) {
    ++pos_;
    for (;;) {
      std::size_t run = pos_;
      while (run < s_.size()) {
        // Unsigned, since with a signed char the bytes from 0x80 up would be negative and pass for
        // control characters.
        const auto c = static_cast<unsigned char>(s_[run]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++run;
      }
      // Copies the whole run of ordinary ASCII at once; only the byte that ended it needs a
      // decision below.
      out.append(s_.data() + pos_, run - pos_);
      pos_ = run;
      if (pos_ >= s_.size()) return fail("unterminated string");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c < 0x20) {
        return fail("control character in string");
      } else {
        const std::size_t len = utf8::sequence_length(s_, pos_);
        if (len == 0) return fail("invalid UTF-8");
        out.append(s_.data() + pos_, len);
        pos_ += len;
      }
    }
  }

  // Sets no error itself, so that the caller can say which digits were missing.
  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  // Also the destination of any byte that starts no other value, hence the general "unexpected
  // character".
  bool number(json& out) {
    const std::size_t start = pos_;
    const bool negative = s_[pos_] == '-';
    if (negative) ++pos_;
    if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return fail("unexpected character");
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      digits();
    }
    bool integral = true;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      integral = false;
      if (!digits()) return fail("expected digits after '.'");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      integral = false;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digits()) return fail("expected digits in the exponent");
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    // 18446744073709551615 still fits and stays unsigned; one more overflows, and the same digits
    // are then read as a double below. Negative integers follow the same path with the signed
    // range.
    if (integral && !negative) {
      std::uint64_t u = 0;
      if (const auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
        out = u;
        return true;
      }
    } else if (integral) {
      std::int64_t i = 0;
      if (const auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
        out = i;
        return true;
      }
    }
    double d = 0;
    const auto r = std::from_chars(first, last, d);
    // Overflow is an error and not infinity, so 1e400 is refused.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d)) {
      return fail("number out of range");
    }
    out = d;
    return true;
  }

  // Borrowed: the caller's text must outlive the reader.
  std::string_view s_;
  JsonLimits limits_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

Result<nlohmann::json, std::string> read_json(std::string_view text, JsonLimits limits) {
  if (text.size() > limits.max_bytes) {
    return "JSON text is too large (more than " + std::to_string(limits.max_bytes) + " bytes)";
  }
  return Reader(text, limits).document();
}

bool json_deeper_than(const nlohmann::json& value, std::size_t max_depth) {
  // An explicit stack takes the place of recursion. Each entry pairs a node with the number of
  // containers around it, and the pointers lead into value itself.
  std::vector<std::pair<const nlohmann::json*, std::size_t>> todo{{&value, 0}};
  while (!todo.empty()) {
    const auto [node, depth] = todo.back();
    todo.pop_back();
    if (!node->is_structured()) continue;
    // The node's own level is depth + 1. {"a":[{"b":1}]} has three levels, so a limit of 3 gives
    // false and a limit of 2 gives true.
    if (depth + 1 > max_depth) return true;
    for (const nlohmann::json& item : *node) {
      if (item.is_structured()) todo.emplace_back(&item, depth + 1);
    }
  }
  return false;
}

}  // namespace common
