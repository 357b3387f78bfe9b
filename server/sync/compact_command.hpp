// "nivora-server compact --data DIR --keep N": trims the sync history.
#pragma once

#include <string>
#include <vector>

namespace server::sync {

/// Runs the command on the arguments after "compact"; the exit status (2 for
/// a bad command line, 1 for a failure). Safe while the server runs: it
/// writes in one transaction like any request.
int run_compact(const std::vector<std::string>& args);

}  // namespace server::sync
