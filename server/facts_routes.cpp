// What this server is: "/health" for monitors and sync clients, and the public config the app
// reads for the server's version and schema.
#include "server/facts_routes.hpp"

#include "server/sync/sync_routes.hpp"

namespace server {

namespace {

constexpr const char* kVersion = "0.1.0";
constexpr int kSchema = 1;

}  // namespace

void add_facts_routes(http::Router& router, AuthMode mode) {
  const auto sync = sync::sync_capability(sync::sync_limits_from_k());
  router.add({"GET", "/health", [mode, sync](const http::Request&, http::Context&) {
                return http::json(200, {{"status", "ok"},
                                        {"service", "nivora-server"},
                                        {"auth", auth_mode_name(mode)},
                                        {"version", kVersion},
                                        {"schema", kSchema},
                                        {"schemaVersion", kSchema},
                                        {"sync", sync}});
              }});
  // Read without credentials by any app that lists this server, signed in or not.
  router.add({"GET", "/api/auth/config", [](const http::Request&, http::Context&) {
                return http::json(200, {{"version", kVersion}, {"schema", kSchema}});
              }});
}

}  // namespace server
