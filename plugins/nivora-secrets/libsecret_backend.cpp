// The Secret Service backend. Each call runs libsecret's asynchronous form on a private
// main context that only this call iterates, so a deadline can cancel it and no other
// loop (GTK's included) is needed or disturbed.
#include "plugins/nivora-secrets/libsecret_backend.hpp"

#include <memory>
#include <string>

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace nivora_secrets {

namespace {

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using AsyncResultPtr = std::unique_ptr<GAsyncResult, Unref>;

struct ListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ObjectList = std::unique_ptr<GList, ListFree>;

const SecretSchema* schema() {
  static const SecretSchema kSchema = [] {
    SecretSchema s{};
    s.name = kSchemaName.data();
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &kSchema;
}

// The attributes of one name (or of every name of ours when `name` is null). The caller
// owns the table; it borrows `name`, which must outlive it.
GHashTable* attributes_of(const std::string* name) {
  GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(kServiceName.data()));
  if (name != nullptr) {
    g_hash_table_insert(table, const_cast<char*>("name"), const_cast<char*>(name->c_str()));
  }
  return table;
}

// How one bounded call ended: its result, and whether the deadline cancelled it.
struct Answer {
  AsyncResultPtr result;
  bool timed_out = false;
};

void keep_result(GObject*, GAsyncResult* result, gpointer out) {
  *static_cast<GAsyncResult**>(out) = G_ASYNC_RESULT(g_object_ref(result));
}

gboolean cancel_at_deadline(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

// Starts an asynchronous call with `start(cancellable, callback, data)` and iterates a
// private context until it answers. A cancelled call still answers (with
// G_IO_ERROR_CANCELLED), so the loop ends at the deadline at the latest.
template <class Start>
Answer run_bounded(std::chrono::milliseconds deadline, Start start) {
  g_autoptr(GMainContext) context = g_main_context_new();
  g_main_context_push_thread_default(context);
  g_autoptr(GCancellable) cancellable = g_cancellable_new();
  GAsyncResult* result = nullptr;
  start(cancellable, keep_result, &result);
  GSource* timer = g_timeout_source_new(static_cast<guint>(deadline.count()));
  g_source_set_callback(timer, cancel_at_deadline, cancellable, nullptr);
  g_source_attach(timer, context);
  while (result == nullptr) g_main_context_iteration(context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
  g_main_context_pop_thread_default(context);
  return Answer{AsyncResultPtr(result), g_cancellable_is_cancelled(cancellable) != FALSE};
}

// The one conversion of GError for this backend. GLib's and libsecret's messages name
// the bus, the service or the collection, never the secret.
SecretError from_gerror(std::string_view operation, const GError* error, bool timed_out,
                        std::chrono::milliseconds deadline) {
  std::string message = "credential store " + std::string(operation) + ": ";
  if (timed_out) {
    message += "no answer within " + std::to_string(deadline.count()) + " ms";
    return SecretError::make(SecretCode::unavailable, std::move(message));
  }
  message += error != nullptr ? error->message : "failed without a reason";
  const bool locked =
      error != nullptr && g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED);
  return SecretError::make(locked ? SecretCode::locked : SecretCode::unavailable,
                           std::move(message));
}

// Connects to the session bus first, so that a missing bus is a quick, plain error.
SecretResult<void> connect_bus(std::string_view operation, std::chrono::milliseconds deadline) {
  Answer answer = run_bounded(deadline, [](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
    g_bus_get(G_BUS_TYPE_SESSION, c, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(answer.result.get(), &error);
  if (bus == nullptr) return from_gerror(operation, error, answer.timed_out, deadline);
  // GLib's shared bus connection ends the process when the bus goes away; a lost
  // keyring must only cost the host its secrets.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  return {};
}

// Our items (every one, or those of `name`), attributes only: attributes are readable
// while the collection is locked, so a search never prompts.
SecretResult<ObjectList> search(const std::string* name, std::string_view operation,
                                std::chrono::milliseconds deadline) {
  g_autoptr(GHashTable) attributes = attributes_of(name);
  Answer answer = run_bounded(deadline, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
    secret_password_searchv(schema(), attributes, SECRET_SEARCH_ALL, c, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  ObjectList items(secret_password_search_finish(answer.result.get(), &error));
  if (error != nullptr) return from_gerror(operation, error, answer.timed_out, deadline);
  return items;
}

// libsecret answers "nothing found" and "nothing removed" without an error when the
// entry is locked and unlocking failed; an entry still listed then is a locked one, and
// reporting none (or a removal) would lose or keep it silently.
SecretResult<void> refuse_if_still_stored(const std::string& name, std::string_view operation,
                                          std::chrono::milliseconds deadline) {
  auto items = search(&name, operation, deadline);
  if (!items) return std::move(items).error();
  if (items.value() == nullptr) return {};
  return SecretError::make(SecretCode::locked,
                           "credential store " + std::string(operation) + ": the entry is locked");
}

}  // namespace

LibsecretBackend::LibsecretBackend(std::chrono::milliseconds deadline) : deadline_(deadline) {}

SecretResult<std::optional<std::string>> LibsecretBackend::get(const std::string& name) {
  std::scoped_lock lock(mu_);
  if (auto r = connect_bus("read", deadline_); !r) return std::move(r).error();
  g_autoptr(GHashTable) attributes = attributes_of(&name);
  Answer answer = run_bounded(deadline_, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
    secret_password_lookupv(schema(), attributes, c, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  g_autoptr(SecretValue) value = secret_password_lookup_binary_finish(answer.result.get(), &error);
  if (error != nullptr) return from_gerror("read", error, answer.timed_out, deadline_);
  if (value == nullptr) {
    if (auto r = refuse_if_still_stored(name, "read", deadline_); !r) return std::move(r).error();
    return std::optional<std::string>();
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  return std::optional<std::string>(std::string(bytes, length));
}

SecretResult<void> LibsecretBackend::set(const std::string& name, const std::string& value) {
  std::scoped_lock lock(mu_);
  if (auto r = connect_bus("write", deadline_); !r) return std::move(r).error();
  g_autoptr(GHashTable) attributes = attributes_of(&name);
  // With an explicit length, so a value holding NUL is stored whole.
  g_autoptr(SecretValue) secret =
      secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
  const std::string label = "Nivora: " + name;
  Answer answer = run_bounded(deadline_, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
    secret_password_storev_binary(schema(), attributes, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                  secret, c, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  if (!secret_password_store_finish(answer.result.get(), &error)) {
    return from_gerror("write", error, answer.timed_out, deadline_);
  }
  return {};
}

SecretResult<void> LibsecretBackend::remove(const std::string& name) {
  std::scoped_lock lock(mu_);
  if (auto r = connect_bus("remove", deadline_); !r) return std::move(r).error();
  g_autoptr(GHashTable) attributes = attributes_of(&name);
  Answer answer = run_bounded(deadline_, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
    secret_password_clearv(schema(), attributes, c, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  if (secret_password_clear_finish(answer.result.get(), &error)) return {};
  if (error != nullptr) return from_gerror("remove", error, answer.timed_out, deadline_);
  // Nothing removed: either there was nothing, or it is locked.
  return refuse_if_still_stored(name, "remove", deadline_);
}

SecretResult<std::vector<std::string>> LibsecretBackend::names(const std::string& prefix) {
  std::scoped_lock lock(mu_);
  if (auto r = connect_bus("listing", deadline_); !r) return std::move(r).error();
  auto items = search(nullptr, "listing", deadline_);
  if (!items) return std::move(items).error();
  std::vector<std::string> out;
  for (GList* l = items.value().get(); l != nullptr; l = l->next) {
    g_autoptr(GHashTable) found = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(l->data));
    const auto* name = static_cast<const char*>(g_hash_table_lookup(found, "name"));
    if (name != nullptr && std::string_view(name).starts_with(prefix)) out.emplace_back(name);
  }
  return out;
}

}  // namespace nivora_secrets
