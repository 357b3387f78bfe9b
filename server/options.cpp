// The command line of nivora-server.
#include "server/options.hpp"

#include <charconv>

#include "server/auth/sign_in.hpp"
#include "server/crypto/bytes.hpp"

namespace server {

namespace {

// Keeps empty parts: "a::b" gives "a", "" and "b", and empty text gives one empty part. parse_seed
// relies on this to see a skipped field.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

common::Result<SeedAccount, std::string> parse_seed(const std::string& text) {
  const auto parts = split(text, ':');
  if (parts.size() < 2 || parts.size() > 4 || parts[0].empty() || parts[1].empty()) {
    return common::err(std::string("--seed-account wants EMAIL:PASSWORD[:TOTP-SECRET[:CODES]]"));
  }
  SeedAccount seed{parts[0], parts[1], std::nullopt, {}};
  // An empty third field means no secret, which lets "EMAIL:PASSWORD::CODES" give recovery codes
  // alone.
  if (parts.size() >= 3 && !parts[2].empty()) {
    const auto key = crypto::base32_decode(parts[2]);
    // Decoded only to check it; the seed keeps the base32 text. Each character carries 5 bits, so
    // 16 of them make the 10 bytes required.
    if (!key || key->size() < 10) {
      return common::err(std::string("--seed-account: the TOTP secret is not base32 of 10+ bytes"));
    }
    seed.totp_secret = parts[2];
  }
  if (parts.size() == 4) {
    for (const auto& code : split(parts[3], ',')) {
      // The hash is used only as a format check, and the code is stored as given.
      if (!auth::recovery_code_hash(code)) {
        return common::err("--seed-account: recovery code " + code + " is not xxxx-xxxx");
      }
      seed.recovery_codes.push_back(code);
    }
  }
  return seed;
}

common::Result<void, std::string> parse_listen(const std::string& text, Options& options) {
  // The last colon splits, so an IPv6 host keeps its own: "::1:8080" gives host "::1" and port
  // 8080.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    return common::err(std::string("--listen wants HOST:PORT"));
  }
  options.host = text.substr(0, colon);
  const auto port = text.substr(colon + 1);
  int value = -1;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first character that does not fit, so the end check refuses "80x". An
  // empty port sets ec, and "-1" parses but fails the range.
  if (ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
    return common::err(std::string("--listen: the port must be 0..65535"));
  }
  options.port = value;
  return {};
}

}  // namespace

const char* auth_mode_name(AuthMode mode) {
  switch (mode) {
    case AuthMode::public_:
      return "public";
    case AuthMode::api_key:
      return "api-key";
    case AuthMode::accounts:
      return "accounts";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new mode lacks a case.
  return "accounts";
}

common::Result<Options, std::string> parse_options(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Each flag takes a value, and this is checked before the flag's name, so a lone unknown flag
    // is reported as wanting a value.
    if (i + 1 >= args.size()) return common::err(flag + " wants a value");
    const std::string& value = args[++i];
    if (flag == "--data") {
      // A repeated flag overwrites the earlier value, except "--seed-account", which adds one
      // account each time.
      options.data_dir = value;
    } else if (flag == "--listen") {
      if (auto parsed = parse_listen(value, options); !parsed) return common::err(parsed.error());
    } else if (flag == "--auth") {
      if (value == "public")
        options.auth = AuthMode::public_;
      else if (value == "api-key")
        options.auth = AuthMode::api_key;
      else if (value == "accounts")
        options.auth = AuthMode::accounts;
      else
        return common::err("--auth wants public, api-key or accounts, not " + value);
    } else if (flag == "--seed-account") {
      auto seed = parse_seed(value);
      if (!seed) return common::err(seed.error());
      options.seeds.push_back(std::move(seed).value());
    } else {
      return common::err("unknown option " + flag);
    }
  }
  if (options.data_dir.empty()) return common::err(std::string("--data DIR is required"));
  return options;
}

}  // namespace server
