// The command line of nivora-server.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/result.hpp"

namespace server {

enum class AuthMode { public_, api_key, accounts };

struct SeedAccount {
  std::string email;
  std::string password;
  std::optional<std::string> totp_secret;  // base32
  std::vector<std::string> recovery_codes;
};

struct Options {
  std::string data_dir;
  std::string host = "127.0.0.1";
  int port = 0;
  AuthMode auth = AuthMode::accounts;
  std::vector<SeedAccount> seeds;
};

/// Parses `--data DIR --listen HOST:PORT --auth MODE --seed-account
/// EMAIL:PASSWORD[:TOTP-SECRET[:CODE,CODE...]]`. The error is one line for
/// standard error.
common::Result<Options, std::string> parse_options(const std::vector<std::string>& args);

const char* auth_mode_name(AuthMode mode);

}  // namespace server
