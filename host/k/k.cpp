// The host's reader of single-number constants.
#include "host/k/k.hpp"

#include <cstddef>

#include <nlohmann/json.hpp>

#include "host/k/k_table.hpp"

extern "C" const unsigned char nivora_k_json[];
extern "C" const unsigned char nivora_k_json_end[];

namespace k {

std::string_view embedded_text() {
  const auto size = static_cast<std::size_t>(nivora_k_json_end - nivora_k_json);
  return {reinterpret_cast<const char*>(nivora_k_json), size};
}

double number(std::string_view key) {
  // A function-local static is initialised exactly once, even under races.
  static const nlohmann::json doc = parse_table(embedded_text());
  if (auto found = number_at(doc, key)) return *found;
  throw FatalError(missing_message(key));
}

}  // namespace k
