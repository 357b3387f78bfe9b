// Running statements and batches on a registry's connections.
#include <map>
#include <set>

#include "host/common/json_writer.hpp"
#include "plugins/nivora-db/commands/checks.hpp"
#include "plugins/nivora-db/commands/registry.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace {

// One statement ready to run, independent of the caller's Stmt. `index` is its position in the
// call, used in errors and as the group key when no group was given. `shape` stays `objects`
// unless Registry::execute sets it.
struct Prepared {
  std::int64_t index = 0;
  std::optional<std::int64_t> group;
  std::optional<Expect> expect;
  std::string sql;
  std::vector<BoundValue> values;
  RowShape shape = RowShape::objects;
};

DbError at_statement(DbError error, std::int64_t index) {
  error.statement_index = index;
  return error;
}

// Every statement is checked and bound before anything runs or any lock is taken. Text
// parameters are moved out of `statements`, not copied.
DbResult<std::vector<Prepared>> prepare_all(std::vector<Stmt>& statements) {
  std::vector<Prepared> out;
  out.reserve(statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    Stmt& stmt = statements[i];
    const auto index = static_cast<std::int64_t>(i);
    // A refusal here or below ends the whole call, also for a resilient batch: groups only contain
    // failures that happen while running.
    if (auto r = check_no_transaction_control(stmt.sql); !r) {
      return at_statement(std::move(r).error(), index);
    }
    if (auto r = check_single_statement(stmt.sql); !r) {
      return at_statement(std::move(r).error(), index);
    }
    Prepared p{index, stmt.group, stmt.expect, {}, {}};
    p.values.reserve(stmt.params.size());
    for (nlohmann::json& param : stmt.params) {
      auto bound = bind_value(std::move(param));
      if (!bound) return at_statement(std::move(bound).error(), index);
      p.values.push_back(std::move(bound).value());
    }
    // Both checks read the caller's own text; the rewritten one is what Connection::acquire gets
    // later.
    p.sql = rewrite_placeholders(stmt.sql);
    out.push_back(std::move(p));
  }
  return out;
}

// What a call's rows may still add to its answer.
struct Budget {
  // Passed by reference through all statements of a call, so they share one limit: with 100 bytes,
  // a first result of 60 leaves 40 for the rest.
  std::size_t left = 0;
};

DbError too_large(std::size_t limit) {
  return DbError::make(ErrorCode::too_large, "the result is over its size limit of " +
                                                 std::to_string(limit) + " bytes");
}

// The row keys, written once per statement as `"name":`, in ascending byte order of the
// names; of columns sharing a name, the later one gives the value.
std::vector<std::pair<std::string, int>> row_layout(sqlite3_stmt* stmt, int columns) {
  // The map does both the sorting and the merging: columns b, a, b give a from column 1 and b from
  // column 2, since the later assignment wins.
  std::map<std::string, int> by_name;
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    // SQLite returns null for a name when it runs out of memory.
    by_name[utf8::lossy(name != nullptr ? name : "")] = c;
  }
  std::vector<std::pair<std::string, int>> layout;
  layout.reserve(by_name.size());
  for (const auto& [name, col] : by_name) {
    std::string key;
    common::append_json_string(key, name);
    key.push_back(':');
    layout.emplace_back(std::move(key), col);
  }
  return layout;
}

// The column names in the statement's order, as the JSON text of an array.
std::string column_names(sqlite3_stmt* stmt, int columns) {
  std::string text;
  common::JsonWriter out(text);
  out.begin_array();
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    out.string(utf8::lossy(name != nullptr ? name : ""));
  }
  out.end_array();
  return text;
}

// Steps every row straight into the JSON text of the rows. A row that would take the
// text past the budget fails the call before its values are copied.
DbResult<StatementResult> step_rows(Connection& conn, sqlite3_stmt* stmt, int columns,
                                    RowShape shape, Budget& budget) {
  const bool as_objects = shape == RowShape::objects;
  // Left empty for arrays, so the size loop over it below adds nothing in that shape.
  const auto layout = as_objects ? row_layout(stmt, columns) : std::vector<std::pair<std::string, int>>{};
  std::string text;
  if (!as_objects) {
    // The outer object is opened by hand, as the writer only handles the rows array; the matching
    // brace is added after the array ends.
    text = "{\"columns\":" + column_names(stmt, columns) + ",\"rows\":";
  }
  common::JsonWriter out(text);
  out.begin_array();
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    // Rows already written are dropped with `text`: a call answers with all its rows or with an
    // error.
    if (rc != SQLITE_ROW) return conn.last_error(rc);
    // The 4 covers a comma before the row, its two brackets and the bracket that closes the array;
    // each column adds 1 for its comma. With text "[", keys "a": and "b": and hints of 1, need is
    // 1 + 4 + 6 + 6 = 17 for an actual 15 bytes.
    std::size_t need = text.size() + 4;
    for (const auto& [key, col] : layout) need += key.size() + column_size_hint(stmt, col) + 1;
    for (int c = 0; !as_objects && c < columns; ++c) need += column_size_hint(stmt, c) + 1;
    if (need > budget.left) return too_large(budget.left);
    if (as_objects) {
      out.begin_object();
      for (const auto& [key, col] : layout) {
        out.raw_key(key);
        write_column(out, stmt, col);
      }
      out.end_object();
    } else {
      out.begin_array();
      for (int c = 0; c < columns; ++c) write_column(out, stmt, c);
      out.end_array();
    }
  }
  out.end_array();
  if (!as_objects) text.push_back('}');
  // Escapes can outgrow the hint; the text is whole, so it is only measured.
  if (text.size() > budget.left) return too_large(budget.left);
  // Charged once the rows are complete, with the real length instead of the estimate.
  budget.left -= text.size();
  StatementResult result;
  result.rows = std::move(text);
  return result;
}

DbResult<StatementResult> run_acquired(Connection& conn, sqlite3_stmt* stmt, const Prepared& p,
                                       Budget& budget) {
  const int count = sqlite3_bind_parameter_count(stmt);
  const BoundValue null_value;
  // SQLite numbers parameters from 1. The loop follows the statement's count, not the caller's:
  // with three placeholders and two values the third gets `null_value`, and surplus values are
  // left unused.
  for (int k = 1; k <= count; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    const int rc = bind_to(stmt, k, at < p.values.size() ? p.values[at] : null_value);
    if (rc != SQLITE_OK) return conn.last_error(rc);
  }
  const int columns = sqlite3_column_count(stmt);
  // The column count decides, not the kind of statement, so an INSERT with RETURNING also goes
  // through step_rows.
  if (columns > 0) return step_rows(conn, stmt, columns, p.shape, budget);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    return DbError::make(ErrorCode::sql_error, "a statement without columns returned a row");
  }
  if (rc != SQLITE_DONE) return conn.last_error(rc);
  StatementResult r;
  // Both counters belong to the connection, not to the statement, so they are read before anything
  // else runs on it.
  r.rows_affected = static_cast<std::uint64_t>(sqlite3_changes64(conn.raw()));
  r.last_insert_id = sqlite3_last_insert_rowid(conn.raw());
  return r;
}

// Runs one prepared statement; the caller holds the connection lock.
DbResult<StatementResult> run_one(Connection& conn, const Prepared& p, Budget& budget) {
  // Restarted for each statement, so a long batch does not run on its first statement's clock.
  conn.start_clock();
  auto acquired = conn.acquire(p.sql);
  if (!acquired) return std::move(acquired).error();
  sqlite3_stmt* stmt = acquired.value();
  // The result owns its text and any error has been turned into a DbError, so nothing in it points
  // into the statement when that is reset.
  DbResult<StatementResult> result = run_acquired(conn, stmt, p, budget);
  // Any failure was already read; reset and clear ready the cached statement for reuse.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return result;
}

// Runs a statement and its guard; failures carry the statement's position.
DbResult<StatementResult> run_guarded(Connection& conn, const Prepared& p, Budget& budget) {
  auto r = run_one(conn, p, budget);
  if (!r) return at_statement(std::move(r).error(), p.index);
  if (p.expect) {
    const std::uint64_t n = r.value().rows_affected;
    // For n = 2 and three changed rows, `exact` fails and the other kind passes.
    const bool met = p.expect->kind == Expect::Kind::exact ? n == p.expect->n : n >= p.expect->n;
    // The statement has already made its changes when the guard fails; undoing them is up to
    // run_atomic or run_resilient.
    if (!met) {
      return at_statement(DbError::make(ErrorCode::guard_mismatch,
                                        "guard mismatch at statement " + std::to_string(p.index)),
                          p.index);
    }
  }
  return r;
}

// Asks first because SQLite may have ended the transaction itself, and a ROLLBACK without one is
// an error.
void rollback_if_open(Connection& conn) {
  // The rollback's own failure changes nothing for the caller, who gets the first error.
  if (conn.in_transaction()) (void)conn.exec_own("ROLLBACK");
}

// A COMMIT can fail and leave the transaction open, as with a deferred foreign key violation. The
// rollback keeps it from leaking into the next call on this connection.
DbResult<void> commit(Connection& conn) {
  auto r = conn.exec_own("COMMIT");
  if (!r) rollback_if_open(conn);
  return r;
}

// Short label that opens a failed group's message. Constraint failures are told apart by SQLite's
// extended code, so a duplicate key reads "unique: ..."; other errors use the text of their own
// code.
std::string group_label(const DbError& error) {
  if (error.code == ErrorCode::constraint && error.sqlite_code) {
    switch (*error.sqlite_code) {
      case SQLITE_CONSTRAINT_CHECK:
        return "check";
      case SQLITE_CONSTRAINT_FOREIGNKEY:
        return "foreign_key";
      case SQLITE_CONSTRAINT_NOTNULL:
        return "not_null";
      case SQLITE_CONSTRAINT_PRIMARYKEY:
      case SQLITE_CONSTRAINT_UNIQUE:
        return "unique";
      default:
        return "constraint";
    }
  }
  return std::string(code_text(error.code));
}

// These codes concern the database or its storage instead of one group's data, so run_resilient
// gives up the whole batch. Others, such as constraint or guard_mismatch, cost only their group.
bool is_fatal(ErrorCode code) {
  return code == ErrorCode::disk_full || code == ErrorCode::locked || code == ErrorCode::corrupt ||
         code == ErrorCode::read_only || code == ErrorCode::io_error ||
         code == ErrorCode::unavailable;
}

struct Group {
  std::int64_t key = 0;
  // Positions in the prepared list, which are also the slots in BatchResult::results.
  std::vector<std::size_t> members;
};

// Joins neighbouring statements with the same group; one without a group stands alone under its
// index. Groups 5, 5, none, 5 give key 5 with two members and key 2 with one, then fail, because 5
// comes back after it was closed.
DbResult<std::vector<Group>> build_groups(const std::vector<Prepared>& prepared) {
  std::vector<Group> groups;
  std::set<std::int64_t> used;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const Prepared& p = prepared[i];
    if (p.group && !groups.empty() && groups.back().key == *p.group) {
      groups.back().members.push_back(i);
      continue;
    }
    const std::int64_t key = p.group.value_or(p.index);
    if (!used.insert(key).second) {
      return DbError::make(ErrorCode::unsupported, "SqlExecutor.batch: group " +
                                                       std::to_string(key) + " is not contiguous");
    }
    groups.push_back(Group{key, {i}});
  }
  return groups;
}

// Expects an open transaction from Registry::batch and ends it on every path, by commit or
// rollback. The first failure discards the results collected so far.
DbResult<BatchResult> run_atomic(Connection& conn, const std::vector<Prepared>& prepared,
                                 Budget& budget) {
  BatchResult out;
  out.results.reserve(prepared.size());
  for (const Prepared& p : prepared) {
    auto r = run_guarded(conn, p, budget);
    if (!r) {
      rollback_if_open(conn);
      return std::move(r).error();
    }
    out.results.push_back(std::move(r).value());
  }
  if (auto r = commit(conn); !r) return std::move(r).error();
  return out;
}

DbResult<BatchResult> run_resilient(Connection& conn, const std::vector<Prepared>& prepared,
                                    const std::vector<Group>& groups, Budget& budget) {
  BatchResult out;
  // Filled up front so results stay aligned with the statements; those of a failed group keep the
  // empty default.
  out.results.assign(prepared.size(), StatementResult{});
  // Ends the batch with a single error, undoing also the groups that had succeeded.
  const auto fatal = [&](DbError error) -> DbResult<BatchResult> {
    rollback_if_open(conn);
    return error;
  };
  for (std::size_t k = 0; k < groups.size(); ++k) {
    std::string name("g");
    name += std::to_string(k);
    // Each group runs in its own savepoint, so its failure can be undone without touching earlier
    // groups.
    if (auto r = conn.exec_own(("SAVEPOINT " + name).c_str()); !r) return fatal(r.error());
    // Held back until the RELEASE succeeds, so a group that fails halfway shows none of its
    // results.
    std::vector<StatementResult> kept;
    std::optional<DbError> failure;
    for (std::size_t member : groups[k].members) {
      auto r = run_guarded(conn, prepared[member], budget);
      if (!r) {
        failure = std::move(r).error();
        // The group's remaining statements are skipped, since its work is undone as a whole.
        break;
      }
      kept.push_back(std::move(r).value());
    }
    if (!failure) {
      // Folds the group into the outer transaction; nothing is durable before the final commit.
      if (auto r = conn.exec_own(("RELEASE " + name).c_str()); !r) return fatal(r.error());
      for (std::size_t m = 0; m < kept.size(); ++m) {
        out.results[groups[k].members[m]] = std::move(kept[m]);
      }
      continue;
    }
    // INSERT OR ROLLBACK, RAISE(ROLLBACK) and an interrupted write end the whole
    // transaction, savepoints included: nothing is left to undo, so the statement's own
    // error is the answer.
    if (is_fatal(failure->code) || !conn.in_transaction()) return fatal(*failure);
    out.failed_groups.push_back(
        FailedGroup{groups[k].key, group_label(*failure) + ": " + failure->message});
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released as
    // well, or later groups would nest inside it.
    const std::string undo = "ROLLBACK TO " + name + "; RELEASE " + name;
    if (auto r = conn.exec_own(undo.c_str()); !r) return fatal(r.error());
  }
  // Also reached when groups have failed: the others are committed, and the failures are reported
  // in `failed_groups` beside a successful answer.
  if (auto r = commit(conn); !r) return std::move(r).error();
  return out;
}

}  // namespace

// Opens no transaction, so SQLite commits a write by itself when the statement finishes. Bad SQL
// or parameters are reported before an unknown handle, as preparing comes first.
DbResult<StatementResult> Registry::execute(const std::string& handle, const std::string& sql,
                                            nlohmann::json params, RowShape shape) {
  std::vector<Stmt> statements;
  statements.push_back(Stmt{sql, std::move(params), std::nullopt, std::nullopt});
  auto prepared = prepare_all(statements);
  if (!prepared) return std::move(prepared).error();
  prepared.value().front().shape = shape;
  auto found = lookup(handle);
  if (!found) return std::move(found).error();
  Connection& conn = *found.value().conn;
  // Held until return, so stepping the rows and reading the change counters cannot mix with
  // another call on this connection.
  auto guard = conn.mu().lock();
  if (!guard) return poisoned_lock();
  Budget budget{limits_.max_result_bytes};
  // The call's one statement is to blame for whatever running it reports.
  auto r = run_one(conn, prepared.value().front(), budget);
  if (!r) return at_statement(std::move(r).error(), 0);
  return r;
}

DbResult<std::string> Registry::select(const std::string& handle, const std::string& sql,
                                       nlohmann::json params, RowShape shape) {
  auto r = execute(handle, sql, std::move(params), shape);
  if (!r) return std::move(r).error();
  // `rows` is set only for a statement that has columns; for others the line below answers with an
  // empty result in the requested shape.
  if (r.value().rows) return std::move(*r.value().rows);
  return std::string(shape == RowShape::objects ? "[]" : R"({"columns":[],"rows":[]})");
}

DbResult<BatchResult> Registry::batch(const std::string& handle, BatchMode mode,
                                      std::vector<Stmt> statements) {
  auto prepared = prepare_all(statements);
  if (!prepared) return std::move(prepared).error();
  auto found = lookup(handle);
  if (!found) return std::move(found).error();
  // Comes after the lookup, so an empty batch on an unknown handle is still an error; on a known
  // one it takes no lock and opens no transaction.
  if (statements.empty()) return BatchResult{};
  std::vector<Group> groups;
  // Grouping errors surface here, before the lock and the BEGIN, so there is nothing to roll back.
  if (mode == BatchMode::resilient) {
    auto built = build_groups(prepared.value());
    if (!built) return std::move(built).error();
    groups = std::move(built).value();
  }
  Connection& conn = *found.value().conn;
  auto guard = conn.mu().lock();
  if (!guard) return poisoned_lock();
  // IMMEDIATE takes SQLite's write lock at once, so a competing writer is noticed here and not
  // halfway through the batch. A read-only connection has no use for that lock.
  if (auto r = conn.exec_own(found.value().read_only ? "BEGIN" : "BEGIN IMMEDIATE"); !r) {
    return std::move(r).error();
  }
  Budget budget{limits_.max_result_bytes};
  if (mode == BatchMode::atomic) return run_atomic(conn, prepared.value(), budget);
  return run_resilient(conn, prepared.value(), groups, budget);
}

}  // namespace nivora_db
