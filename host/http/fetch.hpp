// The host's HTTP client for the web UI: requests the web view's own fetch
// cannot make. Each request runs on a thread of its own (never the blocking
// pool), follows no redirects, speaks only http(s) and plain http only to
// local hosts, and can be aborted at any time.
//
// Thread note: every method may be called from any thread; answers are
// given on the request's thread or the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace http {

/// Answers one call: `ok` false rejects with `value`. Called once.
using FetchAnswer = std::function<void(bool ok, nlohmann::json value)>;

struct FetchLimits {
  std::size_t request_max_bytes = std::size_t{32} << 20;
  std::size_t response_max_bytes = std::size_t{64} << 20;
  std::size_t max_requests = 64;  // open requests, finished ones unread included
};

class FetchClient {
 public:
  explicit FetchClient(FetchLimits limits = {}) : limits_(limits) {}
  ~FetchClient();
  FetchClient(const FetchClient&) = delete;
  FetchClient& operator=(const FetchClient&) = delete;

  /// "fetch": checks `config` and starts the request; answers its id.
  void fetch(const nlohmann::json& config, const FetchAnswer& answer);
  /// "fetch_send": the response head once it arrived.
  void send(std::uint32_t rid, FetchAnswer answer);
  /// "fetch_read_body": the whole body once it arrived, then the id is gone.
  void read_body(std::uint32_t rid, FetchAnswer answer);
  /// "fetch_cancel" and "fetch_cancel_body": aborts the transfer and drops the id.
  void cancel(std::uint32_t rid);

  struct Request;

 private:
  std::shared_ptr<Request> find(std::uint32_t rid);
  bool make_room();

  FetchLimits limits_;
  std::mutex mu_;
  std::uint32_t next_rid_ = 1;                              // guarded by mu_
  std::map<std::uint32_t, std::shared_ptr<Request>> open_;  // guarded by mu_
};

/// Answers one "plugin:http|<command>" call with its JSON arguments.
void call_fetch(FetchClient& client, const std::string& command, const nlohmann::json& args,
                const FetchAnswer& answer);

}  // namespace http
