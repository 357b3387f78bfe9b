// Decoding of the commands' arguments, the name check, and the command table.
#include "plugins/nivora-secrets/commands.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "plugins/nivora-secrets/secret_name.hpp"

namespace nivora_secrets {

namespace {

SecretError bad_argument(std::string_view command, std::string_view key) {
  // The message names the key only: the value may be the secret itself.
  return SecretError::make(
      SecretCode::invalid_argument,
      std::string(command) + ": \"" + std::string(key) + "\" must be a string");
}

// A missing key and a value of another type, null included, get the same refusal. Arguments that
// are not an object get their own message, since no key can be blamed.
SecretResult<std::string> req_string(const nlohmann::json& args, std::string_view command,
                                     const char* key) {
  if (!args.is_object()) {
    return SecretError::make(SecretCode::invalid_argument,
                             std::string(command) + ": arguments must be an object");
  }
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return bad_argument(command, key);
  return it->get<std::string>();
}

// get, set and remove take their name through here, which keeps the backend's rule that names are
// checked first. Prefixes use plain req_string instead: "source.a." is a useful prefix but, ending
// in a dot, not a valid name.
SecretResult<std::string> req_name(const nlohmann::json& args, std::string_view command) {
  auto name = req_string(args, command, "name");
  if (!name) return name;
  if (!is_valid_secret_name(name.value())) {
    return SecretError::make(SecretCode::invalid_argument, std::string(kInvalidName));
  }
  return name;
}

SecretResult<std::vector<std::string>> sorted_names(SecretBackend& backend,
                                                    const std::string& prefix) {
  auto names = backend.names(prefix);
  if (!names) return names;
  std::vector<std::string>& list = names.value();
  // std::unique drops only neighbouring repeats, so the sort must come first: b, a, b becomes a,
  // b, b and then a, b.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return names;
}

// name must point at a string literal: dispatch prints name.data() with %s, which needs the
// closing NUL.
struct Command {
  std::string_view name;
  SecretResult<nlohmann::json> (*run)(SecretBackend&, const nlohmann::json&);
};

// The size is written out, so change it along with the rows. One too large would compile and leave
// an entry with an empty name and a null run pointer.
constexpr std::array<Command, 5> kCommands = {{
    {"get", handle_get},
    {"set", handle_set},
    {"remove", handle_remove},
    {"remove_all", handle_remove_all},
    {"names", handle_names},
}};

const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

SecretResult<nlohmann::json> handle_get(SecretBackend& backend, const nlohmann::json& args) {
  auto name = req_name(args, "get");
  if (!name) return std::move(name).error();
  auto value = backend.get(name.value());
  if (!value) return std::move(value).error();
  // The outer result tells whether the read worked, the inner optional whether an entry exists. No
  // entry gives null, while a stored empty text gives "".
  if (!value.value()) return nlohmann::json();
  return nlohmann::json(std::move(*value.value()));
}

SecretResult<nlohmann::json> handle_set(SecretBackend& backend, const nlohmann::json& args) {
  auto name = req_name(args, "set");
  if (!name) return std::move(name).error();
  auto value = req_string(args, "set", "value");
  if (!value) return std::move(value).error();
  if (auto r = backend.set(name.value(), value.value()); !r) return std::move(r).error();
  return nlohmann::json();
}

SecretResult<nlohmann::json> handle_remove(SecretBackend& backend, const nlohmann::json& args) {
  auto name = req_name(args, "remove");
  if (!name) return std::move(name).error();
  if (auto r = backend.remove(name.value()); !r) return std::move(r).error();
  return nlohmann::json();
}

SecretResult<nlohmann::json> handle_remove_all(SecretBackend& backend, const nlohmann::json& args) {
  // The prefix is required here, unlike in names, so leaving it out cannot mean "remove
  // everything"; that takes an explicit "".
  auto prefix = req_string(args, "remove_all", "prefix");
  if (!prefix) return std::move(prefix).error();
  auto names = sorted_names(backend, prefix.value());
  if (!names) return std::move(names).error();
  // Sorted order fixes which names are gone when a removal fails, and having each name once keeps
  // the count below right. The count is returned only if every removal succeeded.
  for (const std::string& name : names.value()) {
    if (auto r = backend.remove(name); !r) return std::move(r).error();
  }
  return nlohmann::json(names.value().size());
}

SecretResult<nlohmann::json> handle_names(SecretBackend& backend, const nlohmann::json& args) {
  std::string prefix;
  // contains() must come before the lookup, because operator[] on a const JSON object requires the
  // key to exist. A null prefix counts as none given.
  if (args.is_object() && args.contains("prefix") && !args["prefix"].is_null()) {
    auto given = req_string(args, "names", "prefix");
    if (!given) return std::move(given).error();
    prefix = std::move(given).value();
  } else if (!args.is_object() && !args.is_null()) {
    return SecretError::make(SecretCode::invalid_argument, "names: arguments must be an object");
  }
  auto names = sorted_names(backend, prefix);
  if (!names) return std::move(names).error();
  return nlohmann::json(std::move(names).value());
}

bool is_secrets_command(std::string_view command) { return find_command(command) != nullptr; }

std::optional<SecretResult<nlohmann::json>> dispatch(SecretBackend& backend,
                                                     std::string_view command,
                                                     const nlohmann::json& args) {
  const Command* found = find_command(command);
  if (found == nullptr) return std::nullopt;
  // A placeholder, so that result exists outside the try block; either the command or the catch
  // replaces it.
  SecretResult<nlohmann::json> result = SecretError{};
  try {
    result = found->run(backend, args);
  } catch (...) {
    // Only our own faults get here (JSON or allocation); the text of what was thrown
    // is not kept, as it could quote an argument.
    result = SecretError::make(SecretCode::internal, std::string(command) + " failed unexpectedly");
  }
  if (!result) {
    // Prints the table's own name, not the caller's view, which need not end in NUL. Only the code
    // is logged, not the error's message.
    std::fprintf(stderr, "[nivora-secrets] %s failed: %s\n", found->name.data(),
                 code_text(result.error().code).data());
  }
  return result;
}

}  // namespace nivora_secrets
