// SQLite's statement-completeness test (sqlite3_complete) as one forward scan: it stops at
// every ";" that ends a token and says whether the text up to there is complete, so a
// text with many ";" is judged in one pass instead of once per prefix.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace nivora_db {

class CompletenessScanner {
 public:
  explicit CompletenessScanner(std::string_view text) : text_(text), first_nul_(text.find('\0')) {}

  /// The position of the next ";" outside strings, quoted names and comments, or nothing
  /// at the end of the text.
  std::optional<std::size_t> next_semicolon();

  /// Whether the text up to and including the last ";" found is a complete statement, as
  /// sqlite3_complete would answer for that prefix. A prefix holding a NUL never is.
  bool complete() const { return state_ == kStart && first_nul_ >= pos_; }  // npos: no NUL

 private:
  enum Token { kSemi, kWs, kOther, kExplain, kCreate, kTemp, kTrigger, kEnd };
  static constexpr int kStart = 1;

  // Reads one token from pos_; answers false at the end of the text or inside a token the
  // text leaves open (a prefix cut there is never complete).
  bool read_token(Token& token);
  Token keyword(std::size_t start, std::size_t end) const;

  std::string_view text_;
  std::size_t first_nul_;
  std::size_t pos_ = 0;
  int state_ = 0;
};

}  // namespace nivora_db
