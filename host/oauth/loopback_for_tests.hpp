// Test helpers: raw TCP clients and a small HTTP server on 127.0.0.1.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/oauth/listener.hpp"

namespace oauth::testing {

inline Fd connect_to(std::uint16_t port) {
  Fd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return Fd();
  return s;
}

inline void send_text(const Fd& s, const std::string& text) {
  (void)::send(s.get(), text.data(), text.size(), MSG_NOSIGNAL);
}

/// Everything the peer sends until it closes (or 5 s pass, a guard against a hung test).
inline std::string read_all(const Fd& s) {
  std::string out;
  char buf[4096];
  while (true) {
    pollfd p{s.get(), POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return out;
    const ssize_t n = ::recv(s.get(), buf, sizeof buf, 0);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

/// One request a connection: head and a Content-Length body are read, then
/// `answer` of the request is written and the connection closed. An empty
/// answer keeps the connection open and silent until the server ends.
class HttpServer {
 public:
  explicit HttpServer(std::function<std::string(const std::string& request)> answer)
      : answer_(std::move(answer)) {
    auto bound = oauth::bind();
    port_ = bound.value().port;
    socket_ = std::move(bound.value().socket);
    thread_ = std::thread([this] { serve(); });
  }
  ~HttpServer() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t port() const { return port_; }
  std::vector<std::string> requests() {
    std::scoped_lock lock(mu_);
    return requests_;
  }

 private:
  void serve() {
    std::vector<Fd> silent;
    while (!stop_) {
      pollfd p{socket_.get(), POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      Fd c(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!c) continue;
      const std::string request = read_request(c);
      {
        std::scoped_lock lock(mu_);
        requests_.push_back(request);
      }
      const std::string reply = answer_(request);
      if (reply.empty()) {
        silent.push_back(std::move(c));
        continue;
      }
      send_text(c, reply);
    }
  }
  static std::string read_request(const Fd& c) {
    std::string in;
    char buf[4096];
    while (true) {
      const auto head = in.find("\r\n\r\n");
      if (head != std::string::npos) {
        const auto cl = in.find("ontent-Length: ");
        const std::size_t body =
            cl == std::string::npos || cl > head ? 0 : std::stoul(in.substr(cl + 15));
        if (in.size() >= head + 4 + body) return in;
      }
      pollfd p{c.get(), POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return in;
      const ssize_t n = ::recv(c.get(), buf, sizeof buf, 0);
      if (n <= 0) return in;
      in.append(buf, static_cast<std::size_t>(n));
    }
  }

  std::function<std::string(const std::string&)> answer_;
  Fd socket_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::string> requests_;  // guarded by mu_
  std::thread thread_;
};

inline std::string http_answer(const std::string& status, const std::string& body,
                               const std::string& extra_headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra_headers + "\r\n" + body;
}

}  // namespace oauth::testing
