// The records that cross the plugin's boundary, decoded and typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/common/json_writer.hpp"

#include "plugins/nivora-db/commands/values.hpp"

namespace nivora_db {

enum class BatchMode { atomic, resilient };

/// How a select writes its rows: an object per row (column name to value), or the
/// column names once and an array of values per row (a whole-table read is much less
/// text and much less to parse that way).
enum class RowShape { objects, columns };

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
  /// The rows as the JSON text of an array, written once while stepping.
  std::optional<std::string> rows;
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
/// The JSON texts of the results, absent optionals left out.
std::string to_json_text(const StatementResult& r);
std::string to_json_text(const BatchResult& r);

}  // namespace nivora_db
