// Set-up, the command table and the envelope every command shares.
#include "plugins/nivora-db/plugin.hpp"

#include <array>
#include <cstdio>
#include <future>

#include "host/common/json_reader.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

#include "plugins/nivora-db/attachment_commands.hpp"
#include "plugins/nivora-db/commands/decode.hpp"
#include "plugins/nivora-db/replica_commands.hpp"
#include "plugins/nivora-db/v1/v1.hpp"
#include "plugins/nivora-db/v1_commands.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

// A row of the command table. `decode` turns the JSON arguments into either a Refusal or an
// Operation that is ready to run. It may move values out of the arguments. It runs before the
// failure guard, so an exception thrown while decoding is not turned into "panicked" but leaves
// dispatch().
struct Command {
  std::string_view name;
  // Whether an unexpected failure inside the operation becomes "{command} panicked".
  bool guarded;
  Decoded (*decode)(DbState&, nlohmann::json&);
};

// A copy in the temporary folder is opened only inside an import folder this process
// made, and only when neither is a link.
std::optional<DbError> refuse_foreign_import_copy(const DbState& state,
                                                  const OpenRequest& request) {
  // A path that does not resolve is not refused here; the request goes on to the registry. The
  // data root may itself lie in the temporary folder: with the root at /tmp/a/data and the
  // temporary folder /tmp/a, /tmp/a/data/x.db passes at once, while /tmp/a/x.db passes only as an
  // import copy.
  auto path = resolve_open_path(state.root, state.temp_dir, request);
  if (!path || !is_inside(path.value(), state.temp_dir) ||
      is_inside(path.value(), state.root.path())) {
    return std::nullopt;
  }
  if (v1::is_import_copy(state.imports, path.value())) return std::nullopt;
  return DbError::make(ErrorCode::outside_scope, "open: the path is outside the data root");
}

Decoded open_cmd(DbState& state, nlohmann::json& args) {
  auto name = opt_string(args, "name");
  auto path = opt_string(args, "path");
  auto read_only = opt_bool(args, "readOnly");
  if (auto refused = first_refusal(name, path, read_only)) return *refused;
  // A missing or null readOnly counts as false, so the default is to open read-write.
  OpenRequest request{value_of(name), value_of(path), value_of(read_only).value_or(false)};
  return Operation([&state, request]() -> DbResult<JsonText> {
    // The check comes before the registry opens anything and uses the same request, so a refused
    // path is never handed on.
    if (auto refused = refuse_foreign_import_copy(state, request)) return std::move(*refused);
    auto r = state.registry.open(state.root, state.temp_dir, request);
    if (!r) return std::move(r).error();
    return text_of(to_json(r.value()));
  });
}

Decoded close_cmd(DbState& state, nlohmann::json& args) {
  auto db = req_string(args, "db");
  if (auto refused = first_refusal(db)) return *refused;
  // The operation owns copies of its decoded arguments but holds the state by reference, so the
  // state must outlive it. The same holds for the operations below.
  return Operation([&state, db = value_of(db)]() -> DbResult<JsonText> {
    if (auto r = state.registry.close(db); !r) return std::move(r).error();
    return JsonText{"null"};
  });
}

Decoded execute_cmd(DbState& state, nlohmann::json& args) {
  auto db = req_string(args, "db");
  auto sql = req_string(args, "sql");
  auto params = req_array(args, "params");
  if (auto refused = first_refusal(db, sql, params)) return *refused;
  // The lambda is mutable so that the parameters can be moved into the registry instead of copied.
  // An operation built this way is therefore meant to run once: a second run would find them moved
  // from.
  return Operation([&state, db = value_of(db), sql = value_of(sql),
                    params = value_of(params)]() mutable -> DbResult<JsonText> {
    auto r = state.registry.execute(db, sql, std::move(params));
    if (!r) return std::move(r).error();
    return JsonText{to_json_text(r.value())};
  });
}

Decoded select_cmd(DbState& state, nlohmann::json& args) {
  auto db = req_string(args, "db");
  auto sql = req_string(args, "sql");
  auto params = req_array(args, "params");
  auto shape = opt_shape(args, "shape");
  if (auto refused = first_refusal(db, sql, params, shape)) return *refused;
  return Operation([&state, db = value_of(db), sql = value_of(sql), params = value_of(params),
                    shape = value_of(shape)]() mutable -> DbResult<JsonText> {
    auto r = state.registry.select(db, sql, std::move(params), shape);
    if (!r) return std::move(r).error();
    // The registry's result becomes the answer's text as it stands, with no JSON value built here
    // in between.
    return JsonText{std::move(r).value()};
  });
}

Decoded batch_cmd(DbState& state, nlohmann::json& args) {
  auto db = req_string(args, "db");
  auto mode = req_mode(args, "mode");
  auto statements = req_statements(args, "statements");
  if (auto refused = first_refusal(db, mode, statements)) return *refused;
  return Operation([&state, db = value_of(db), mode = value_of(mode),
                    statements = value_of(statements)]() mutable -> DbResult<JsonText> {
    auto r = state.registry.batch(db, mode, std::move(statements));
    if (!r) return std::move(r).error();
    return JsonText{to_json_text(r.value())};
  });
}

Decoded batch_begin_cmd(DbState& state, nlohmann::json& args) {
  auto db = req_string(args, "db");
  auto mode = req_mode(args, "mode");
  if (auto refused = first_refusal(db, mode)) return *refused;
  return Operation([&state, db = value_of(db), mode = value_of(mode)]() -> DbResult<JsonText> {
    auto r = state.registry.batch_begin(db, mode);
    if (!r) return std::move(r).error();
    // The caller passes this id to batch_part and then to batch_commit.
    return text_of(nlohmann::json{{"batchId", r.value()}});
  });
}

Decoded batch_part_cmd(DbState& state, nlohmann::json& args) {
  auto id = req_string(args, "batchId");
  auto statements = req_statements(args, "statements");
  // Dropping the batch happens while decoding, not in an operation. It needs a readable batchId;
  // when the id itself is refused, there is no batch to name and only the refusal goes back.
  if (auto refused = first_refusal(id, statements)) {
    // A part that cannot be read must not leave a batch that commits without it.
    if (id) state.registry.drop_staged(value_of(id));
    return *refused;
  }
  return Operation([&state, id = value_of(id),
                    statements = value_of(statements)]() mutable -> DbResult<JsonText> {
    if (auto r = state.registry.batch_part(id, std::move(statements)); !r) {
      return std::move(r).error();
    }
    return JsonText{"null"};
  });
}

Decoded batch_commit_cmd(DbState& state, nlohmann::json& args) {
  auto id = req_string(args, "batchId");
  if (auto refused = first_refusal(id)) return *refused;
  return Operation([&state, id = value_of(id)]() -> DbResult<JsonText> {
    // The commit carries only the id, because the statements arrived earlier through batch_part.
    auto r = state.registry.batch_commit(id);
    if (!r) return std::move(r).error();
    return JsonText{to_json_text(r.value())};
  });
}

Decoded path_of_cmd(DbState& state, nlohmann::json& args) {
  auto name = req_string(args, "name");
  if (auto refused = first_refusal(name)) return *refused;
  return Operation([&state, name = value_of(name)]() -> DbResult<JsonText> {
    // A name that db_file() rejects gives a DbError, not a Refusal, because the check runs inside
    // the operation.
    auto r = state.root.db_file(name);
    if (!r) return std::move(r).error();
    // The data root may hold bytes that are not UTF-8; JSON text must be.
    return text_of(nlohmann::json(utf8::lossy(r.value().native())));
  });
}

Decoded journal_append_cmd(DbState& state, nlohmann::json& args) {
  auto entry = req_object(args, "entry");
  if (auto refused = first_refusal(entry)) return *refused;
  return Operation([&state, entry = value_of(entry)]() -> DbResult<JsonText> {
    // Set-up creates no folder, so the first append may find no data root. It must exist before
    // the journal file can be written in it.
    if (auto r = state.root.ensure(); !r) return std::move(r).error();
    if (auto r = state.journal.append(entry); !r) return std::move(r).error();
    return JsonText{"null"};
  });
}

// The arguments are ignored, though dispatch() still requires them to be an object.
Decoded journal_read_cmd(DbState& state, nlohmann::json&) {
  return Operation([&state]() -> DbResult<JsonText> {
    auto r = state.journal.read();
    if (!r) return std::move(r).error();
    return text_of(nlohmann::json(std::move(r).value()));
  });
}

Decoded journal_compact_cmd(DbState& state, nlohmann::json& args) {
  auto ids = req_strings(args, "removeIds");
  if (auto refused = first_refusal(ids)) return *refused;
  return Operation([&state, ids = value_of(ids)]() -> DbResult<JsonText> {
    auto r = state.journal.compact(ids);
    if (!r) return std::move(r).error();
    return text_of(nlohmann::json(r.value()));
  });
}

// The size must match the number of rows. Too many rows do not compile, but too few leave a blank
// row at the end, with an empty name and a null `decode`, which a lookup of the empty name would
// find and dispatch() would then call.
constexpr std::array<Command, 23> kCommands = {{
    {"open", true, open_cmd},
    {"close", true, close_cmd},
    {"execute", true, execute_cmd},
    {"select", true, select_cmd},
    {"batch", true, batch_cmd},
    {"batch_begin", true, batch_begin_cmd},
    {"batch_part", true, batch_part_cmd},
    {"batch_commit", true, batch_commit_cmd},
    {"path_of", false, path_of_cmd},
    {"journal_append", true, journal_append_cmd},
    {"journal_read", true, journal_read_cmd},
    {"journal_compact", true, journal_compact_cmd},
    {"attachment_import", true, attachment_import_cmd},
    {"attachment_cancel", true, attachment_cancel_cmd},
    {"attachment_write_bytes", true, attachment_write_bytes_cmd},
    {"attachment_stat", true, attachment_stat_cmd},
    {"attachment_remove", true, attachment_remove_cmd},
    {"attachment_sweep", true, attachment_sweep_cmd},
    {"probe_v1_store", true, probe_v1_store_cmd},
    {"copy_file", true, copy_file_cmd},
    {"copy_v1_attachments", true, copy_v1_attachments_cmd},
    {"remove_temp", true, remove_temp_cmd},
    {"remove_replica", true, remove_replica_cmd},
}};

// Compares names exactly, with case, so "Open" is unknown. The pointer refers to the static table
// and stays valid.
const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// The command name is the only detail given; the text of the caught exception is not passed on.
DbError panicked(std::string_view command) {
  return DbError::make(ErrorCode::internal, std::string(command) + " panicked");
}

DbError did_not_finish(std::string_view command) {
  return DbError::make(ErrorCode::internal, std::string(command) + " did not finish");
}

}  // namespace

// Members are initialised in the order the struct declares them, not the order written here.
// `imports` reads the member temp_dir, and the journal and attachments read the member root, so
// those two must stay declared ahead of their users.
DbState::DbState(DataRoot root_in, fs::path v1_root_in, fs::path temp_dir_in, RegistryLimits limits)
    : root(std::move(root_in)),
      v1_root(std::move(v1_root_in)),
      temp_dir(std::move(temp_dir_in)),
      imports(temp_dir),
      journal(root.path() / kJournalFileName),
      registry(limits),
      attachments(root.attachments_dir()) {}

DbPlugin init_db_plugin(bool retain) {
  return DbPlugin{"nivora-db", retain, Connection::kStatementTimeLimit};
}

// Checks run in a fixed order, and the first failure is the one reported: a bad data root hides a
// missing configuration folder.
Result<std::unique_ptr<DbState>, std::string> DbPlugin::setup(const SetupEnv& env) const {
  if (!env.app_data_dir) return std::string("unknown path: the application data folder");
  auto root = DataRoot::make(*env.app_data_dir);
  if (!root) return root.error().text();
  if (!env.config_dir) return std::string("unknown path: the configuration folder");
  RegistryLimits limits;
  limits.statement_time_limit = statement_time_limit;
  auto state = std::make_unique<DbState>(
      std::move(root).value(), v1::resolve_v1_root(*env.config_dir), env.temp_dir, limits);
  // Retention is set before the state is handed out, so no command can append to the journal ahead
  // of it.
  if (retain) state->journal.retain_failed_appends();
  return state;
}

bool is_db_command(std::string_view command) { return find_command(command) != nullptr; }

std::optional<Reply> dispatch(DbState& state, std::string_view command, nlohmann::json args) {
  const Command* found = find_command(command);
  // No answer at all, rather than an error, lets the caller decide how to treat a name from
  // elsewhere; call_blocking() turns it into a Refusal.
  if (found == nullptr) return std::nullopt;
  if (!args.is_object()) {
    return Reply(
        Refusal{"invalid args for command " + std::string(command) + ": expected an object"});
  }
  // Nothing below walks the arguments by recursion, but a journal entry is written back
  // out and some callers copy values: refuse a nesting bomb at the door.
  if (common::json_deeper_than(args, kMaxArgsDepth)) {
    // The argument object counts as a level. With a limit of 64, a value made of 63 nested arrays
    // passes, and one of 64 arrays makes 65 levels and is refused.
    return Reply(Refusal{"invalid args for command " + std::string(command) +
                         ": nested deeper than " + std::to_string(kMaxArgsDepth) + " levels"});
  }
  Decoded decoded = found->decode(state, args);
  // A refusal returns before run_operation(), so it writes no failure line.
  if (auto* refusal = std::get_if<Refusal>(&decoded)) return Reply(std::move(*refusal));
  return run_operation(found->name, found->guarded, std::get<Operation>(decoded));
}

Reply run_operation(std::string_view command, bool guarded, const Operation& operation) {
  // A placeholder that both branches below overwrite.
  DbResult<JsonText> result = DbError{};
  if (guarded) {
    try {
      result = operation();
    } catch (...) {
      result = panicked(command);
    }
  } else {
    // Without the guard an exception passes to the caller; under call_blocking() it ends as "did
    // not finish".
    result = operation();
  }
  if (result) return Reply(std::move(result).value());
  // Only the code is logged, because a message can carry names from the caller's SQL. The views
  // need not end in a null byte, so each is printed with an explicit length.
  std::fprintf(stderr, "[nivora-db] %.*s failed: %.*s\n", static_cast<int>(command.size()),
               command.data(), static_cast<int>(code_text(result.error().code).size()),
               code_text(result.error().code).data());
  return Reply(std::move(result).error());
}

Reply call_blocking(const Spawn& spawn, DbState& state, const std::string& command,
                    nlohmann::json args) {
  // std::function needs a callable that can be copied, and a promise can only be moved, so the
  // task holds it through a shared pointer.
  auto promise = std::make_shared<std::promise<Reply>>();
  // The future must be taken before the promise is moved into the task.
  std::future<Reply> answer = promise->get_future();
  // The task owns the only promise, so dropping it unrun breaks the promise.
  spawn([promise = std::move(promise), &state, command, args = std::move(args)]() mutable {
    try {
      std::optional<Reply> reply = dispatch(state, command, std::move(args));
      promise->set_value(reply ? std::move(*reply) : Reply(Refusal{"unknown command " + command}));
    } catch (...) {
      // An answer must be set even when dispatch() throws, so that the waiting caller gets a reply
      // instead of the exception.
      promise->set_value(did_not_finish(command));
    }
  });
  try {
    // Blocks until the task answers or is destroyed. That wait is what keeps `state`, captured by
    // reference, valid while the command runs.
    return answer.get();
  } catch (const std::future_error&) {
    // The pool dropped the task unrun.
    return did_not_finish(command);
  }
}

}  // namespace nivora_db
