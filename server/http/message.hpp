// The plain request and answer records every route handler works on; the
// libsoup glue fills and sends them, so handlers build and test without it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace server::http {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;
  std::string path;
  /// The raw query after "?", undecoded.
  std::string query;
  /// Header names lower-cased.
  Pairs headers;
  std::string body;
  std::string remote_host;
  /// Set by the transport when the body passed its route's cap; `body` is then empty.
  bool body_too_large = false;

  std::optional<std::string> header(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  Pairs headers;
};

/// 200..299 JSON answer.
Response json(int status, const nlohmann::json& body);

/// {"error": code, "request_id": id} with `status`; `extra` members are added.
Response error(int status, std::string_view code, const std::string& request_id,
               const nlohmann::json& extra = nlohmann::json::object());

Response html(int status, std::string body);

Response redirect(int status, const std::string& location);

}  // namespace server::http
