// The Secret Service backend against real peers: an unlocked gnome-keyring on a private
// bus, a bus with no Secret Service, no bus at all, and a bus that goes away.
// run_in_session.sh and the ctest entries set up each case; see CMakeLists.txt.
#include <array>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "plugins/nivora-secrets/commands.hpp"
#include "plugins/nivora-secrets/keyring/test_buses.hpp"
#include "plugins/nivora-secrets/libsecret_backend.hpp"

namespace nivora_secrets {
namespace {

using nlohmann::json;
using testing::DeafSocket;
using testing::OwnBus;
using testing::SilentSecretService;

json run(SecretBackend& backend, std::string_view command, const json& args) {
  auto reply = dispatch(backend, command, args);
  if (!reply) return "not a command";
  if (*reply) return reply->value();
  return to_json(reply->error());
}

// What another Secret Service client sees for `name`: our attributes with no schema,
// the item's label, and whether it sits in the collection the "default" alias names.
struct SeenFromOutside {
  int items = 0;
  std::string label;
  bool in_default_collection = false;
};

SeenFromOutside look_from_outside(const std::string& name) {
  SeenFromOutside seen;
  g_autoptr(GError) error = nullptr;
  g_autoptr(SecretService) service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (service == nullptr) return seen;
  g_autoptr(SecretCollection) fallback =
      secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, nullptr, &error);
  if (fallback == nullptr) return seen;
  g_autoptr(GHashTable) attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>("nivora"));
  g_hash_table_insert(attributes, const_cast<char*>("name"), const_cast<char*>(name.c_str()));
  GList* items =
      secret_service_search_sync(service, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error);
  const std::string collection = g_dbus_proxy_get_object_path(G_DBUS_PROXY(fallback));
  for (GList* l = items; l != nullptr; l = l->next) {
    ++seen.items;
    g_autofree gchar* label = secret_item_get_label(SECRET_ITEM(l->data));
    seen.label = label;
    const std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(l->data));
    seen.in_default_collection = path.starts_with(collection + "/");
  }
  g_list_free_full(items, g_object_unref);
  return seen;
}

// The tests of one run share one keyring; each starts with none of our entries.
class RealKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run(backend, "remove_all", {{"prefix", ""}}).is_number())
        << "run through run_in_session.sh keyring";
  }

  LibsecretBackend backend;
};

TEST_F(RealKeyring, StoresReadsListsAndRemovesSecrets) {
  EXPECT_EQ(run(backend, "get", {{"name", "source.online.tokens"}}), json());
  for (const char* name : {"source.online.tokens", "source.online.apiKey", "source.ab.tokens"}) {
    EXPECT_EQ(run(backend, "set", {{"name", name}, {"value", std::string("v-") + name}}), json());
  }
  EXPECT_EQ(run(backend, "get", {{"name", "source.online.tokens"}}), "v-source.online.tokens");
  EXPECT_EQ(run(backend, "names", json::object()),
            json({"source.ab.tokens", "source.online.apiKey", "source.online.tokens"}));

  EXPECT_EQ(run(backend, "remove_all", {{"prefix", "source.online."}}), 2);
  EXPECT_EQ(run(backend, "get", {{"name", "source.online.tokens"}}), json());
  EXPECT_EQ(run(backend, "names", json::object()), json({"source.ab.tokens"}));

  EXPECT_EQ(run(backend, "remove", {{"name", "source.ab.tokens"}}), json());
  EXPECT_EQ(run(backend, "remove", {{"name", "source.ab.tokens"}}), json());
  EXPECT_EQ(run(backend, "names", json::object()), json::array());
}

TEST_F(RealKeyring, KeepsOneItemPerNameInTheDefaultCollection) {
  EXPECT_EQ(run(backend, "set", {{"name", "source.x.tokens"}, {"value", "first"}}), json());
  EXPECT_EQ(run(backend, "set", {{"name", "source.x.tokens"}, {"value", "second"}}), json());
  EXPECT_EQ(run(backend, "get", {{"name", "source.x.tokens"}}), "second");

  SeenFromOutside seen = look_from_outside("source.x.tokens");
  EXPECT_EQ(seen.items, 1);
  EXPECT_EQ(seen.label, "Nivora: source.x.tokens");
  EXPECT_TRUE(seen.in_default_collection);
}

// Values come from JSON text, which may hold NUL; a C-string store would cut them short.
TEST_F(RealKeyring, ReturnsValuesExactlyAsStored) {
  struct Case {
    const char* label;
    std::string value;
  };
  const Case cases[] = {
      {"empty", ""},
      {"holding NUL", std::string("before\0after", 12)},
      {"Arabic text", "\xD9\x85\xD9\x81\xD8\xAA\xD8\xA7\xD8\xAD"},
      {"JSON tokens", R"({"accessToken":"a.b.c","refreshToken":"r","expiresAt":1})"},
      {"64 KiB", std::string(64 * 1024, 'k')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(run(backend, "set", {{"name", "value.check"}, {"value", c.value}}), json());
    EXPECT_EQ(run(backend, "get", {{"name", "value.check"}}), c.value);
  }
}

// Any thread but the main one may call: each call runs its own main context on the
// thread it runs on, and none may wait on another thread's context.
TEST_F(RealKeyring, ServesCallsFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 5;
  std::array<json, kThreads> last;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &last] {
      const std::string name = "thread.t" + std::to_string(t);
      for (int i = 0; i < kWrites; ++i) {
        run(backend, "set", {{"name", name}, {"value", "v" + std::to_string(i)}});
      }
      last[t] = run(backend, "get", {{"name", name}});
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(last[t], "v" + std::to_string(kWrites - 1));
  }
  EXPECT_EQ(run(backend, "names", {{"prefix", "thread."}}),
            json({"thread.t0", "thread.t1", "thread.t2", "thread.t3"}));
}

// Locks the collection the "default" alias names; true when it is locked afterwards.
bool lock_default_collection() {
  g_autoptr(GError) error = nullptr;
  g_autoptr(SecretService) service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (service == nullptr) return false;
  g_autoptr(SecretCollection) collection =
      secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, nullptr, &error);
  if (collection == nullptr) return false;
  GList one = {collection, nullptr, nullptr};
  return secret_service_lock_sync(service, &one, nullptr, nullptr, &error) == 1;
}

// Unlocking needs a prompt, which cannot show here (no display), so it fails at once.
// libsecret then answers "no value" and "nothing removed" without an error; the
// backend must not pass that on as an entry that is not there, or as a removal done.
TEST(LockedKeyring, ReportsALockedEntryAsLockedNotAsMissing) {
  LibsecretBackend backend(std::chrono::milliseconds(20'000));
  ASSERT_EQ(run(backend, "set", {{"name", "source.online.tokens"}, {"value", "kept"}}), json());
  ASSERT_TRUE(lock_default_collection());

  EXPECT_EQ(run(backend, "get", {{"name", "source.online.tokens"}})["code"], "locked");
  EXPECT_EQ(run(backend, "remove", {{"name", "source.online.tokens"}})["code"], "locked");
  EXPECT_EQ(run(backend, "remove_all", {{"prefix", "source."}})["code"], "locked");
  EXPECT_EQ(run(backend, "set", {{"name", "source.online.tokens"}, {"value", "new"}})["code"],
            "locked");
  EXPECT_EQ(run(backend, "names", json::object()), json({"source.online.tokens"}))
      << "listing reads attributes, which a lock does not hide";
  EXPECT_EQ(run(backend, "get", {{"name", "source.other.tokens"}}), json())
      << "a name with no entry is still simply absent";
}

// Every command against a store that cannot be reached.
void expect_every_command_unavailable() {
  struct Case {
    const char* command;
    json args;
  };
  const Case cases[] = {
      {"get", {{"name", "a"}}},    {"set", {{"name", "a"}, {"value", "secret-value"}}},
      {"remove", {{"name", "a"}}}, {"remove_all", {{"prefix", "a"}}},
      {"names", json::object()},
  };
  LibsecretBackend backend;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    json answer = run(backend, c.command, c.args);
    ASSERT_TRUE(answer.is_object()) << answer.dump();
    EXPECT_EQ(answer["code"], "unavailable");
    const std::string message = answer["message"];
    EXPECT_TRUE(message.starts_with("credential store ")) << message;
    EXPECT_EQ(message.find("secret-value"), std::string::npos);
  }
}

TEST(BusWithoutKeyring, AnswersEveryCommandWithUnavailable) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through run_in_session.sh";
  expect_every_command_unavailable();
}

TEST(BusWithoutKeyring, GivesUpOnAStoreThatNeverAnswers) {
  SilentSecretService silent;
  ASSERT_TRUE(silent.owned()) << "run through run_in_session.sh";
  struct Case {
    const char* command;
    json args;
  };
  const Case cases[] = {
      {"get", {{"name", "a"}}},
      {"set", {{"name", "a"}, {"value", "secret-value"}}},
      {"remove", {{"name", "a"}}},
      {"names", json::object()},
  };
  LibsecretBackend backend(std::chrono::milliseconds(200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    json answer = run(backend, c.command, c.args);
    ASSERT_TRUE(answer.is_object()) << answer.dump();
    EXPECT_EQ(answer["code"], "unavailable");
    const std::string message = answer["message"];
    EXPECT_TRUE(message.ends_with(": no answer within 200 ms")) << message;
  }
}

TEST(NoBus, AnswersEveryCommandWithUnavailable) {
  DeafSocket deaf;
  ASSERT_TRUE(deaf.bound());
  struct Case {
    const char* label;
    std::string address;
  };
  const Case cases[] = {
      {"socket nobody listens on", "unix:path=" + (deaf.dir() / "bus").string()},
      {"socket that does not exist", "unix:path=" + (deaf.dir() / "missing").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(::setenv("DBUS_SESSION_BUS_ADDRESS", c.address.c_str(), 1), 0);
    expect_every_command_unavailable();
  }
}

gboolean give_up(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// GLib's shared bus connection ends the process (SIGTERM) when its bus goes away,
// unless told otherwise; the host must lose only its secrets. The connection is made
// on the default main context first, as the rest of the host would, so that the
// closing is handled there.
TEST(LostBus, KeepsTheProcessAliveAndAnswersUnavailable) {
  OwnBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  ASSERT_EQ(::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1), 0);
  g_autoptr(GDBusConnection) shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(shared, nullptr);
  bool closed = false;
  g_signal_connect_swapped(shared, "closed", G_CALLBACK(give_up), &closed);

  LibsecretBackend backend(std::chrono::milliseconds(10'000));
  EXPECT_EQ(run(backend, "names", json::object())["code"], "unavailable");

  bus.stop();
  bool gave_up = false;
  g_timeout_add_seconds(20, give_up, &gave_up);
  while (!closed && !gave_up) g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(closed) << "the connection never noticed its bus was gone";

  EXPECT_EQ(run(backend, "names", json::object())["code"], "unavailable");
  EXPECT_EQ(run(backend, "set", {{"name", "a"}, {"value", "v"}})["code"], "unavailable");
}

}  // namespace
}  // namespace nivora_secrets
