// Argument decoding and the command table.
#include "plugins/nivora-session/commands.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace nivora_session {

namespace {

using Json = nlohmann::json;

// Turns one JSON command into one step on the session store. The dispatcher at the end picks a
// handler by command name. The handler decodes its arguments before it calls the store, so a bad
// argument ends the command while the session is still untouched. Decoders return either the value
// or an ArgError, which becomes a failed Answer. A state change goes through SessionStore::update
// as a lambda, whose result decides whether the windows hear of it.
struct ArgError {
  std::string text;
};

ArgError arg_error(std::string_view command, std::string_view key, std::string_view expected) {
  return {"invalid args `" + std::string(key) + "` for command `" + std::string(command) +
          "`: expected " + std::string(expected)};
}

// T is alternative 0, so handlers read std::get<0> only after get_if<ArgError> has returned null;
// reading it earlier would throw std::bad_variant_access.
template <class T>
using Decoded = std::variant<T, ArgError>;

// Missing and null both read as none; 15.0 is a fraction, not an integer.
template <class Int>
Decoded<std::optional<Int>> optional_integer(const Json& args, std::string_view command,
                                             std::string_view key, std::string_view expected) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<Int>{};
  // Unsigned values come first because is_number_integer() is true for them too, and reading
  // 9223372036854775808 as a signed 64-bit number would turn it negative before the range check.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      return arg_error(command, key, expected);
    }
    return std::optional<Int>{static_cast<Int>(value)};
  }
  // Stops fractions, texts, booleans, arrays and objects. What passes is a signed integer,
  // compared below as 64 bits before it is narrowed: for a 32-bit Int, -2147483649 is refused
  // rather than wrapped.
  if (!it->is_number_integer()) return arg_error(command, key, expected);
  const auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
    return arg_error(command, key, expected);
  }
  return std::optional<Int>{static_cast<Int>(value)};
}

Decoded<std::string> text(const Json& args, std::string_view command, std::string_view key) {
  const auto it = args.find(key);
  // Unlike optional_integer, a missing key or a null is an error here, so the caller gets a string
  // or an ArgError.
  if (it == args.end() || !it->is_string()) return arg_error(command, key, "a string");
  return it->get<std::string>();
}

Decoded<bool> flag(const Json& args, std::string_view command, std::string_view key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_boolean()) return arg_error(command, key, "a boolean");
  return it->get<bool>();
}

Answer refused(const ArgError& error) { return {false, error.text}; }

Answer set_auto_lock_command(SessionStore& store, std::string_view command, const Json& args) {
  const auto minutes =
      optional_integer<std::int32_t>(args, command, "minutes", "a 32-bit integer or null");
  if (const auto* bad = std::get_if<ArgError>(&minutes)) return refused(*bad);
  const auto value = std::get<0>(minutes);
  // None is a real setting (no automatic lock), so a missing or null "minutes" goes on to the
  // session instead of being refused.
  return {true, store.update([value](Session& s, Millis) { return set_auto_lock(s, value); })};
}

Answer pause_command(SessionStore& store, std::string_view command, const Json& args) {
  const auto until = optional_integer<Millis>(args, command, "until", "a 64-bit integer or null");
  if (const auto* bad = std::get_if<ArgError>(&until)) return refused(*bad);
  const auto value = std::get<0>(until);
  // The pause is compared with the store's own now, handed to the lambda, and not with a time sent
  // by the caller.
  return {true,
          store.update([value](Session& s, Millis now) { return pause_notifications(s, value, now); })};
}

Answer activity_command(SessionStore& store, std::string_view command, const Json& args) {
  // The label must be a string for the request to decode, but only the input time reaches the
  // session.
  const auto label = text(args, command, "label");
  if (const auto* bad = std::get_if<ArgError>(&label)) return refused(*bad);
  const auto at = optional_integer<Millis>(args, command, "lastInputAt", "a 64-bit integer");
  if (const auto* bad = std::get_if<ArgError>(&at)) return refused(*bad);
  // optional_integer lets a missing or null key through as none. This command needs the time, so
  // none gets the same error text as a wrong type.
  if (!std::get<0>(at)) return refused(arg_error(command, "lastInputAt", "a 64-bit integer"));
  const Millis value = *std::get<0>(at);
  store.update([value](Session& s, Millis now) {
    record_activity(s, value, now);
    // False keeps the change silent: activity moves the idle deadline without a change event, and
    // the caller gets null instead of the state.
    return false;
  });
  return {true, nullptr};
}

Answer focus_command(SessionStore& store, std::string_view command, const Json& args) {
  const auto label = text(args, command, "label");
  if (const auto* bad = std::get_if<ArgError>(&label)) return refused(*bad);
  const auto focused = flag(args, command, "focused");
  if (const auto* bad = std::get_if<ArgError>(&focused)) return refused(*bad);
  const std::string name = std::get<0>(label);
  const bool on = std::get<0>(focused);
  // Capturing name by reference works because update runs the lambda before it returns. The lambda
  // answers false, so the new focus set reaches the caller in the answer but is not announced.
  return {true, store.update([&name, on](Session& s, Millis now) {
            focus_changed(s, name, on, now);
            return false;
          })};
}

// The proof never leaves the window that checked the PIN, so the host has
// nothing to verify a token against and refuses every one.
Answer unlock_command(std::string_view command, const Json& args) {
  // A token that is not a string gets the argument error; a string gets "invalid_proof".
  const auto token = text(args, command, "proofToken");
  if (const auto* bad = std::get_if<ArgError>(&token)) return refused(*bad);
  return {false, "invalid_proof"};
}

}  // namespace

// The object check comes before the name lookup, so an unknown command with an array as arguments
// reports invalid args, not "not found". The handlers rely on it when they look up keys in args.
Answer answer(SessionStore& store, std::string_view command, const Json& args) {
  if (!args.is_object()) return {false, "invalid args for command `" + std::string(command) + "`"};
  if (command == "session_state") return {true, store.state()};
  if (command == "session_unlock") return unlock_command(command, args);
  if (command == "session_activity") return activity_command(store, command, args);
  if (command == "session_lock_now") {
    return {true, store.update([](Session& s, Millis) { return lock_now(s); })};
  }
  if (command == "session_focus_changed") return focus_command(store, command, args);
  if (command == "session_set_auto_lock") return set_auto_lock_command(store, command, args);
  if (command == "session_pause_notifications") return pause_command(store, command, args);
  return {false, "Command plugin:" + std::string(kPluginName) + "|" + std::string(command) +
                     " not found"};
}

}  // namespace nivora_session
