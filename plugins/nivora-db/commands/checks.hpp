// Pure checks on a caller's SQL text before it runs: no transaction control, one
// statement per call, and the web UI's "$n" parameters rewritten for SQLite.
#pragma once

#include <string>
#include <string_view>

#include "plugins/nivora-db/root/db_error.hpp"

namespace nivora_db {

/// "unsupported" with "SqlExecutor: {keyword} is not accepted from JS" for BEGIN, COMMIT,
/// END, ROLLBACK, SAVEPOINT, RELEASE and a plain foreign_keys write. The connection's
/// authorizer also denies these, whatever their spelling; this check gives the message.
DbResult<void> check_no_transaction_control(std::string_view sql);

/// "invalid_argument" with "one statement per call" when the text holds a complete
/// statement followed by more than comments, blanks and ";".
DbResult<void> check_single_statement(std::string_view sql);

/// Every "$" directly followed by an ASCII digit becomes "?".
std::string rewrite_placeholders(std::string_view sql);

/// The text after the leading whitespace and comments.
std::string_view skip_ignorable(std::string_view text);

}  // namespace nivora_db
