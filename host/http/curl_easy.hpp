// One libcurl handle for one request, set up the way every host request
// goes out: no redirects, http(s) only, a total time limit, localhost names
// at 127.0.0.1 and no proxy for loopback.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "host/common/result.hpp"

namespace http {

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

/// A fresh handle for `url` with the settings above. The returned resolve
/// list must outlive the transfer. Fails with libcurl's text.
struct EasyRequest {
  Easy easy;
  Slist resolve;
};
common::Result<EasyRequest, std::string> make_easy(const std::string& url,
                                                   std::chrono::milliseconds timeout);

/// Whether `name` is "localhost" or ends in ".localhost" (any case).
bool is_localhost_name(const std::string& name);

/// libcurl's text for `code`.
std::string describe(CURLcode code);

}  // namespace http
