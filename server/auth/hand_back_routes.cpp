// The pages the app's loopback listener sends the browser to when a sign-in ends.
#include "server/auth/pages.hpp"
#include "server/auth/routes.hpp"
#include "server/http/form.hpp"

namespace server::auth {

namespace {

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
    router.add({"GET", std::string("/desktop/") + word,
                [word = std::string(word)](const http::Request& request, http::Context&) {
                  const auto pairs = http::parse_form(request.query).value_or(http::Pairs{});
                  const auto error = http::single(pairs, "error").value_or("");
                  return http::html(200,
                                    hand_back_page(word, http::single(pairs, "lang").value_or("en"),
                                                   http::single(pairs, "theme").value_or(""),
                                                   safe_code(error) ? error : ""));
                }});
  }
}

}  // namespace server::auth
