// Wire texts of the error codes.
#include "plugins/nivora-secrets/secret_error.hpp"

#include <array>

#include <nlohmann/json.hpp>

namespace nivora_secrets {

namespace {

// Turns secret errors into JSON for the web UI. The code's enumerator value is the index into this
// table, so both must keep the same order: locked is 2 and reads "locked".
constexpr std::array<std::string_view, 4> kCodeTexts = {
    "invalid_argument",
    "unavailable",
    "locked",
    "internal",
};

}  // namespace

// at() throws std::out_of_range for a value with no entry.
std::string_view code_text(SecretCode code) { return kCodeTexts.at(static_cast<size_t>(code)); }

SecretError SecretError::make(SecretCode code, std::string message) {
  return SecretError{code, std::move(message)};
}

nlohmann::json to_json(const SecretError& error) {
  nlohmann::json out = nlohmann::json::object();
  out["code"] = std::string(code_text(error.code));
  out["message"] = error.message;
  return out;
}

}  // namespace nivora_secrets
