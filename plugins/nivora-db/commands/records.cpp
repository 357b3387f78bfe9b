// JSON forms of the plugin's output records; absent optionals are left out.
#include "plugins/nivora-db/commands/records.hpp"

namespace nivora_db {

nlohmann::json to_json(const OpenResult& r) { return {{"db", r.db}, {"path", r.path}}; }

nlohmann::json to_json(const StatementResult& r) {
  nlohmann::json out = {{"rowsAffected", r.rows_affected}};
  if (r.last_insert_id) out["lastInsertId"] = *r.last_insert_id;
  if (r.rows) out["rows"] = *r.rows;
  return out;
}

nlohmann::json to_json(const BatchResult& r) {
  nlohmann::json results = nlohmann::json::array();
  for (const StatementResult& s : r.results) results.push_back(to_json(s));
  nlohmann::json failed = nlohmann::json::array();
  for (const FailedGroup& g : r.failed_groups) {
    failed.push_back({{"group", g.group}, {"error", g.error}});
  }
  return {{"results", std::move(results)}, {"failedGroups", std::move(failed)}};
}

}  // namespace nivora_db
