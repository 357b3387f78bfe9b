// The value an IPC call answers with, and the envelope text the page's bridge reads.
// Plain C++, so it is tested without a display.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace framework {

/// A result already written as JSON text (a plugin's streamed rows): sent as it is,
/// never parsed or written again. The text must be one valid JSON value.
struct JsonText {
  std::string text;
};

/// The value of one answer: a JSON value, or JSON text written elsewhere.
class ReplyValue {
 public:
  ReplyValue(JsonText text) : v_(std::move(text)) {}  // NOLINT: implicit by design
  ReplyValue(nlohmann::json::initializer_list_t init) : v_(nlohmann::json(init)) {}  // NOLINT
  template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, ReplyValue> &&
             !std::same_as<std::remove_cvref_t<T>, JsonText> &&
             std::constructible_from<nlohmann::json, T>)
  ReplyValue(T&& value) : v_(nlohmann::json(std::forward<T>(value))) {}  // NOLINT

  /// The value as JSON text, byte sequences that are not UTF-8 replaced; moved out.
  std::string take_text() &&;
  /// The value as JSON (JSON text is parsed); for callers that inspect an answer.
  nlohmann::json to_json() const;

 private:
  std::variant<nlohmann::json, JsonText> v_;
};

/// The reply text for the page's bridge: {"ok":true,"value":...} or
/// {"ok":false,"error":...}. JSON text is placed as it is.
std::string envelope_text(bool ok, ReplyValue value);

}  // namespace framework
