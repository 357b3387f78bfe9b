// JSON forms of the plugin's output records; absent optionals are left out.
#include "plugins/nivora-db/commands/records.hpp"

namespace nivora_db {

namespace {

void write_result(common::JsonWriter& w, const StatementResult& r) {
  w.begin_object();
  if (r.last_insert_id) {
    w.key("lastInsertId");
    w.int64(*r.last_insert_id);
  }
  // Keys in ascending byte order, as nlohmann writes objects: "rows" < "rowsAffected".
  if (r.rows) {
    w.key("rows");
    w.raw(*r.rows);
  }
  w.key("rowsAffected");
  w.uint64(r.rows_affected);
  w.end_object();
}

}  // namespace

nlohmann::json to_json(const OpenResult& r) { return {{"db", r.db}, {"path", r.path}}; }

std::string to_json_text(const StatementResult& r) {
  std::string out;
  out.reserve(48 + (r.rows ? r.rows->size() : 0));
  common::JsonWriter w(out);
  write_result(w, r);
  return out;
}

std::string to_json_text(const BatchResult& r) {
  std::string out;
  common::JsonWriter w(out);
  w.begin_object();
  w.key("failedGroups");
  w.begin_array();
  for (const FailedGroup& g : r.failed_groups) {
    w.begin_object();
    w.key("error");
    w.string(g.error);
    w.key("group");
    w.int64(g.group);
    w.end_object();
  }
  w.end_array();
  w.key("results");
  w.begin_array();
  for (const StatementResult& s : r.results) write_result(w, s);
  w.end_array();
  w.end_object();
  return out;
}

}  // namespace nivora_db
