// "/health": what this server is and how clients sign in to it.
#include "server/health_route.hpp"

namespace server {

namespace {

constexpr const char* kVersion = "0.1.0";
constexpr int kSchema = 1;

}  // namespace

void add_health_route(http::Router& router, AuthMode mode) {
  router.add({"GET", "/health", [mode](const http::Request&, http::Context&) {
                return http::json(200, {{"status", "ok"},
                                        {"service", "nivora-server"},
                                        {"auth", auth_mode_name(mode)},
                                        {"version", kVersion},
                                        {"schema", kSchema},
                                        {"schemaVersion", kSchema}});
              }});
}

}  // namespace server
