// The server's route table: each route group registers its routes here, and
// dispatch runs one handler per request inside one store transaction.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "server/clock.hpp"
#include "server/http/message.hpp"
#include "server/store/store.hpp"

namespace server::http {

/// What a handler may use besides its request.
struct Context {
  store::Store& store;
  const Clock& clock;
  /// Random id of this request, sent as "x-request-id" and in error bodies.
  std::string request_id;
};

using Handler = std::function<Response(const Request&, Context&)>;

struct Route {
  std::string method;
  /// An exact path, or a prefix when it ends with "/*".
  std::string path;
  Handler handler;
  /// Largest request body accepted; a larger one is answered 413 "body_too_large".
  std::size_t body_cap = 64 * 1024;
};

class Router {
 public:
  void add(Route route);

  /// The body cap of the route `path` would reach; the smallest cap for an
  /// unknown path, so the transport never reads a large body for nothing.
  std::size_t body_cap(const std::string& method, const std::string& path) const;

  /// Finds the route, runs its handler in a transaction and answers. A thrown
  /// failure rolls back and answers 500 "internal"; it is logged without
  /// request data.
  Response dispatch(const Request& request, store::Store& store, const Clock& clock) const;

 private:
  const Route* find(const std::string& method, const std::string& path, bool* path_known) const;
  std::vector<Route> routes_;
};

}  // namespace server::http
