// The plain HTML pages the browser sees during a browser sign-in: the sign-in
// form, the second-step form, a refusal, and the hand-back pages. No script.
#pragma once

#include <string>

#include "server/auth/authorize_request.hpp"

namespace server::auth {

enum class Notice { none, bad_credentials, bad_code, throttled, expired };

/// E-mail and password, with the request's parameters carried as hidden fields.
std::string sign_in_page(const AuthorizeRequest& request, Notice notice,
                         const std::string& email = "");

/// The second step: a code or a recovery code, under `mfa_token`.
std::string code_page(const AuthorizeRequest& request, const std::string& mfa_token, Notice notice);

/// A sign-in link this server will not follow.
std::string refusal_page(const std::string& reason);

/// One of the four hand-back pages ("signed-in", "sign-in-canceled",
/// "sign-in-failed", "sign-in-timed-out") in "en" or "ar", light or dark.
std::string hand_back_page(const std::string& word, const std::string& lang,
                           const std::string& theme, const std::string& error_code);

/// The account page of the browser, in "en" or "ar": what can be managed
/// here, with the passkeys section the app links to ("#passkeys").
std::string account_page(const std::string& lang, const std::string& theme);

}  // namespace server::auth
