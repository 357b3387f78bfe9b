// The browser sign-in: "/authorize" shows a plain form and sends the browser
// back to the app's loopback listener with a code; "/token" trades the code
// (with its PKCE verifier) or a refresh token for tokens.
#include <variant>

#include "server/auth/authorize_request.hpp"
#include "server/auth/pages.hpp"
#include "server/auth/routes.hpp"
#include "server/auth/sign_in.hpp"
#include "server/auth/tokens.hpp"
#include "server/crypto/bytes.hpp"
#include "server/http/form.hpp"
#include "server/store/accounts.hpp"
#include "server/text.hpp"

namespace server::auth {

namespace {

using http::Context;
using http::Request;
using http::Response;

constexpr const char* kDesktopClient = "nivora-desktop";

// Where the check of the request's parameters already decided the answer.
std::optional<Response> refused(const AuthorizeCheck& check, int redirect_status) {
  if (const auto* bad = std::get_if<BadClient>(&check)) {
    return http::html(400, refusal_page(bad->reason));
  }
  if (const auto* bad = std::get_if<BadParameter>(&check)) {
    return http::redirect(
        redirect_status,
        callback_url(bad->redirect_uri, {{"error", bad->error}, {"state", bad->state}}));
  }
  return std::nullopt;
}

Response code_redirect(store::Accounts& accounts, const AuthorizeRequest& r,
                       const std::string& account_id, std::int64_t now, const Limits& limits) {
  const std::string code = crypto::random_token(32);
  accounts.add_auth_code(
      crypto::sha256_hex(code),
      {account_id, r.client_id, r.redirect_uri, r.code_challenge, now + limits.code_ttl_ms, false});
  return http::redirect(303, callback_url(r.redirect_uri, {{"code", code}, {"state", r.state}}));
}

Response authorize_form(const Request& request, Context&) {
  const auto pairs = http::parse_form(request.query);
  const auto check = check_authorize(pairs ? *pairs : http::Pairs{});
  if (auto answer = refused(check, 302)) return *answer;
  return http::html(200, sign_in_page(std::get<AuthorizeRequest>(check), Notice::none));
}

Response second_step(store::Accounts& accounts, const AuthorizeRequest& r,
                     const std::string& mfa_token, const std::string& code, std::int64_t now,
                     const Limits& limits) {
  const auto hash = crypto::sha256_hex(mfa_token);
  const auto account_id = accounts.mfa_challenge(hash, now);
  const auto account = account_id ? accounts.by_id(*account_id) : std::nullopt;
  if (!account) return http::html(401, sign_in_page(r, Notice::expired));
  if (second_step_lock(accounts, *account, now, limits)) {
    return http::html(429, code_page(r, mfa_token, Notice::throttled));
  }
  if (!check_second_step(accounts, *account, trimmed(code), now, limits)) {
    return http::html(401, code_page(r, mfa_token, Notice::bad_code));
  }
  accounts.drop_mfa_challenge(hash);
  return code_redirect(accounts, r, account->id, now, limits);
}

Response authorize_submit(const Request& request, Context& context, const Limits& limits) {
  const auto pairs = http::parse_form(request.body);
  if (!pairs) return http::html(400, refusal_page("form"));
  const auto check = check_authorize(*pairs);
  if (auto answer = refused(check, 303)) return *answer;
  const auto& r = std::get<AuthorizeRequest>(check);
  if (http::single(*pairs, "action") == "cancel") {
    return http::redirect(
        303, callback_url(r.redirect_uri, {{"error", "access_denied"}, {"state", r.state}}));
  }
  store::Accounts accounts(context.store);
  const auto now = context.clock.now_ms();
  if (const auto mfa_token = http::single(*pairs, "mfa_token")) {
    return second_step(accounts, r, *mfa_token, http::single(*pairs, "code").value_or(""), now,
                       limits);
  }
  const auto email = trimmed(http::single(*pairs, "email").value_or(""));
  const auto password = http::single(*pairs, "password").value_or("");
  const auto outcome = check_password(accounts, email, password, request.remote_host, now, limits);
  if (std::holds_alternative<Throttled>(outcome)) {
    return http::html(429, sign_in_page(r, Notice::throttled, email));
  }
  if (std::holds_alternative<BadCredentials>(outcome)) {
    return http::html(401, sign_in_page(r, Notice::bad_credentials, email));
  }
  const auto& account = std::get<store::Account>(outcome);
  if (!account.totp_secret) return code_redirect(accounts, r, account.id, now, limits);
  return http::html(200,
                    code_page(r, open_second_step(accounts, account, now, limits), Notice::none));
}

bool verifier_well_formed(const std::string& verifier) {
  if (verifier.size() < 43 || verifier.size() > 128) return false;
  for (const char c : verifier) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
    if (!ok) return false;
  }
  return true;
}

Response exchange_code(const http::Pairs& form, Context& context, const Limits& limits) {
  const auto code = http::single(form, "code");
  const auto redirect_uri = http::single(form, "redirect_uri");
  const auto client_id = http::single(form, "client_id");
  const auto verifier = http::single(form, "code_verifier");
  if (!code || !redirect_uri || !client_id || !verifier || !verifier_well_formed(*verifier)) {
    return http::error(400, "invalid_request", context.request_id);
  }
  store::Accounts accounts(context.store);
  const auto now = context.clock.now_ms();
  const auto hash = crypto::sha256_hex(*code);
  const auto stored = accounts.auth_code(hash);
  // A wrong verifier leaves the code to its owner: whoever lacks the verifier
  // cannot use it, and burning it would let them cancel the owner's sign-in.
  if (!stored || stored->used || stored->expires_at <= now || stored->client_id != *client_id ||
      stored->redirect_uri != *redirect_uri ||
      !crypto::equal_constant_time(crypto::base64url(crypto::sha256(*verifier)),
                                   stored->challenge)) {
    return http::error(400, "invalid_grant", context.request_id);
  }
  accounts.mark_auth_code_used(hash, now);
  const auto account = accounts.by_id(stored->account_id);
  if (!account) return http::error(400, "invalid_grant", context.request_id);
  store::SessionClient client;
  client.app = *client_id == kDesktopClient ? "desktop" : "other";
  const auto pair = start_session(accounts, *account, client, now, limits);
  return http::json(200, token_answer(pair, *accounts.by_id(account->id), now));
}

Response exchange_refresh(const http::Pairs& form, Context& context, const Limits& limits) {
  const auto token = http::single(form, "refresh_token");
  if (!token || token->empty()) return http::error(400, "invalid_request", context.request_id);
  store::Accounts accounts(context.store);
  const auto answer = refresh_answer(accounts, *token, context.clock.now_ms(), limits);
  if (!answer) return http::error(400, "invalid_grant", context.request_id);
  return http::json(200, *answer);
}

Response token(const Request& request, Context& context, const Limits& limits) {
  const auto form = http::parse_form(request.body);
  if (!form) return http::error(400, "invalid_request", context.request_id);
  const auto grant = http::single(*form, "grant_type");
  if (!grant) return http::error(400, "invalid_request", context.request_id);
  if (*grant == "authorization_code") return exchange_code(*form, context, limits);
  if (*grant == "refresh_token") return exchange_refresh(*form, context, limits);
  return http::error(400, "unsupported_grant_type", context.request_id);
}

}  // namespace

void add_browser_sign_in_routes(http::Router& router, const Limits& limits) {
  router.add({"GET", "/authorize", authorize_form});
  router.add({"POST", "/authorize",
              [limits](const Request& r, Context& c) { return authorize_submit(r, c, limits); }});
  router.add(
      {"POST", "/token", [limits](const Request& r, Context& c) { return token(r, c, limits); }});
}

}  // namespace server::auth
