// nivora-server: accounts, browser sign-in and sync for the desktop app, on
// one SQLite file. Prints its URL on standard output once it listens.
#include <glib-unix.h>
#include <glib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/k/k.hpp"
#include "server/app.hpp"
#include "server/http/soup_server.hpp"
#include "server/options.hpp"
#include "server/sync/compact_command.hpp"

namespace {

constexpr guint kPruneEverySec = 3600;

// What the timer callback needs. It lives on run()'s stack, which holds because the main loop that
// fires the timer ends before run() returns.
struct Pruning {
  server::store::Store& store;
  const server::Clock& clock;
  server::auth::Limits limits;
};

gboolean prune(gpointer data) {
  const auto* p = static_cast<Pruning*>(data);
  server::prune_expired(p->store, p->clock, p->limits);
  return G_SOURCE_CONTINUE;
}

// GLib calls this from the main loop and not inside the signal handler itself, so ordinary calls
// such as g_main_loop_quit are allowed.
gboolean on_signal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

// The store, clock and router are declared before `http`, which borrows them. Locals are destroyed
// in reverse order, so the server goes first; keep that order.
int run(const server::Options& options) {
  auto store = server::store::Store::open(options.data_dir);
  if (!store) {
    std::fprintf(stderr, "nivora-server: %s\n", store.error().c_str());
    return 1;
  }
  server::SystemClock clock;
  if (auto seeded = server::seed_accounts(*store.value(), clock, options.seeds); !seeded) {
    std::fprintf(stderr, "nivora-server: %s\n", seeded.error().c_str());
    return 1;
  }
  const auto limits = server::auth::limits_from_k();
  const auto router = server::build_router(options.auth, limits);
  auto http =
      server::http::SoupServer::listen(options.host, options.port, router, *store.value(), clock);
  if (!http) {
    std::fprintf(stderr, "nivora-server: %s\n", http.error().c_str());
    return 1;
  }
  Pruning pruning{*store.value(), clock, limits};
  // The timer first fires after a full interval, so this call clears what expired while the server
  // was down.
  prune(&pruning);
  g_timeout_add_seconds(kPruneEverySec, prune, &pruning);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGINT, on_signal, loop);
  g_unix_signal_add(SIGTERM, on_signal, loop);
  // Printed only after the port is bound and the signal handlers are set, so whoever reads the URL
  // can connect or send SIGTERM at once.
  std::printf("%s\n", http.value()->url().c_str());
  // Standard output is fully buffered when it is a pipe; without the flush the reader would wait
  // for the URL.
  std::fflush(stdout);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // "compact" counts only as the first argument; the rest goes to that command, not to
  // parse_options.
  if (!args.empty() && args.front() == "compact") {
    return server::sync::run_compact(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  auto options = server::parse_options(args);
  if (!options) {
    std::fprintf(stderr, "nivora-server: %s\n", options.error().c_str());
    // Exit status 2 means a bad command line; failures while starting or running give 1.
    return 2;
  }
  try {
    return run(options.value());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "nivora-server: %s\n", failure.what());
    return 1;
  }
}
