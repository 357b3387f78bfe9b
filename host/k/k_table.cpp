// Pure lookups in the parsed constants table.
#include "host/k/k_table.hpp"

namespace k {

nlohmann::json parse_table(std::string_view text) {
  // With exceptions off, a syntax error yields a discarded value, which is not the same as null;
  // the next line turns it into null.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  return doc.is_discarded() ? nlohmann::json() : doc;
}

namespace {

const nlohmann::json& member(const nlohmann::json& node, std::string_view name) {
  // Static, so the returned reference outlives the call; number_at keeps its address while it
  // walks on.
  static const nlohmann::json null_node;
  if (!node.is_object()) return null_node;
  auto it = node.find(name);
  return it == node.end() ? null_node : *it;
}

}  // namespace

std::optional<double> number_at(const nlohmann::json& doc, std::string_view key,
                                std::span<const std::string_view> path) {
  const nlohmann::json* node = &member(member(doc, key), "value");
  // Once a step reads as null, every further step does too, so a broken path needs no check until
  // the end.
  for (std::string_view segment : path) node = &member(*node, segment);
  if (!node->is_number()) return std::nullopt;
  return node->get<double>();
}

std::string missing_message(std::string_view key, std::span<const std::string_view> path) {
  std::string text = "K.";
  text += key;
  for (std::string_view segment : path) {
    text += '.';
    text += segment;
  }
  text += " is missing from k.json";
  return text;
}

}  // namespace k
