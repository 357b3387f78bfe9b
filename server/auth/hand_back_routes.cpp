// The pages the app sends the browser to: the end of a sign-in, and the
// account page.
#include "server/auth/pages.hpp"
#include "server/auth/routes.hpp"
#include "server/http/form.hpp"

namespace server::auth {

namespace {

// Accepts 1 to 64 characters, each a lowercase ASCII letter or an underscore. "access_denied"
// passes, while "Error 5" fails at its capital E. The text comes from the URL and ends up on the
// page.
bool safe_code(const std::string& code) {
  if (code.empty() || code.size() > 64) return false;
  for (const char c : code) {
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  }
  return true;
}

}  // namespace

void add_hand_back_routes(http::Router& router) {
  for (const char* word :
       {"signed-in", "sign-in-canceled", "sign-in-failed", "sign-in-timed-out"}) {
    // Each handler captures its own copy of the word, so one lambda body serves all four paths.
    router.add({"GET", std::string("/desktop/") + word,
                [word = std::string(word)](const http::Request& request, http::Context&) {
                  // A query that does not parse counts as empty, so the browser still gets a page,
                  // in English and light.
                  const auto pairs = http::parse_form(request.query).value_or(http::Pairs{});
                  const auto error = http::single(pairs, "error").value_or("");
                  // A code that safe_code refuses is dropped and the page is still shown, just
                  // without the bracketed code.
                  return http::html(200,
                                    hand_back_page(word, http::single(pairs, "lang").value_or("en"),
                                                   http::single(pairs, "theme").value_or(""),
                                                   safe_code(error) ? error : ""));
                }});
  }
}

void add_account_page_route(http::Router& router) {
  router.add({"GET", "/settings/account", [](const http::Request& request, http::Context&) {
                const auto pairs = http::parse_form(request.query).value_or(http::Pairs{});
                return http::html(200, account_page(http::single(pairs, "lang").value_or("en"),
                                                    http::single(pairs, "theme").value_or("")));
              }});
}

}  // namespace server::auth
