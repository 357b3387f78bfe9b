// The pragma allow-list behind the connection's authorizer.
#include "plugins/nivora-db/commands/pragma_policy.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace nivora_db {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Read without a value: each answers a setting and changes nothing.
constexpr std::array<std::string_view, 20> kReadOnly = {
    "foreign_keys",   "journal_mode",   "synchronous",   "user_version",   "application_id",
    "schema_version", "page_size",      "page_count",    "freelist_count", "encoding",
    "data_version",   "busy_timeout",   "cache_size",    "auto_vacuum",    "compile_options",
    "database_list",  "collation_list", "function_list", "table_list",     "pragma_list",
};

// Queries whose argument names a table or index, or bounds a check; never a setting.
constexpr std::array<std::string_view, 9> kQueries = {
    "table_info",       "table_xinfo",       "index_list",      "index_info",  "index_xinfo",
    "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check",
};

// The plugin runs WAL with synchronous FULL; only the same or stronger is accepted.
bool keeps_safety(const std::string& name, const std::string& value) {
  if (name == "journal_mode") return value == "wal";
  if (name == "synchronous")
    return value == "full" || value == "2" || value == "extra" || value == "3";
  return false;
}

}  // namespace

bool pragma_allowed(std::string_view name, const char* value) {
  const std::string key = lower(name);
  if (among(kQueries, key)) return true;
  if (value == nullptr) return among(kReadOnly, key);
  return keeps_safety(key, lower(value));
}

}  // namespace nivora_db
