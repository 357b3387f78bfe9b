// Token exchange over libcurl and the reading of its answer.
#include "host/oauth/token_client.hpp"

#include <cctype>

#include "host/common/json_reader.hpp"
#include "host/http/curl_easy.hpp"
#include "host/oauth/pages.hpp"
#include "host/oauth/percent.hpp"

namespace oauth {
namespace {

// Filled by the two libcurl callbacks during one transfer and read by exchange() afterwards.
// too_large records why on_body stopped, because libcurl itself reports only a general write
// error.
struct Answer {
  std::string body;
  std::optional<std::string> request_id;
  bool too_large = false;
};

// Called once per received chunk, so the cap applies to the running total. A body of exactly
// kTokenAnswerMaxBytes still passes, and the chunk that would exceed it is not stored at all.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Answer*>(user);
  const size_t n = size * count;
  if (a->body.size() + n > kTokenAnswerMaxBytes) {
    a->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  a->body.append(data, n);
  return n;
}

// Gets the status line and each header line in turn. If the id header is repeated, the last usable
// one wins. Returning anything but the full length would make libcurl abort the transfer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Answer*>(user);
  const std::string_view line(data, size * count);
  // A new status line starts a new head (an interim 1xx answer came first).
  if (line.rfind("HTTP/", 0) == 0) a->request_id.reset();
  if (auto id = request_id_header(line)) a->request_id = std::move(id);
  return size * count;
}

std::optional<nlohmann::json> json_of(std::string_view body) {
  auto parsed = common::read_json(body);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

// Absent or null: keep the default; a string: take it; anything else: break.
bool optional_text(const nlohmann::json& doc, const char* key, std::optional<std::string>& out) {
  const auto v = doc.find(key);
  if (v == doc.end() || v->is_null()) return true;
  if (!v->is_string()) return false;
  out = v->get<std::string>();
  return true;
}

// Stricter than optional_text: a missing, null, non-string or empty value all fail, and out is
// then left untouched.
bool required_text(const nlohmann::json& doc, const char* key, std::string& out) {
  const auto v = doc.find(key);
  if (v == doc.end() || !v->is_string() || v->get_ref<const std::string&>().empty()) return false;
  out = v->get<std::string>();
  return true;
}

}  // namespace

// Keeps the order of the pairs. A space becomes %20 rather than "+", so {"code", "c d"} gives
// "code=c%20d".
std::string form_body(const FormPairs& form) {
  std::string out;
  for (const auto& [name, value] : form) {
    if (!out.empty()) out += '&';
    out += percent_encode(name) + "=" + percent_encode(value);
  }
  return out;
}

std::optional<std::string> request_id_header(std::string_view line) {
  // The colon is part of the compared text, so a longer name such as "x-request-idx" does not
  // match.
  constexpr std::string_view kName = "x-request-id:";
  if (line.size() < kName.size()) return std::nullopt;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return std::nullopt;
  }
  std::string_view v = line.substr(kName.size());
  while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.remove_suffix(1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  // One byte outside the allowed range drops the whole id instead of cutting it short.
  // "X-Request-Id: r-1 \r\n" has been trimmed to "r-1" by this point.
  for (const char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u != '\t' && (u < 32 || u > 126)) return std::nullopt;
  }
  return std::string(v);
}

// Refuses the answer as a whole at the first bad member; unknown members are ignored. The caller
// never sees a half-filled OAuthTokens.
std::optional<OAuthTokens> parse_tokens(std::string_view body) {
  const auto doc = json_of(body);
  if (!doc || !doc->is_object()) return std::nullopt;
  OAuthTokens t;
  if (const auto e = doc->find("expires_in"); e != doc->end() && !e->is_null()) {
    // The reader keeps integers written without fraction or exponent as integers.
    const bool whole =
        e->is_number_unsigned() || (e->is_number_integer() && e->get<std::int64_t>() >= 0);
    // Refuses -1, 3600.5, 3600.0, 3.6e3 and "3600". What remains fits the unsigned read below, up
    // to 18446744073709551615.
    if (!whole) return std::nullopt;
    t.expires_in = e->get<std::uint64_t>();
  }
  if (!required_text(*doc, "access_token", t.access_token)) return std::nullopt;
  if (!required_text(*doc, "refresh_token", t.refresh_token)) return std::nullopt;
  if (!optional_text(*doc, "id_token", t.id_token)) return std::nullopt;
  // Read into a local optional because token_type is a plain string with a default, which must
  // survive an absent or null member.
  std::optional<std::string> type;
  if (!optional_text(*doc, "token_type", type)) return std::nullopt;
  if (type) t.token_type = *type;
  if (!optional_text(*doc, "scope", t.scope)) return std::nullopt;
  return t;
}

std::pair<std::string, std::optional<std::string>> token_failure(
    std::string_view body, const std::optional<std::string>& header_request_id) {
  // A body that is not JSON becomes a null document, so the lookups are skipped and the defaults
  // stand.
  const nlohmann::json doc = json_of(body).value_or(nullptr);
  std::string error = "server_error";
  std::optional<std::string> id = header_request_id;
  if (doc.is_object()) {
    if (const auto e = doc.find("error"); e != doc.end() && e->is_string()) {
      error = safe_error_code(e->get<std::string>());
    }
    if (const auto r = doc.find("request_id"); r != doc.end() && r->is_string()) {
      // The id in the body takes precedence over the one from the header, and it is kept without
      // the header's character check.
      id = r->get<std::string>();
    }
  }
  return {error, id};
}

FlowResult HttpTokenClient::exchange(const std::string& token_url, const FormPairs& form) {
  auto made = http::make_easy(token_url, timeout_);
  if (!made) return OAuthFlowError::network(made.error());
  CURL* h = made.value().easy.get();
  // Must stay alive until the transfer ends: CURLOPT_POSTFIELDS stores the pointer and does not
  // copy the bytes. The same holds for the header list and for answer.
  const std::string body = form_body(form);
  http::Slist headers(
      curl_slist_append(nullptr, "content-type: application/x-www-form-urlencoded"));
  headers.reset(curl_slist_append(headers.release(), "accept: application/json"));
  Answer answer;
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &answer);
  const CURLcode done = curl_easy_perform(h);
  // A server that sends more than any token answer needs is refused, not read on.
  if (answer.too_large) return OAuthFlowError::failed("server_error", answer.request_id);
  // Tested after too_large, because the cap also ends the transfer with an error code and would
  // otherwise be reported as a network failure.
  if (done != CURLE_OK) return OAuthFlowError::network(http::describe(done));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // Any 2xx counts as success, but only with usable tokens. Everything else, including a redirect,
  // goes to token_failure().
  if (status >= 200 && status <= 299) {
    if (auto tokens = parse_tokens(answer.body)) return std::move(*tokens);
    return OAuthFlowError::failed("server_error", answer.request_id);
  }
  auto [error, id] = token_failure(answer.body, answer.request_id);
  return OAuthFlowError::failed(std::move(error), std::move(id));
}

bool HttpTokenClient::page_ok(const std::string& url) {
  auto made = http::make_easy(url, timeout_);
  if (!made) return false;
  CURL* h = made.value().easy.get();
  // Only the status counts: no body is read.
  curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
  // Refusing the first body bytes makes curl_easy_perform fail with a write error. Its result is
  // therefore ignored: the status has arrived by then, and it stays 0 if no answer came.
  curl_easy_setopt(
      h, CURLOPT_WRITEFUNCTION, +[](char*, size_t, size_t, void*) -> size_t { return 0; });
  curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return status == 200;
}

}  // namespace oauth
