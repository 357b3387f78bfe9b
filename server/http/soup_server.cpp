// The HTTP transport: libsoup's server feeding the route table.
#include "server/http/soup_server.hpp"

#include <memory>

#include <libsoup/soup.h>

#include "host/framework/detail/gobject_ptr.hpp"

namespace server::http {

namespace {

// What the early handler learns of a request body before the route runs: the
// body is collected here, up to the route's cap, instead of by libsoup, so a
// huge upload is drained without being kept.
struct BodyState {
  std::string data;
  // Set in on_early from the matching route, before any chunk arrives.
  std::size_t cap = 0;
  bool too_large = false;
};

// Ties the BodyState to its message: on_early stores it, on_chunk fills it and request_of takes
// the data out.
constexpr const char* kBodyKey = "nivora-body";

void on_chunk(SoupServerMessage* msg, GBytes* chunk, gpointer) {
  auto* state = static_cast<BodyState*>(g_object_get_data(G_OBJECT(msg), kBodyKey));
  if (!state || state->too_large) return;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  // A body of exactly cap bytes passes. The sum is checked before appending, so data never grows
  // beyond the cap.
  if (state->data.size() + size > state->cap) {
    state->too_large = true;
    // Swapping with an empty string releases the buffer at once, where clear() would usually keep
    // its capacity until the message ends.
    std::string().swap(state->data);
    return;
  }
  state->data.append(data, size);
}

Request request_of(SoupServerMessage* msg, const char* path) {
  Request request;
  request.method = soup_server_message_get_method(msg);
  request.path = path;
  const char* query = g_uri_get_query(soup_server_message_get_uri(msg));
  request.query = query ? query : "";
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(msg));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    std::string lower = name;
    // Request::header compares against lower-case keys, so the folding here is what makes its
    // lookups work.
    for (auto& c : lower) c = static_cast<char>(g_ascii_tolower(c));
    request.headers.emplace_back(std::move(lower), value);
  }
  if (const char* host = soup_server_message_get_remote_host(msg)) request.remote_host = host;
  if (auto* state = static_cast<BodyState*>(g_object_get_data(G_OBJECT(msg), kBodyKey))) {
    // Moves the collected bytes out of the state, so this can be called only once per message.
    request.body = std::move(state->data);
    request.body_too_large = state->too_large;
  }
  return request;
}

}  // namespace

// Handed to libsoup as the raw user data of both handlers, so it must stay at one address for as
// long as the server can call them.
struct SoupServer::Impl {
  const Router& router;
  store::Store& store;
  const Clock& clock;
  framework::detail::GObjectPtr<::SoupServer> server;

  ~Impl() {
    // Closes the listener and its connections before the members go, so no handler is called with
    // a dead Impl.
    if (server) soup_server_disconnect(server.get());
  }

  // Runs once the headers are in and before the body is read, the only point where the cap can be
  // set in time.
  static void on_early(::SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                       gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    auto owned = std::make_unique<BodyState>();
    auto* state = owned.get();
    state->cap = impl->router.body_cap(soup_server_message_get_method(msg), path);
    auto* headers = soup_server_message_get_request_headers(msg);
    // A declared length over the cap marks the body at once, and on_chunk then drops each chunk. A
    // chunked upload declares no length, so there the running count in on_chunk decides.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
        static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers)) > state->cap) {
      state->too_large = true;
    }
    // The message now owns the state and deletes it when it is finalized, also when the client
    // leaves before on_request.
    g_object_set_data_full(G_OBJECT(msg), kBodyKey, owned.release(),
                           [](gpointer p) { delete static_cast<BodyState*>(p); });
    // Stops libsoup from keeping its own copy of the body; the chunks are still passed to on_chunk
    // through "got-chunk".
    soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
    g_signal_connect(msg, "got-chunk", G_CALLBACK(on_chunk), nullptr);
  }

  // Runs after the whole body has been read, so an oversized one has been drained by the time
  // dispatch answers 413.
  static void on_request(::SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                         gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    try {
      const Response response =
          impl->router.dispatch(request_of(msg, path), impl->store, impl->clock);
      auto* headers = soup_server_message_get_response_headers(msg);
      for (const auto& [name, value] : response.headers) {
        // Replace keeps one value per name, the last one. dispatch appends "x-request-id" and
        // "Cache-Control" at the end, so its values override a handler's.
        soup_message_headers_replace(headers, name.c_str(), value.c_str());
      }
      soup_server_message_set_status(msg, static_cast<guint>(response.status), nullptr);
      // The body is copied because `response` is destroyed on return, before libsoup has sent it.
      soup_server_message_set_response(msg, response.content_type.c_str(), SOUP_MEMORY_COPY,
                                       response.body.data(), response.body.size());
    } catch (...) {
      // Nothing may unwind into libsoup.
      soup_server_message_set_status(msg, 500, nullptr);
    }
  }
};

SoupServer::SoupServer(std::unique_ptr<Impl> impl, std::string url)
    : impl_(std::move(impl)), url_(std::move(url)) {}

SoupServer::~SoupServer() = default;

common::Result<std::unique_ptr<SoupServer>, std::string> SoupServer::listen(const std::string& host,
                                                                            int port,
                                                                            const Router& router,
                                                                            store::Store& store,
                                                                            const Clock& clock) {
  auto impl = std::make_unique<Impl>(router, store, clock, nullptr);
  impl->server = framework::detail::adopt(
      static_cast<::SoupServer*>(soup_server_new("server-header", "nivora-server", nullptr)));
  // The null path registers the handler for every path, leaving the routing to Router. The Impl
  // pointer outlives this function: moving the unique_ptr later hands over ownership but does not
  // move the object.
  soup_server_add_early_handler(impl->server.get(), nullptr, Impl::on_early, impl.get(), nullptr);
  soup_server_add_handler(impl->server.get(), nullptr, Impl::on_request, impl.get(), nullptr);

  g_autoptr(GInetAddress) address = g_inet_address_new_from_string(host.c_str());
  if (!address) return common::err("--listen: " + host + " is not an IP address");
  g_autoptr(GSocketAddress) socket_address =
      g_inet_socket_address_new(address, static_cast<guint16>(port));
  g_autoptr(GError) error = nullptr;
  if (!soup_server_listen(impl->server.get(), socket_address,
                          static_cast<SoupServerListenOptions>(0), &error)) {
    return common::err("listen on " + host + ":" + std::to_string(port) + ": " + error->message);
  }
  // With port 0 the system picks the port, so the real one is read back from the first listening
  // URI.
  GSList* uris = soup_server_get_uris(impl->server.get());
  int bound = port;
  if (uris) bound = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  const bool v6 = host.find(':') != std::string::npos;
  std::string url = "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(bound);
  return std::unique_ptr<SoupServer>(new SoupServer(std::move(impl), std::move(url)));
}

}  // namespace server::http
