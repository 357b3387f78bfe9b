// The request line of a callback and its query, decoded as a browser encodes it.
#include "host/oauth/callback.hpp"

#include <vector>

#include "host/common/utf8.hpp"

namespace oauth {
namespace {

// The Unicode White_Space characters, as UTF-8 sequences.
std::size_t white_space_at(std::string_view s, std::size_t i) {
  // Needs i below s.size(). The result is the length in bytes of the white space at i, or 0 when
  // there is none, so it serves both as a test and as a step.
  static constexpr std::string_view kMulti[] = {"\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80",
                                                "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf",
                                                "\xe2\x81\x9f", "\xe3\x80\x80"};
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
  for (const auto w : kMulti) {
    if (s.substr(i, w.size()) == w) return w.size();
  }
  // U+2000 to U+200A.
  if (s.substr(i, 2) == "\xe2\x80" && i + 2 < s.size()) {
    const auto last = static_cast<unsigned char>(s[i + 2]);
    if (last >= 0x80 && last <= 0x8a) return 3;
  }
  return 0;
}

// The parts are views into `line`, which must outlive them. Reading stops after `most` parts: with
// 2, "GET /callback HTTP/1.1" gives the method and the target and leaves the rest.
std::vector<std::string_view> split_white(std::string_view line, std::size_t most) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < line.size() && parts.size() < most) {
    if (const auto w = white_space_at(line, i)) {
      i += w;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && white_space_at(line, i) == 0) ++i;
    parts.push_back(line.substr(start, i - start));
  }
  return parts;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decode_value(std::string_view raw) {
  std::string plus(raw);
  // Plus signs are turned first so that an escaped one survives: "a+b%2Bc" becomes "a b%2Bc" and
  // then "a b+c".
  for (char& c : plus) {
    if (c == '+') c = ' ';
  }
  std::string out;
  for (std::size_t i = 0; i < plus.size(); ++i) {
    // A broken escape such as "%zz", or one cut short like a final "%4", is copied through as it
    // stands.
    if (plus[i] == '%' && i + 2 < plus.size() && hex_value(plus[i + 1]) >= 0 &&
        hex_value(plus[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(plus[i + 1]) * 16 + hex_value(plus[i + 2]));
      i += 2;
    } else {
      out += plus[i];
    }
  }
  // When the decoded bytes are not valid UTF-8, every escape stays as sent and only the plus signs
  // change: "a+%FF" gives "a %FF".
  return common::utf8::is_valid(out) ? out : plus;
}

}  // namespace

std::optional<CallbackParams> parse_callback(std::string_view request) {
  if (request.empty()) return std::nullopt;
  std::string_view line = request.substr(0, request.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto parts = split_white(line, 2);
  if (parts.size() < 2 || parts[0] != "GET") return std::nullopt;
  const std::string_view target = parts[1];
  const auto question = target.find('?');
  // The path must match exactly, so "/callback/" and an absolute target are refused.
  if (target.substr(0, question) != "/callback") return std::nullopt;
  std::string_view query = question == std::string_view::npos ? "" : target.substr(question + 1);
  CallbackParams p;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // Moved on before the empty check, so the `continue` below cannot loop on a stray '&'.
    query = amp == std::string_view::npos ? "" : query.substr(amp + 1);
    if (piece.empty()) continue;
    const auto eq = piece.find('=');
    const std::string_view key = piece.substr(0, eq);
    const std::string value =
        eq == std::string_view::npos ? std::string() : decode_value(piece.substr(eq + 1));
    // Keys are compared undecoded and with case, and a later duplicate overwrites an earlier one.
    if (key == "code") p.code = value;
    if (key == "state") p.state = value;
    if (key == "error") p.error = value;
    if (key == "request_id") p.request_id = value;
  }
  // Presence is what counts: a code with an empty value passes, while a state alone does not.
  if (!p.code && !p.error) return std::nullopt;
  return p;
}

}  // namespace oauth
