// The server's route table and the one place a request meets the store.
#include "server/http/router.hpp"

#include <cstdio>
#include <exception>

#include "server/crypto/bytes.hpp"

namespace server::http {

namespace {

// In bytes. It also applies when the path exists but not for this method, since find() then
// returns no route.
constexpr std::size_t kUnknownRouteCap = 1024;

bool matches(const std::string& pattern, const std::string& path) {
  if (pattern.size() >= 2 && pattern.ends_with("/*")) {
    const auto prefix = std::string_view(pattern).substr(0, pattern.size() - 1);
    return path.starts_with(prefix) && path.size() > prefix.size();
  }
  return pattern == path;
}

}  // namespace

void Router::add(Route route) { routes_.push_back(std::move(route)); }

const Route* Router::find(const std::string& method, const std::string& path,
                          bool* path_known) const {
  *path_known = false;
  for (const auto& route : routes_) {
    if (!matches(route.path, path)) continue;
    *path_known = true;
    // HEAD falls to whichever comes first, a HEAD or a GET route. On a method mismatch the search
    // goes on, with path_known left true so that dispatch answers 405 rather than 404.
    if (route.method == method || (method == "HEAD" && route.method == "GET")) return &route;
  }
  return nullptr;
}

std::size_t Router::body_cap(const std::string& method, const std::string& path) const {
  bool known = false;
  const Route* route = find(method, path, &known);
  return route ? route->body_cap : kUnknownRouteCap;
}

Response Router::dispatch(const Request& request, store::Store& store, const Clock& clock) const {
  Context context{store, clock, crypto::hex(crypto::random_bytes(8))};
  bool known = false;
  const Route* route = find(request.method, request.path, &known);
  Response response;
  if (!route) {
    response = known ? error(405, "method_not_allowed", context.request_id)
                     : error(404, "not_found", context.request_id);
  } else if (request.body_too_large) {
    response = error(413, "body_too_large", context.request_id);
  } else {
    try {
      store.begin();
      response = route->handler(request, context);
      // Any returned response commits, error answers included; a handler must throw to have its
      // writes undone.
      store.commit();
    } catch (const std::exception& failure) {
      store.rollback();
      std::fprintf(stderr, "nivora-server: %s %s failed: %s\n", request.method.c_str(),
                   route->path.c_str(), failure.what());
      response = error(500, "internal", context.request_id);
    }
  }
  response.headers.emplace_back("x-request-id", context.request_id);
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

}  // namespace server::http
