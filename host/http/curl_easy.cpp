/*
 * Prepares a libcurl handle for a single request and answers small questions about host names and
 * error codes. make_easy runs the global setup, creates the handle, sets its limits and then
 * parses the URL to see whether the host needs a fixed address and no proxy. The caller owns the
 * result and runs the transfer itself.
 */
#include "host/http/curl_easy.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace http {
namespace {

void global_init_once() {
  static std::once_flag once;
  // Requests start on several threads; call_once makes the others wait until the first has
  // finished the setup.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The URL's host and port, lower-cased; empty host when it does not parse.
std::pair<std::string, long> host_and_port(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {"", 0};
  char* host = nullptr;
  char* port = nullptr;
  std::pair<std::string, long> out{"", 0};
  if (curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host) out.first = lower(host);
  if (curl_url_get(u.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) {
    out.second = std::strtol(port, nullptr, 10);
  }
  curl_free(host);
  curl_free(port);
  return out;
}

}  // namespace

bool is_localhost_name(const std::string& name) {
  const std::string n = lower(name);
  constexpr std::string_view kSuffix = ".localhost";
  // The dot is part of the suffix, so "app.localhost" matches and "notlocalhost" does not; the
  // size test refuses a bare ".localhost".
  return n == "localhost" || (n.size() > kSuffix.size() &&
                              n.compare(n.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0);
}

std::string describe(CURLcode code) { return curl_easy_strerror(code); }

common::Result<EasyRequest, std::string> make_easy(const std::string& url,
                                                   std::chrono::milliseconds timeout) {
  global_init_once();
  EasyRequest r{Easy(curl_easy_init()), nullptr};
  if (!r.easy) return common::err(std::string("could not create an HTTP handle"));
  CURL* h = r.easy.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // No cookie engine, no connection reuse across handles: each request stands alone.
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  const auto [host, port] = host_and_port(url);
  if (is_localhost_name(host)) {
    const std::string entry = host + ":" + std::to_string(port) + ":127.0.0.1";
    r.resolve.reset(curl_slist_append(nullptr, entry.c_str()));
    curl_easy_setopt(h, CURLOPT_RESOLVE, r.resolve.get());
  }
  // The star turns off every proxy, those from the environment included.
  if (is_localhost_name(host) || host == "127.0.0.1") curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  return r;
}

}  // namespace http
