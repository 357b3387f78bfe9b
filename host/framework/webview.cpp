// Building a window's web view and answering its signals.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/random.h>

#include "host/common/memory.hpp"
#include "host/framework/detail/native.hpp"
#include "host/framework/detail/signals.hpp"
#include "host/framework/ipc_message.hpp"
#include "host/framework/zoom.hpp"

namespace framework::detail {
namespace {

using Impl = Window::Impl;

std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  try {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      const std::string uri =
          request_uri(webkit_navigation_policy_decision_get_navigation_action(nav));
      if (impl->options.new_window_handler) impl->options.new_window_handler(uri);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      const std::string uri =
          request_uri(webkit_navigation_policy_decision_get_navigation_action(nav));
      const bool allowed =
          impl->options.navigation_handler && impl->options.navigation_handler(uri);
      if (allowed) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
  } catch (...) {
    // A guard that fails refuses the load.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // pages never get a second web view
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  if (event != WEBKIT_LOAD_FINISHED || !impl->options.page_load_handler) return;
  try {
    impl->options.page_load_handler(*impl->owner);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nivora: page-load hook failed: %s\n", e.what());
  } catch (...) {
    std::fputs("nivora: page-load hook failed\n", stderr);
  }
}

// Runs the app's window-event hook; nothing it throws crosses into GTK.
void send_event(Impl* impl, WindowEvent& event) {
  try {
    impl->app->handle_window_event(*impl->owner, event);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nivora: window-event hook failed: %s\n", e.what());
  } catch (...) {
    std::fputs("nivora: window-event hook failed\n", stderr);
  }
}

// A dead page would leave the window blank: load it again, so that it boots
// anew (its crash and boot screens take over from there).
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || impl->destroyed) return;
  try {
    const char* label = impl->options.label.c_str();
    if (!impl->crash_reloads.allow(CrashReloads::Clock::now())) {
      std::fprintf(stderr, "nivora: the page of window %s keeps crashing; not reloading\n", label);
      return;
    }
    std::fprintf(stderr, "nivora: the page of window %s crashed; reloading\n", label);
    webkit_web_view_reload(view);
  } catch (...) {
    std::fputs("nivora: a crashed page could not be reloaded\n", stderr);
  }
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  WindowEvent event{WindowEvent::Kind::close_requested};
  send_event(static_cast<Impl*>(data), event);
  return event.prevent_close ? TRUE : FALSE;
}

// The page or WebDriver asked the view to close: the same request as the
// window's close button.
void on_view_close(WebKitWebView*, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  WindowEvent event{WindowEvent::Kind::close_requested};
  send_event(impl, event);
  if (!event.prevent_close && !impl->destroyed) gtk_widget_destroy(impl->window);
}

// Ctrl+=, Ctrl+- and Ctrl+0 set the window's text size; WebKitGTK binds none.
gboolean on_zoom_key(const Impl& impl, const GdkEventKey& key, guint mods) {
  const char* name = gdk_keyval_name(key.keyval);
  if (name == nullptr) return FALSE;
  const guint other = mods & ~static_cast<guint>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  const auto zoom =
      zoom_key_of(name, (mods & GDK_CONTROL_MASK) != 0, (mods & GDK_SHIFT_MASK) != 0, other != 0);
  if (!zoom) return FALSE;
  webkit_web_view_set_zoom_level(impl.view,
                                 next_zoom(webkit_web_view_get_zoom_level(impl.view), *zoom));
  return TRUE;
}

// Ctrl+Q and the zoom keys belong to the host on every window, before the page sees them.
gboolean on_key(GtkWidget*, GdkEventKey* key, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  const auto mods = key->state & gtk_accelerator_get_default_mod_mask();
  if (on_zoom_key(*impl, *key, mods)) return TRUE;
  if (mods != GDK_CONTROL_MASK || gdk_keyval_to_lower(key->keyval) != GDK_KEY_q) return FALSE;
  const auto& on_quit = impl->app->options().quit_key;
  if (!on_quit) return FALSE;
  try {
    on_quit(*impl->app, impl->options.label);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nivora: quit key failed: %s\n", e.what());
  }
  return TRUE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* focus, gpointer data) {
  WindowEvent event{WindowEvent::Kind::focus_changed};
  event.focused = focus->in != 0;
  send_event(static_cast<Impl*>(data), event);
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  if (!impl->owner) return FALSE;
  if (auto frame = impl->owner->outer_rect()) impl->last_frame = frame;
  const std::pair<int, int> at{configure->x, configure->y};
  // Resizes and repeated configures at one place are not moves.
  if (impl->last_position == at) return FALSE;
  const bool first = !impl->last_position;
  impl->last_position = at;
  if (first) return FALSE;
  WindowEvent event{WindowEvent::Kind::moved};
  event.x = configure->x;
  event.y = configure->y;
  event.width = configure->width;
  event.height = configure->height;
  send_event(static_cast<Impl*>(data), event);
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* state, gpointer data) {
  const auto iconified = GDK_WINDOW_STATE_ICONIFIED;
  if ((state->changed_mask & iconified) && (state->new_window_state & iconified)) {
    WindowEvent event{WindowEvent::Kind::minimized};
    send_event(static_cast<Impl*>(data), event);
  }
  return FALSE;
}

void on_scale(GObject*, GParamSpec*, gpointer data) {
  WindowEvent event{WindowEvent::Kind::scale_changed};
  send_event(static_cast<Impl*>(data), event);
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  WindowEvent event{WindowEvent::Kind::destroyed};
  send_event(impl, event);
  impl->destroyed = true;
  impl->disconnect();
  App* app = impl->app;
  try {
    std::string label = impl->options.label;
    // Erase after the signal emission has unwound.
    App::post_to_main([app, label] { app->forget_window(label); });
  } catch (...) {
    std::fputs("nivora: a closed window could not be forgotten\n", stderr);
  }
}

// WebKit keeps one JS context in the UI process for the values pages and the
// host trade, and drops it once it has gone ten seconds unused; the next value
// gets a context of a new VM. A reply built in a dropped context corrupts the
// UI process's heap (the host dies in JSC). A message's own context is still
// WebKit's for ten seconds after it arrived; a reply later than this asks a
// page for a value first and is built in that value's context.
constexpr std::chrono::seconds kMessageContextFresh{5};

// One page call's reply, answered once: by the command's responder or by the
// guard at the edge, whichever comes first. The reply value is built in the
// JS context WebKit serialises it in: a value of a second VM corrupts the UI
// process's heap.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCValue* message)
      : reply_(webkit_script_message_reply_ref(reply)),
        js_(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))),
        received_(std::chrono::steady_clock::now()) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  // The last holder may be a pool thread; WebKit and JSC objects are released on the main one.
  ~PendingReply() {
    WebKitScriptMessageReply* reply = reply_;
    JSCContext* js = js_;
    App::post_to_main([reply, js] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    });
  }
  /// True for the one caller that may answer.
  bool claim() { return !answered_.exchange(true); }
  /// Whether the message's own context is surely still the one WebKit serialises in.
  bool message_context_current() const {
    return std::chrono::steady_clock::now() - received_ < kMessageContextFresh;
  }
  /// Main thread only.
  void return_text(const std::string& envelope) const { return_text_in(js_, envelope); }
  /// Main thread only; `js` is WebKit's current context.
  void return_text_in(JSCContext* js, const std::string& envelope) const {
    g_autoptr(JSCValue) value = jsc_value_new_string(js, envelope.c_str());
    webkit_script_message_reply_return_value(reply_, value);
  }
  void return_error(const char* text) const {
    webkit_script_message_reply_return_error_message(reply_, text);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
  std::chrono::steady_clock::time_point received_;
  std::atomic<bool> answered_{false};
};

void refuse(PendingReply& pending, const char* text) {
  if (pending.claim()) pending.return_error(text);
}

struct LateReply {
  std::shared_ptr<PendingReply> pending;
  std::shared_ptr<std::string> envelope;
  App* app;
};

// Hands a large envelope's memory back once it has been answered.
void release_envelope(App& app, std::string& envelope) {
  const bool large = envelope.size() >= common::kLargeMessageBytes;
  envelope.clear();
  envelope.shrink_to_fit();
  if (large) app.blocking_pool().spawn(common::return_freed_memory);
}

void on_context_probe(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LateReply> late(static_cast<LateReply*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) probe =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (probe) {
    late->pending->return_text_in(jsc_value_get_context(probe), *late->envelope);
  } else {
    late->pending->return_error("the reply could not be delivered");
  }
  release_envelope(*late->app, *late->envelope);
}

// A late reply: any live page's value carries WebKit's current context (one for the whole process).
void answer_late(App& app, const std::string& label, std::unique_ptr<LateReply> late) {
  Window* window = app.window(label);
  if (!window || window->impl().destroyed) {
    window = nullptr;
    for (const auto& other : app.labels()) {
      Window* w = app.window(other);
      if (w && !w->impl().destroyed) {
        window = w;
        break;
      }
    }
  }
  if (!window) {
    late->pending->return_error("the reply could not be delivered");
    return;
  }
  webkit_web_view_evaluate_javascript(window->impl().view, "0", -1, nullptr, nullptr, nullptr,
                                      on_context_probe, late.release());
}

Responder responder_of(std::shared_ptr<PendingReply> pending, App* app, std::string label) {
  return [pending = std::move(pending), app, label = std::move(label)](bool ok, ReplyValue result) {
    if (!pending->claim()) return;  // the guard answered already
    // The envelope is made on the answering thread; the main thread only hands it over.
    auto envelope = std::make_shared<std::string>(envelope_text(ok, std::move(result)));
    App::post_to_main([pending, app, envelope, label] {
      if (!pending->message_context_current()) {
        answer_late(*app, label, std::make_unique<LateReply>(LateReply{pending, envelope, app}));
        return;
      }
      pending->return_text(*envelope);
      release_envelope(*app, *envelope);
    });
  };
}

void fail_internal(PendingReply& pending, const char* text) {
  if (!pending.claim()) return;
  pending.return_text(envelope_text(false, {{"code", "internal"}, {"message", text}}));
}

void answer_message(Impl& impl, JSCValue* value, const std::shared_ptr<PendingReply>& pending) {
  App* app = impl.app;
  // Only a page of the app's own origin may talk to the host.
  if (impl.destroyed || !is_app_page(*app, impl.owner->current_uri())) {
    refuse(*pending, "IPC refused: not an app page");
    return;
  }
  g_autofree char* text = jsc_value_to_json(value, 0);
  auto call = decode_ipc_message(text ? text : "", impl.token);
  if (!call) {
    refuse(*pending, call.error().c_str());
    return;
  }
  Invocation invocation{impl.options.label, std::move(call.value().cmd),
                        std::move(call.value().args),
                        responder_of(pending, app, impl.options.label)};
  try {
    app->handle_invocation(*impl.owner, std::move(invocation));
  } catch (const std::exception& e) {
    fail_internal(*pending, e.what());
  } catch (...) {
    fail_internal(*pending, "the command failed");
  }
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  try {
    auto pending = std::make_shared<PendingReply>(reply, value);
    try {
      answer_message(*static_cast<Impl*>(data), value, pending);
    } catch (...) {
      // Nothing a page sends may end the host: what escaped decoding is a malformed call.
      refuse(*pending, kIpcMalformed);
    }
  } catch (...) {
    // Out of memory for the reply itself; WebKit rejects the call when it drops the reply.
    std::fputs("nivora: an IPC call could not be answered\n", stderr);
  }
  return TRUE;
}

// 128 bits from the kernel's CSPRNG, as hex.
std::string random_token() {
  unsigned char bytes[16];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    std::fputs("nivora: the system random source failed\n", stderr);
    std::abort();
  }
  std::string hex;
  char buf[3];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

void add_script(WebKitUserContentManager* content, const std::string& source) {
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
}

// A live view of `group` whose web process a new window of it joins; none
// for the empty group, or when every window runs its own process. A view
// whose page has loaded comes first: one still starting may not have
// settled on its process yet.
WebKitWebView* view_of_group(App& app, const std::string& group) {
  if (group.empty() || !app.options().process_groups) return nullptr;
  WebKitWebView* starting = nullptr;
  for (const auto& label : app.labels()) {
    Window* w = app.window(label);
    if (!w || w->impl().destroyed || w->impl().options.process_group != group) continue;
    WebKitWebView* view = w->impl().view;
    if (webkit_web_view_get_uri(view) && !webkit_web_view_is_loading(view)) return view;
    if (!starting) starting = view;
  }
  return starting;
}

// A see-through window needs an alpha visual, which only a compositing screen has.
bool apply_transparency(Impl& impl) {
  GdkScreen* screen = gtk_widget_get_screen(impl.window);
  GdkVisual* visual = screen ? gdk_screen_get_rgba_visual(screen) : nullptr;
  if (!impl.options.transparent || !visual || !gdk_screen_is_composited(screen)) return false;
  gtk_widget_set_visual(impl.window, visual);
  gtk_widget_set_app_paintable(impl.window, TRUE);
  return true;
}

void apply_background(Impl& impl) {
  const Rgb c = impl.options.background;
  const bool clear = apply_transparency(impl);
  GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, clear ? 0.0 : 1.0};
  webkit_web_view_set_background_color(impl.view, &rgba);
  char css[64];
  if (clear) {
    std::snprintf(css, sizeof css, "window{background-color:transparent;}");
  } else {
    std::snprintf(css, sizeof css, "window{background-color:#%02x%02x%02x;}", c.r, c.g, c.b);
  }
  impl.css = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(impl.css.get(), css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(impl.window),
                                 GTK_STYLE_PROVIDER(impl.css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void apply_geometry(Impl& impl) {
  GtkWindow* win = GTK_WINDOW(impl.window);
  const auto& o = impl.options;
  // GTK sizes a window it may not resize to its view's natural size, which
  // a web view takes from its page; a page that fills its window then never
  // lets the window shrink. Such a window stays resizable for GTK and is held
  // at its size by equal size limits instead (the window manager offers no
  // resizing either: see apply_functions).
  gtk_window_set_resizable(win, TRUE);
  if (!o.resizable && o.inner_size) impl.pinned = o.inner_size;
  // WM_WINDOW_ROLE carries the label, so tools can tell the windows apart.
  gtk_window_set_role(win, o.label.c_str());
  gtk_window_set_decorated(win, o.decorated);
  if (!o.title.empty()) gtk_window_set_title(win, o.title.c_str());
  if (o.min_inner_size || o.max_inner_size || impl.pinned) apply_size_limits(impl);
  gtk_window_set_keep_above(win, o.always_on_top);
  if (o.skip_taskbar) {
    gtk_window_set_skip_taskbar_hint(win, TRUE);
    gtk_window_set_skip_pager_hint(win, TRUE);
  }
  gtk_window_set_focus_on_map(win, o.focused);
  if (o.inner_size) gtk_window_set_default_size(win, o.inner_size->width, o.inner_size->height);
  if (o.center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
}

// What the window manager offers on the window's menu and keys.
void apply_functions(Impl& impl) {
  GdkWindow* native = gtk_widget_get_window(impl.window);
  if (!native) return;
  int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
  if (impl.options.resizable) functions |= GDK_FUNC_RESIZE;
  if (impl.options.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (impl.options.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(native, static_cast<GdkWMFunction>(functions));
}

}  // namespace

Result<std::unique_ptr<Window::Impl>, std::string> build_native_window(App& app,
                                                                       WindowOptions options) {
  auto impl = std::make_unique<Impl>();
  impl->app = &app;
  impl->options = std::move(options);
  impl->content = adopt(webkit_user_content_manager_new());
  WebKitUserContentManager* content = impl->content.get();
  impl->token = random_token();
  if (!app.options().bridge_script.empty()) {
    add_script(content, "(function(__bridgeToken){" + app.options().bridge_script + "\n})(\"" +
                            impl->token + "\");");
  }
  for (const auto& s : app.options().init_scripts) add_script(content, s);
  for (const auto& s : impl->options.init_scripts) add_script(content, s);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName,
                                                                              nullptr)) {
    return err(std::string("cannot register the IPC handler"));
  }
  g_signal_connect(content, "script-message-with-reply-received::nivora",
                   G_CALLBACK(on_script_message), impl.get());

  // WebKitGTK takes no per-view language argument; the context-wide list
  // serves, as every window reads the same first-frame language.
  const gchar* languages[] = {impl->options.lang.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(app.native().context.get(), languages);

  g_autoptr(WebKitSettings) settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  const gboolean automated = app.options().automation ? TRUE : FALSE;
  if (WebKitWebView* related = view_of_group(app, impl->options.process_group)) {
    // A related view shares its web process and, with it, its context and its
    // automation mark: WebKit refuses the mark here with a critical warning.
    impl->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                              "user-content-manager", content, "settings",
                                              settings, nullptr));
  } else {
    impl->view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", app.native().context.get(), "user-content-manager",
        content, "settings", settings, "is-controlled-by-automation", automated, nullptr));
  }
  impl->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(impl->window), GTK_WIDGET(impl->view));
  apply_geometry(*impl);
  apply_background(*impl);

  g_signal_connect(impl->view, "decide-policy", G_CALLBACK(on_decide_policy), impl.get());
  g_signal_connect(impl->view, "create", G_CALLBACK(on_create), impl.get());
  g_signal_connect(impl->view, "load-changed", G_CALLBACK(on_load_changed), impl.get());
  g_signal_connect(impl->view, "close", G_CALLBACK(on_view_close), impl.get());
  g_signal_connect(impl->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   impl.get());
  g_signal_connect(impl->window, "destroy", G_CALLBACK(on_destroy), impl.get());
  g_signal_connect(impl->window, "delete-event", G_CALLBACK(on_delete), impl.get());
  g_signal_connect(impl->window, "key-press-event", G_CALLBACK(on_key), impl.get());
  g_signal_connect(impl->window, "focus-in-event", G_CALLBACK(on_focus), impl.get());
  g_signal_connect(impl->window, "focus-out-event", G_CALLBACK(on_focus), impl.get());
  g_signal_connect(impl->window, "configure-event", G_CALLBACK(on_configure), impl.get());
  g_signal_connect(impl->window, "window-state-event", G_CALLBACK(on_window_state), impl.get());
  g_signal_connect(impl->window, "notify::scale-factor", G_CALLBACK(on_scale), impl.get());
  connect_view_relays(*impl);
  connect_file_drops(*impl);
  gtk_widget_realize(impl->window);
  apply_functions(*impl);
  return impl;
}

void load_start_page(Window& window) {
  auto& impl = window.impl();
  const std::string uri = impl.app->origin() + "/" + impl.options.url;
  webkit_web_view_load_uri(impl.view, uri.c_str());
}

}  // namespace framework::detail
