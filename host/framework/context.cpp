// The shared web context: data manager, asset scheme and automation.
#include <cstdio>

#include "host/framework/detail/native.hpp"
#include "host/framework/detail/signals.hpp"
#include "host/framework/url.hpp"

namespace framework::detail {
namespace {

// Ends the request as a failed load instead of an HTTP status. The error is freed on return.
void finish_with_error(WebKitURISchemeRequest* request, const char* text) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text);
  webkit_uri_scheme_request_finish_error(request, error);
}

// Scheme callback, with the App as its data. Every path finishes the request except status 0,
// which keeps it open.
void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<App*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  auto url = parse_url(uri ? uri : "");
  // Only the app's own origin is served: host localhost, no explicit port.
  if (!url || url->host != "localhost" || url->port) {
    finish_with_error(request, "not an app asset");
    return;
  }
  AssetReply reply;
  // Exceptions from the asset callback must not unwind into WebKit's C code. The page gets a fixed
  // text, and the details of a std::exception go to stderr only.
  try {
    reply = app->options().assets(webkit_uri_scheme_request_get_path(request));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nivora: serving %s failed: %s\n", uri, e.what());
    finish_with_error(request, "asset failed");
    return;
  } catch (...) {
    finish_with_error(request, "asset failed");
    return;
  }
  if (reply.status == 0) {
    g_object_ref(request);  // held on purpose: this page never finishes loading
    return;
  }
  // g_bytes_new copies the body, so WebKit can go on reading the stream after `reply` is destroyed
  // at the end of this function.
  g_autoptr(GBytes) bytes = g_bytes_new(reply.body.data(), reply.body.size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(reply.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(reply.status), nullptr);
  // WebKit takes this as the bare MIME type: with "; charset=..." appended a
  // stylesheet fails its text/css check and is dropped. The full value,
  // charset included, travels in the headers.
  const std::string mime = reply.content_type.substr(0, reply.content_type.find(';'));
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!reply.content_type.empty()) {
    soup_message_headers_append(headers, "Content-Type", reply.content_type.c_str());
  }
  // Headers are appended, not replaced, so a name that occurs twice in the list is sent twice.
  for (const auto& [name, value] : reply.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

// Chooses the web view that a WebDriver session drives: the window "main", else the first label in
// sorted order, or null when no window exists.
GtkWidget* automation_view(WebKitAutomationSession*, gpointer data) {
  auto* app = static_cast<App*>(data);
  Window* w = app->window("main");
  if (!w) {
    auto labels = app->labels();
    if (labels.empty()) return nullptr;
    w = app->window(labels.front());
  }
  return GTK_WIDGET(w->impl().view);
}

void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "nivora");
  webkit_application_info_set_version(info, 2, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  // The session keeps its own reference to the info, so this releases only the local one.
  webkit_application_info_unref(info);
  // Without this handler the session would have no view to drive; `data` is still the App.
  g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), data);
}

}  // namespace

bool is_app_page(const App& app, const std::string& uri) {
  // The qualification is needed: inside `detail` the plain name finds this function, which hides
  // the outer one taking a scheme.
  return framework::is_app_page(uri, app.options().scheme);
}

// App::create calls this before any window exists. The data manager comes first because the
// context is built on it, and both are stored in the app's Native for the windows to share.
Result<void, std::string> setup_context(App& app) {
  auto& native = app.native();
  auto root = data_root(app.options().identifier);
  if (!root) return err(std::string("no data root"));
  // Page storage goes below the data root, while the cache goes to the user's cache folder under
  // the identifier, even when NIVORA_DATA_ROOT moves the data elsewhere.
  const std::string data_dir = (*root / "webkit").string();
  g_autofree gchar* cache_dir =
      g_build_filename(g_get_user_cache_dir(), app.options().identifier.c_str(), nullptr);
  native.data_manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir, nullptr));
  native.context =
      adopt(webkit_web_context_new_with_website_data_manager(native.data_manager.get()));
  WebKitWebContext* ctx = native.context.get();
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  const char* scheme = app.options().scheme.c_str();
  // `&app` is passed as a bare pointer without a destroy-notify, so the App must stay at its
  // address for as long as the context can serve requests.
  webkit_web_context_register_uri_scheme(ctx, scheme, serve_asset, &app, nullptr);
  // A secure scheme gives pages crypto.subtle and navigator.locks; CORS lets
  // module scripts with crossorigin load from it.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);

  if (app.options().automation) {
    webkit_web_context_set_automation_allowed(ctx, TRUE);
    g_signal_connect(ctx, "automation-started", G_CALLBACK(automation_started), &app);
  }
  return {};
}

// Builds the script that hands an event to the page. The "&&" makes it do nothing on a page
// without the bridge object. Name and payload are written as JSON, so quotes and backslashes in
// them arrive escaped: name "x" with payload {"a":1} ends in .emit("x",{"a":1}). Invalid UTF-8 in
// the payload is replaced instead of making dump throw.
std::string event_call(const std::string& name, const nlohmann::json& payload) {
  // dump() escapes U+2028/9 as JSON does; both are legal in modern JS.
  return std::string("globalThis.") + kBridgeGlobal + "&&" + kBridgeGlobal + ".emit(" +
         nlohmann::json(name).dump() + "," +
         payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
}

}  // namespace framework::detail
