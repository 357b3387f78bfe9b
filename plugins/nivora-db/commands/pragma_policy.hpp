// Which pragmas caller SQL may run: an allow-list of what the store really uses, so no
// statement can switch off a safety the plugin relies on (WAL, full sync, CHECK and
// foreign-key enforcement, a sound schema) or change the whole process (heap limits,
// temporary folders).
#pragma once

#include <string_view>

namespace nivora_db {

/// `name` and `value` as SQLite's authorizer reports them (`value` null when the pragma
/// is only read). Names are compared without regard to ASCII case.
bool pragma_allowed(std::string_view name, const char* value);

}  // namespace nivora_db
