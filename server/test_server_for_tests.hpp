// For tests: the server embedded on 127.0.0.1:0 with a clock the test moves,
// in a temporary data folder, and a small libcurl client that speaks real HTTP
// to it (no redirects followed).
#pragma once

#include <curl/curl.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/app.hpp"
#include "server/http/soup_server.hpp"

namespace server::testing {

// Runs the server inside the test process on a background thread and sends it requests over HTTP.
// Construction blocks until that thread has opened the store, seeded the accounts and started
// listening; tests then build request URLs from the published address and read back status, body
// and redirect target. The test thread moves the clock while the server thread may read it, so its
// value is atomic. Destruction stops the loop, joins the thread and only then deletes the folder.
class FakeClock final : public Clock {
 public:
  std::int64_t now_ms() const override { return now_.load(); }
  void advance_ms(std::int64_t ms) { now_ += ms; }

 private:
  std::atomic<std::int64_t> now_{1'800'000'000'000};
};

struct Answer {
  long status = 0;
  std::string body;
  std::string location;
  // With exceptions turned off, a body that is not JSON gives a discarded value instead of
  // throwing.
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// libcurl may deliver one body in several pieces, so each is appended; returning any other count
// would abort the transfer.
inline std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

/// One request; `content_type` empty sends none; `extra_header` is one more line.
inline Answer request(const std::string& method, const std::string& url,
                      const std::string& body = "",
                      const std::string& content_type = "application/json",
                      const std::string& extra_header = "") {
  Answer answer;
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  if (!content_type.empty())
    headers = curl_slist_append(headers, ("Content-Type: " + content_type).c_str());
  if (!extra_header.empty()) headers = curl_slist_append(headers, extra_header.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    // libcurl keeps this pointer without copying, so the body must outlive the transfer; the
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  // Proxy settings in the environment would otherwise divert requests meant for the loopback
  // address.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  const CURLcode rc = curl_easy_perform(curl);
  EXPECT_EQ(rc, CURLE_OK) << curl_easy_strerror(rc);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  char* location = nullptr;
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
  // The string belongs to the curl handle, so it is copied before cleanup.
  if (location) answer.location = location;
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

/// The server on its own thread and main context, like the real program's loop.
class EmbeddedServer {
 public:
  explicit EmbeddedServer(std::vector<SeedAccount> seeds = {}, AuthMode mode = AuthMode::accounts) {
    char pattern[] = "/tmp/nivora-server-test-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::promise<std::string> ready;
    auto url = ready.get_future();
    thread_ = std::thread([this, seeds, mode, &ready] { serve(seeds, mode, ready); });
    url_ = url.get();
  }

  ~EmbeddedServer() {
    // Quitting is queued on the server's context, so it still takes effect if the loop has not
    // begun running yet; a direct quit before that would be lost.
    g_main_context_invoke(
        context_,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    // The thread closes the store as it ends, so the folder can go only after the join.
    thread_.join();
    std::filesystem::remove_all(dir_);
  }

  const std::string& url() const { return url_; }
  FakeClock& clock() { return clock_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  void serve(const std::vector<SeedAccount>& seeds, AuthMode mode,
             std::promise<std::string>& ready) {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    auto store = store::Store::open(dir_);
    if (!store) std::abort();
    if (!seed_accounts(*store.value(), clock_, seeds)) std::abort();
    const auto router = build_router(mode, auth::limits_from_k());
    auto http = http::SoupServer::listen("127.0.0.1", 0, router, *store.value(), clock_);
    if (!http) std::abort();
    // Port 0 lets the system choose, so the address is known only once listening has succeeded.
    ready.set_value(http.value()->url());
    g_main_loop_run(loop_);
    // The HTTP server was given the store, so it goes first, while the context still exists.
    http.value().reset();
    store.value().reset();
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  std::filesystem::path dir_;
  FakeClock clock_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::string url_;
};

}  // namespace server::testing
