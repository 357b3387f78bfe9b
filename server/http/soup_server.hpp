// The HTTP transport: libsoup's server feeding the route table.
// Thread note: create, use and destroy on one thread; requests are served by
// that thread's default main context, one at a time.
#pragma once

#include <memory>
#include <string>

#include "host/common/result.hpp"
#include "server/clock.hpp"
#include "server/http/router.hpp"
#include "server/store/store.hpp"

namespace server::http {

class SoupServer {
 public:
  /// Listens on `host` (an IP address) and `port` (0 picks a free one). The
  /// router, store and clock are borrowed and must outlive the server.
  static common::Result<std::unique_ptr<SoupServer>, std::string> listen(const std::string& host,
                                                                         int port,
                                                                         const Router& router,
                                                                         store::Store& store,
                                                                         const Clock& clock);

  ~SoupServer();
  SoupServer(const SoupServer&) = delete;
  SoupServer& operator=(const SoupServer&) = delete;

  /// "http://HOST:PORT" as bound.
  const std::string& url() const { return url_; }

  struct Impl;

 private:
  explicit SoupServer(std::unique_ptr<Impl> impl, std::string url);
  std::unique_ptr<Impl> impl_;
  std::string url_;
};

}  // namespace server::http
