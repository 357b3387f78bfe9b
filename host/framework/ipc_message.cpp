// The IPC edge: bounds, surrogate repair, parsing and type checks of a message.
#include "host/framework/ipc_message.hpp"

#include <optional>

namespace framework {
namespace {

constexpr std::size_t kEscapeLength = 6;  // "\uXXXX"

// The UTF-16 code unit of the escape "\uXXXX" at `pos`, if there is one.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t pos) {
  // The length test must come first, since `repaired` also asks about the position after an
  // escape, which may lie at or past the end.
  if (pos + kEscapeLength > text.size() || text[pos] != '\\' || text[pos + 1] != 'u') {
    return std::nullopt;
  }
  unsigned unit = 0;
  for (std::size_t i = pos + 2; i < pos + kEscapeLength; ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // Each hex digit moves the earlier ones up four bits: "d83d" goes 13, 216, 3459, 55357, which
    // is 0xD83D.
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Equal texts compare in time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b) {
  // The loop below indexes both texts by the length of `a`, so unequal lengths must leave here.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differences are gathered with OR and judged only after the last byte; leaving at the first
    // mismatch would make the time depend on its place.
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

// Empty when nothing needed repair, so callers can go on with the original text without a copy.
std::optional<std::string> repaired(std::string_view text) {
  std::optional<std::string> out;
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    const auto unit = escaped_unit(text, i);
    if (!unit) {
      i += 2;  // "\\", "\"" and the other short escapes
      continue;
    }
    if (is_high(*unit)) {
      const auto next = escaped_unit(text, i + kEscapeLength);
      if (next && is_low(*next)) {
        i += 2 * kEscapeLength;
        continue;
      }
    }
    if (is_high(*unit) || is_low(*unit)) {
      if (!out) out.emplace();
      out->append(text.substr(copied, i - copied));
      out->append("\\ufffd");
      copied = i + kEscapeLength;
    }
    i += kEscapeLength;
  }
  if (out) out->append(text.substr(copied));
  return out;
}

}  // namespace

std::string replace_lone_surrogates(std::string_view text) {
  auto fixed = repaired(text);
  return fixed ? std::move(*fixed) : std::string(text);
}

int json_depth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // The escaped character is skipped, so `\"` does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // One level past the limit is enough for the caller's comparison, so the rest of a deeply
      // nested text is not scanned.
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

Result<IpcCall, std::string> decode_ipc_message(std::string_view text, std::string_view token,
                                                IpcLimits limits) {
  // Bounds first: the parser and every later copy of the call recurse by depth
  // and grow with the text.
  if (text.size() > limits.max_bytes) return err(std::string(kIpcTooLarge));
  if (json_depth(text, limits.max_depth) > limits.max_depth) {
    return err(std::string(kIpcTooDeep));
  }
  const auto fixed = repaired(text);
  // `source` may view the buffer inside `fixed`, which therefore has to outlive the parse.
  const std::string_view source = fixed ? std::string_view(*fixed) : text;
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json message = nlohmann::json::parse(source, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return err(std::string(kIpcMalformed));

  // Every frame sees the handler; only the top frame's bridge knows the secret.
  const auto secret = message.find("token");
  if (secret == message.end()) return err(std::string(kIpcNotMainFrame));
  // `get_ref` throws on a type mismatch, so the string check has to precede the comparison.
  if (!secret->is_string()) return err(std::string(kIpcMalformed));
  if (!same_secret(secret->get_ref<const std::string&>(), token)) {
    return err(std::string(kIpcNotMainFrame));
  }

  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return err(std::string(kIpcMalformed));
  IpcCall call{cmd->get<std::string>(), nlohmann::json::object()};
  // Absent and null arguments both keep the empty object set above, so `args` is an object in
  // every returned call.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) return err(std::string(kIpcArgsNotObject));
    call.args = std::move(*args);
  }
  return call;
}

}  // namespace framework
