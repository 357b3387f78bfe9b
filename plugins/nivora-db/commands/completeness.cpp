// The completeness state machine: the token classes and transitions of sqlite3_complete.
#include "plugins/nivora-db/commands/completeness.hpp"

#include <sqlite3.h>

namespace nivora_db {

namespace {

// States: 0 invalid, 1 start, 2 normal, 3 explain, 4 create, 5 trigger body, 6 a ";" in a
// trigger body, 7 END after such a ";". Columns follow the Token order.
constexpr int kTransitions[8][8] = {
    {1, 0, 2, 3, 4, 2, 2, 2}, {1, 1, 2, 3, 4, 2, 2, 2}, {1, 2, 2, 2, 2, 2, 2, 2},
    {1, 3, 3, 2, 4, 2, 2, 2}, {1, 4, 2, 2, 2, 4, 5, 2}, {6, 5, 5, 5, 5, 5, 5, 5},
    {6, 6, 5, 5, 5, 5, 5, 7}, {1, 7, 5, 5, 5, 5, 5, 5},
};

// Letters, digits, "_", "$" and every byte of a multi-byte character, as SQLite reads names.
bool is_id_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '$' || u >= 0x80;
}

bool word_is(std::string_view word, std::string_view keyword) {
  return word.size() == keyword.size() &&
         sqlite3_strnicmp(word.data(), keyword.data(), static_cast<int>(word.size())) == 0;
}

}  // namespace

CompletenessScanner::Token CompletenessScanner::keyword(std::size_t start, std::size_t end) const {
  const std::string_view word = text_.substr(start, end - start);
  if (word_is(word, "create")) return kCreate;
  if (word_is(word, "trigger")) return kTrigger;
  if (word_is(word, "temp") || word_is(word, "temporary")) return kTemp;
  if (word_is(word, "end")) return kEnd;
  if (word_is(word, "explain")) return kExplain;
  return kOther;
}

bool CompletenessScanner::read_token(Token& token) {
  if (pos_ >= text_.size()) return false;
  const char c = text_[pos_];
  const auto close_at = [&](std::size_t found, std::size_t skip) {
    if (found == std::string_view::npos) {
      pos_ = text_.size();
      return false;
    }
    pos_ = found + skip;
    return true;
  };
  switch (c) {
    case ';':
      ++pos_;
      token = kSemi;
      return true;
    case ' ':
    case '\r':
    case '\t':
    case '\n':
    case '\f':
      ++pos_;
      token = kWs;
      return true;
    case '/':
      if (text_.substr(pos_, 2) != "/*") break;
      token = kWs;
      return close_at(text_.find("*/", pos_ + 2), 2);
    case '-':
      if (text_.substr(pos_, 2) != "--") break;
      token = kWs;
      // A line comment that runs to the end leaves the state as it was.
      return close_at(text_.find('\n', pos_ + 2), 1);
    case '[':
      token = kOther;
      return close_at(text_.find(']', pos_ + 1), 1);
    case '`':
    case '"':
    case '\'':
      token = kOther;
      return close_at(text_.find(c, pos_ + 1), 1);
    default:
      if (is_id_char(c)) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_id_char(text_[pos_])) ++pos_;
        token = keyword(start, pos_);
        return true;
      }
      break;
  }
  ++pos_;
  token = kOther;
  return true;
}

std::optional<std::size_t> CompletenessScanner::next_semicolon() {
  Token token = kOther;
  while (read_token(token)) {
    state_ = kTransitions[state_][token];
    if (token == kSemi) return pos_ - 1;
  }
  return std::nullopt;
}

}  // namespace nivora_db
