// Statement checks on raw text.
#include "plugins/nivora-db/commands/checks.hpp"

#include <array>

#include "plugins/nivora-db/commands/completeness.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace {

// Covers Unicode blanks as well as the ASCII ones, so a keyword behind a no-break space (A0) is
// still found.
bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Moves by whole UTF-8 sequences. A length of 0 ends the loop before anything is decoded, so
// malformed bytes count as text and stay in the result.
std::string_view drop_white_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t len = utf8::sequence_length(text, pos);
    if (len == 0 || !is_white_space(utf8::decode_at(text, pos))) break;
    pos += len;
  }
  return text.substr(pos);
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Changes ASCII letters only and keeps the length, so offsets found in the copy also fit the
// original text.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Letters and digits in the Unicode sense, approximated: ASCII letters and digits, "_",
// and any non-ASCII character that is not white space. The authorizer is what really
// keeps foreign keys on, so an odd schema name only changes which error is reported.
bool is_name_char(std::string_view text, std::size_t pos, std::size_t len) {
  const char c = text[pos];
  if (len == 1) return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_';
  // A length of 0 gives false here without decoding.
  return len > 1 && !is_white_space(utf8::decode_at(text, pos));
}

bool writes_foreign_keys(std::string_view after_pragma) {
  std::string_view rest = drop_white_space(after_pragma);
  // The first dot need not follow a schema name. In "foreign_keys = 1.5" the text before it holds
  // blanks and "=", so it is no name and nothing is removed.
  const std::size_t dot = rest.find('.');
  if (dot != std::string_view::npos) {
    bool all_name = true;
    for (std::size_t pos = 0; pos < dot;) {
      const std::size_t len = utf8::sequence_length(rest, pos);
      if (len == 0 || !is_name_char(rest, pos, len)) {
        all_name = false;
        break;
      }
      pos += len;
    }
    if (all_name) rest = drop_white_space(rest.substr(dot + 1));
  }
  constexpr std::string_view kName = "foreign_keys";
  if (rest.size() < kName.size() || ascii_lower(rest.substr(0, kName.size())) != kName) {
    return false;
  }
  rest = drop_white_space(rest.substr(kName.size()));
  return !rest.empty() && (rest.front() == '=' || rest.front() == '(');
}

DbError refuse(std::string_view keyword) {
  return DbError::make(ErrorCode::unsupported,
                       "SqlExecutor: " + std::string(keyword) + " is not accepted from JS");
}

}  // namespace

// Loops because blanks and comments may alternate. A comment that is never closed takes the rest
// of the text, and the result is then empty.
std::string_view skip_ignorable(std::string_view text) {
  for (;;) {
    text = drop_white_space(text);
    if (text.substr(0, 2) == "--") {
      const std::size_t end = text.find('\n');
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    } else if (text.substr(0, 2) == "/*") {
      const std::size_t end = text.find("*/", 2);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    } else {
      return text;
    }
  }
}

DbResult<void> check_no_transaction_control(std::string_view sql) {
  const std::string_view body = skip_ignorable(sql);
  // Takes the whole run of letters, so "ENDING" is compared as one word and does not match END.
  std::size_t n = 0;
  while (n < body.size() && is_ascii_letter(body[n])) ++n;
  const std::string keyword = ascii_upper(body.substr(0, n));
  static constexpr std::array<std::string_view, 6> kRefused = {"BEGIN",    "COMMIT",    "END",
                                                               "ROLLBACK", "SAVEPOINT", "RELEASE"};
  for (std::string_view refused : kRefused) {
    if (keyword == refused) return refuse(keyword);
  }
  if (keyword == "PRAGMA" && writes_foreign_keys(body.substr(6))) return refuse(keyword);
  return {};
}

DbResult<void> check_single_statement(std::string_view sql) {
  // One pass: the completeness scanner reads each character once, and the text after a
  // ";" is skipped only from where the last skip stopped, since every ";" before that
  // point is followed by the same non-ignorable text.
  CompletenessScanner scanner(sql);
  // Offset of the first text that is neither blank, comment nor ";" after the last skip. In
  // "SELECT 1;; x" the ";" at 8 sets it to 11, so the ";" at 9 needs no skip of its own.
  std::size_t skipped_to = 0;
  while (auto semi = scanner.next_semicolon()) {
    if (*semi >= skipped_to) {
      std::string_view rest = sql.substr(*semi + 1);
      for (;;) {
        rest = skip_ignorable(rest);
        if (rest.empty() || rest.front() != ';') break;
        rest.remove_prefix(1);
      }
      // Nothing but blanks, comments and ";" is left, so no second statement can follow.
      if (rest.empty()) return {};
      skipped_to = sql.size() - rest.size();
    }
    // More text follows this ";". It is a second statement only if the first one is complete here;
    // a ";" inside a trigger body does not complete it, and the scan goes on.
    if (scanner.complete()) {
      return DbError::make(ErrorCode::invalid_argument, "one statement per call");
    }
  }
  return {};
}

std::string rewrite_placeholders(std::string_view sql) {
  std::string out(sql);
  // Comparing i + 1 with the size keeps an empty string out of the loop, where size() - 1 would
  // wrap around, and leaves a final "$" alone. One character replaces another, so the length stays
  // the same.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') out[i] = '?';
  }
  return out;
}

}  // namespace nivora_db
