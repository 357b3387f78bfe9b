/*
 * Runs HTTP requests for a page, each on its own detached thread, and hands out the results by
 * request id. fetch checks the config, files a shared record under a new id and starts the
 * transfer; send and read_body answer from that record or leave their callback in it until the
 * transfer ends. The response is collected whole before its head is given out. mu_ guards the
 * table of requests and each record has its own lock; where both are held, mu_ is taken first.
 * Callbacks that had to wait run on the transfer thread.
 */
#include "host/http/fetch.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "host/http/curl_easy.hpp"
#include "host/http/local_host.hpp"

namespace http {
namespace {

// A request that stalls this long sends nothing and is dropped.
constexpr long kStallSeconds = 120;
// Caps even a transfer that keeps moving; it reaches libcurl as 600000 ms.
constexpr std::chrono::minutes kTotalLimit{10};

struct Head {
  long status = 0;
  std::string status_text;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct Outgoing {
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // Unset sends no body at all, while an empty string sends one of length 0.
  std::optional<std::string> body;
};

bool is_token(const std::string& s) {
  // Spaces, colons and line breaks are not in the set, so a name that passes cannot break up a
  // header line: "Content-Type" passes, "X Y" does not.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

std::string base64(const std::string& bytes) {
  // EVP_EncodeBlock also writes a closing NUL, hence the extra byte: 5 input bytes need 4 * 2 + 1
  // = 9, the call returns 8, and the resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// The URL's scheme and host as curl reads them; plain http only to local hosts.
std::optional<std::string> url_refusal(const std::string& url) {
  CURLU* u = curl_url();
  std::string scheme, host;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* s = nullptr;
    char* h = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK) scheme = s;
    if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK) host = h;
    curl_free(s);
    curl_free(h);
  }
  curl_url_cleanup(u);
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A URL curl cannot parse leaves both strings empty and is refused here.
  if (scheme != "http" && scheme != "https") return "url must be http or https";
  if (host.empty()) return "url has no host";
  if (scheme == "http" && !is_local_host(host)) return "cleartext_not_allowed";
  return std::nullopt;
}

std::optional<std::string> read_body(const nlohmann::json& data, std::string& out) {
  // The return value is the error, so null data looks like an empty string to the caller;
  // read_config tests for null again to tell them apart.
  if (data.is_null()) return std::nullopt;
  if (data.is_string()) {
    out = data.get<std::string>();
    return std::nullopt;
  }
  if (!data.is_array()) return "data must be null, a string or a list of bytes";
  for (const auto& b : data) {
    // The range is checked at 64 bits before narrowing: 255 becomes one byte, while 256, -1 and
    // 1.5 are refused.
    if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
      return "data must be null, a string or a list of bytes";
    }
    out += static_cast<char>(b.get<int>());
  }
  return std::nullopt;
}

// The request as the page sent it, or the text of what is wrong with it.
std::optional<std::string> read_config(const nlohmann::json& c, Outgoing& out) {
  if (!c.is_object()) return "clientConfig must be an object";
  const auto method = c.find("method");
  const auto url = c.find("url");
  if (method == c.end() || !method->is_string() || !is_token(method->get<std::string>())) {
    return "method must be an HTTP token";
  }
  if (url == c.end() || !url->is_string()) return "url must be a string";
  out.method = method->get<std::string>();
  out.url = url->get<std::string>();
  if (auto refused = url_refusal(out.url)) return refused;
  // Only the first address went through url_refusal, which is enough because make_easy turns
  // redirects off. Any other value, even the string "0", is refused.
  if (const auto r = c.find("maxRedirections"); r != c.end() && !r->is_null() && *r != 0) {
    return "redirects are not followed: maxRedirections must be 0";
  }
  if (const auto h = c.find("headers"); h != c.end() && !h->is_null()) {
    if (!h->is_array()) return "headers must be a list of [name, value]";
    for (const auto& pair : *h) {
      // Types are tested before get, which would throw on a mismatch. The explicit length 3 keeps
      // the NUL in the search set; transfer passes each line as a C string, which a NUL would cut
      // short.
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string() ||
          !is_token(pair[0].get<std::string>()) ||
          pair[1].get<std::string>().find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return "headers must be a list of [name, value] without line breaks";
      }
      out.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
  }
  if (const auto d = c.find("data"); d != c.end()) {
    std::string body;
    if (auto bad = read_body(*d, body)) return bad;
    if (!d->is_null()) out.body = std::move(body);
  }
  return std::nullopt;
}

}  // namespace

// Shared by the table and the transfer thread, so cancel can drop the id while the thread still
// works on the record.
struct FetchClient::Request {
  // Atomic because on_progress reads it without taking mu.
  std::atomic<bool> abort{false};
  // This and url are set before the thread starts and do not change after, so they need no lock.
  std::size_t max_bytes = 0;
  std::mutex mu;
  std::optional<Head> head;            // guarded by mu
  std::string body;                    // guarded by mu; written only by the transfer before `done`
  bool done = false;                   // guarded by mu
  std::optional<std::string> failure;  // guarded by mu
  std::vector<FetchAnswer> head_waiters;  // guarded by mu
  std::vector<FetchAnswer> body_waiters;  // guarded by mu
  std::string url;
  bool too_large = false;  // transfer thread only
  Head pending_head;       // transfer thread only

  // Call with mu held and head set; head is dereferenced unchecked.
  nlohmann::json head_json(std::uint32_t rid) const {
    nlohmann::json headers = nlohmann::json::array();
    // Pairs in a list, not an object, so a repeated name such as Set-Cookie keeps all its values.
    for (const auto& [k, v] : head->headers) headers.push_back({k, v});
    return {{"status", head->status},
            {"statusText", head->status_text},
            {"url", url},
            {"headers", headers},
            {"rid", rid}};
  }
};

namespace {

using Request = FetchClient::Request;

// Publishes the head once the transfer ended; the body is read whole anyway.
void publish_head(Request& r, std::uint32_t rid) {
  std::vector<FetchAnswer> waiters;
  nlohmann::json head;
  {
    std::scoped_lock lock(r.mu);
    if (r.head) return;
    r.head = r.pending_head;
    head = r.head_json(rid);
    // Setting head and taking the waiters under one lock loses nobody: a send either is in this
    // list or comes later and finds the head.
    waiters.swap(r.head_waiters);
  }
  // Called without the lock, since a callback may go straight on to read_body, which locks the
  // same mutex.
  for (auto& w : waiters) w(true, head);
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Request*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // An interim reply such as 100 Continue brings its own status line and headers; starting over
    // keeps only those of the last response.
    r->pending_head = {};
    const auto sp = line.find(' ');
    const auto sp2 = sp == std::string::npos ? sp : line.find(' ', sp + 1);
    // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, which leaves "Not Found". The
    // number itself comes from curl after the transfer.
    if (sp2 != std::string::npos) r->pending_head.status_text = line.substr(sp2 + 1);
    return size * count;
  }
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    // For a value of blanks only the search gives npos, and everything is erased.
    value.erase(0, value.find_first_not_of(" \t"));
    r->pending_head.headers.emplace_back(line.substr(0, colon), value);
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Request*>(user);
  std::scoped_lock lock(r->mu);
  if (r->body.size() + size * count > r->max_bytes) {
    r->too_large = true;
    // Taking fewer bytes than offered makes curl stop with a write error; too_large lets transfer
    // report the real cause. With a limit of 10 and 8 held, 2 more fit and 3 do not.
    return 0;
  }
  r->body.append(data, size * count);
  return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result stops the transfer, so a cancel takes effect at curl's next progress call
  // rather than at once.
  return static_cast<Request*>(user)->abort.load() ? 1 : 0;
}

void finish(Request& r, std::uint32_t rid, std::optional<std::string> failure) {
  // Comes first so that on success those waiting for the head get it; the lists taken below then
  // hold head waiters only after a failure.
  if (!failure) publish_head(r, rid);
  std::vector<FetchAnswer> heads, bodies;
  std::string body;
  {
    std::scoped_lock lock(r.mu);
    r.done = true;
    r.failure = failure;
    heads.swap(r.head_waiters);
    bodies.swap(r.body_waiters);
    // A body already asked for is handed over now and not kept: only its small
    // record stays until the next request needs the room.
    if (!bodies.empty()) {
      body.swap(r.body);
      // A later read_body is told this instead of getting an empty body as if it were the
      // response.
      r.failure = failure.value_or("the body was read");
    }
  }
  for (auto& w : heads) w(false, failure.value_or("no response"));
  if (bodies.empty()) return;
  for (auto& w : bodies) {
    if (failure) {
      w(false, *failure);
    } else {
      w(true, {{"base64", base64(body)}});
    }
  }
}

void transfer(const std::shared_ptr<Request>& r, std::uint32_t rid, const Outgoing& out) {
  auto made = make_easy(out.url, kTotalLimit);
  // Each way out of this function goes through finish, because that is what answers the waiting
  // callbacks.
  if (!made) return finish(*r, rid, made.error());
  CURL* h = made.value().easy.get();
  // An empty Expect header stops curl from sending its own and waiting for a 100 Continue before
  // larger bodies.
  Slist headers(curl_slist_append(nullptr, "Expect:"));
  for (const auto& [k, v] : out.headers) {
    // The append returns the head of the grown list; release first, or reset would free the list
    // still in use.
    headers.reset(curl_slist_append(headers.release(), (k + ": " + v).c_str()));
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, out.method.c_str());
  // The custom method changes only the word sent; without this curl would wait for a body that a
  // HEAD response never has.
  if (out.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  if (out.body) {
    // curl keeps this pointer without copying, so out must live until the transfer ends. The size
    // is set separately because the body may hold NUL bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, out.body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(out.body->size()));
  }
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, r.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, r.get());
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  const CURLcode code = curl_easy_perform(h);
  // A cancel and an oversized body also make curl return an error, so both are tested before its
  // own text is used.
  if (r->abort) return finish(*r, rid, "Request canceled");
  if (r->too_large) return finish(*r, rid, "response too large");
  if (code != CURLE_OK) return finish(*r, rid, describe(code));
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r->pending_head.status);
  finish(*r, rid, std::nullopt);
}

}  // namespace

FetchClient::~FetchClient() {
  std::scoped_lock lock(mu_);
  // The threads are not waited for. They hold their own record and never touch the client, but
  // they still answer their waiters, so a callback may run after the client is gone.
  for (auto& [rid, r] : open_) r->abort = true;
}

bool FetchClient::make_room() {
  // Call with mu_ held. Below the limit nothing is dropped, so finished responses stay readable
  // until room is needed.
  if (open_.size() < limits_.max_requests) return true;
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    std::scoped_lock lock(it->second->mu);
    if (it->second->done) {
      open_.erase(it);
      return true;
    }
  }
  return false;
}

void FetchClient::fetch(const nlohmann::json& config, const FetchAnswer& answer) {
  Outgoing out;
  if (auto bad = read_config(config, out)) return answer(false, *bad);
  if (out.body && out.body->size() > limits_.request_max_bytes) {
    return answer(false, "request body too large");
  }
  auto r = std::make_shared<Request>();
  r->max_bytes = limits_.response_max_bytes;
  r->url = out.url;
  std::uint32_t rid = 0;
  {
    std::scoped_lock lock(mu_);
    if (!make_room()) return answer(false, "too many open requests");
    rid = next_rid_++;
    open_[rid] = r;
  }
  try {
    // The lambda takes its own share of the record and not the client, which the detached thread
    // may outlive.
    std::thread([r, rid, out = std::move(out)] { transfer(r, rid, out); }).detach();
  } catch (const std::system_error& e) {
    // No thread will finish this record, so it is taken out and does not count against the limit.
    cancel(rid);
    return answer(false, std::string("failed to spawn thread: ") + e.what());
  }
  // Success here means only that the transfer has started; its outcome comes through send and
  // read_body.
  answer(true, rid);
}

std::shared_ptr<FetchClient::Request> FetchClient::find(std::uint32_t rid) {
  std::scoped_lock lock(mu_);
  const auto it = open_.find(rid);
  // The shared pointer keeps the record alive for the caller after the lock is gone, even if
  // another thread cancels the id.
  return it == open_.end() ? nullptr : it->second;
}

void FetchClient::send(std::uint32_t rid, FetchAnswer answer) {
  const auto r = find(rid);
  if (!r) return answer(false, "unknown request " + std::to_string(rid));
  std::unique_lock lock(r->mu);
  // The head is tested before done, so it can be asked for again after the body was handed over,
  // as long as the id is in the table.
  if (r->head) {
    const auto head = r->head_json(rid);
    lock.unlock();
    return answer(true, head);
  }
  if (r->done) {
    const std::string failure = r->failure.value_or("no response");
    lock.unlock();
    return answer(false, failure);
  }
  r->head_waiters.push_back(std::move(answer));
}

void FetchClient::read_body(std::uint32_t rid, FetchAnswer answer) {
  const auto r = find(rid);
  if (!r) return answer(false, "unknown request " + std::to_string(rid));
  std::unique_lock lock(r->mu);
  if (!r->done) {
    // Here the id stays in the table, and finish hands over the body.
    r->body_waiters.push_back(std::move(answer));
    return;
  }
  const auto failure = r->failure;
  const std::string body = r->body;
  lock.unlock();
  cancel(rid);  // read once: the id is gone
  if (failure) return answer(false, *failure);
  answer(true, {{"base64", base64(body)}});
}

void FetchClient::cancel(std::uint32_t rid) {
  std::shared_ptr<Request> r;
  {
    std::scoped_lock lock(mu_);
    const auto it = open_.find(rid);
    // An unknown id is ignored, so cancelling twice does no harm.
    if (it == open_.end()) return;
    r = it->second;
    open_.erase(it);
  }
  // Callbacks already waiting are not dropped: the transfer thread answers them when it ends.
  r->abort = true;
}

void call_fetch(FetchClient& client, const std::string& command, const nlohmann::json& args,
                const FetchAnswer& answer) {
  // A missing clientConfig becomes null, which read_config refuses as not an object.
  if (command == "fetch") return client.fetch(args.value("clientConfig", nlohmann::json()), answer);
  const auto rid = args.find("rid");
  const bool known = command == "fetch_send" || command == "fetch_read_body" ||
                     command == "fetch_cancel" || command == "fetch_cancel_body";
  if (!known) return answer(false, "Command plugin:http|" + command + " not found");
  // Checked at 64 bits, so 4294967296 is refused instead of wrapping to id 0; negative numbers and
  // fractions fail the unsigned test.
  if (rid == args.end() || !rid->is_number_unsigned() || rid->get<std::uint64_t>() > UINT32_MAX) {
    return answer(false, "invalid args `rid` for command `" + command + "`: expected an id");
  }
  const auto id = static_cast<std::uint32_t>(rid->get<std::uint64_t>());
  if (command == "fetch_send") return client.send(id, answer);
  if (command == "fetch_read_body") return client.read_body(id, answer);
  // Both cancel commands end here and succeed even when the id is unknown.
  client.cancel(id);
  answer(true, nullptr);
}

}  // namespace http
