// The records that cross the plugin's boundary, decoded and typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/commands/values.hpp"

namespace nivora_db {

enum class BatchMode { atomic, resilient };

struct Expect {
  enum class Kind { exact, at_least };
  Kind kind = Kind::exact;
  std::uint64_t n = 0;
};

/// One statement of a batch as the caller sent it; params are still JSON.
struct Stmt {
  std::string sql;
  nlohmann::json params = nlohmann::json::array();
  std::optional<std::int64_t> group;
  std::optional<Expect> expect;
};

struct OpenRequest {
  std::optional<std::string> name;
  std::optional<std::string> path;
  bool read_only = false;
};

struct OpenResult {
  std::string db;
  std::string path;
};

struct StatementResult {
  std::uint64_t rows_affected = 0;
  std::optional<std::int64_t> last_insert_id;
  std::optional<nlohmann::json> rows;
};

struct FailedGroup {
  std::int64_t group = 0;
  std::string error;
};

struct BatchResult {
  std::vector<StatementResult> results;
  std::vector<FailedGroup> failed_groups;
};

nlohmann::json to_json(const OpenResult& r);
nlohmann::json to_json(const StatementResult& r);
nlohmann::json to_json(const BatchResult& r);

}  // namespace nivora_db
