// Reply values and their envelope.
#include "host/framework/reply.hpp"

#include <string_view>

namespace framework {

std::string ReplyValue::take_text() && {
  if (auto* text = std::get_if<JsonText>(&v_)) return std::move(text->text);
  return std::get<nlohmann::json>(v_).dump(-1, ' ', false,
                                           nlohmann::json::error_handler_t::replace);
}

nlohmann::json ReplyValue::to_json() const {
  if (const auto* text = std::get_if<JsonText>(&v_)) return nlohmann::json::parse(text->text);
  return std::get<nlohmann::json>(v_);
}

std::string envelope_text(bool ok, ReplyValue value) {
  constexpr std::string_view kOk = R"({"ok":true,"value":)";
  constexpr std::string_view kError = R"({"ok":false,"error":)";
  const std::string_view head = ok ? kOk : kError;
  std::string text = std::move(value).take_text();
  // The value's own buffer takes the envelope: one move of its bytes, no second writing.
  text.reserve(text.size() + head.size() + 1);
  text.insert(0, head);
  text.push_back('}');
  return text;
}

}  // namespace framework
