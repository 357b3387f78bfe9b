// The window code's reader of nested constants, with its own parse cache.
#include "host/windows/kv.hpp"

#include <span>

#include <nlohmann/json.hpp>

#include "host/k/k.hpp"
#include "host/k/k_table.hpp"

namespace windows::kv {

double at(std::string_view key, std::initializer_list<std::string_view> path) {
  static const nlohmann::json doc = k::parse_table(k::embedded_text());
  const std::span<const std::string_view> segments(path.begin(), path.size());
  if (auto found = k::number_at(doc, key, segments)) return *found;
  throw k::FatalError(k::missing_message(key, segments));
}

}  // namespace windows::kv
