// Bus peers for the Secret Service tests, each owning what it starts and ending it by
// the id it was started with: a silent Secret Service, a socket nobody serves, and a
// dbus-daemon of the test's own. Header-only; used by keyring_test.cpp alone.
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gio/gio.h>

namespace nivora_secrets::testing {

// Owns the Secret Service's bus name on a connection of its own and drops every call
// addressed to it, so callers never get an answer.
class SilentSecretService {
 public:
  SilentSecretService() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr) return;
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection_ == nullptr) return;
    g_dbus_connection_add_filter(connection_, drop_calls, nullptr, nullptr);
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    guint32 outcome = 0;
    if (reply != nullptr) g_variant_get(reply, "(u)", &outcome);
    owned_ = outcome == 1;  // the primary owner
  }
  SilentSecretService(const SilentSecretService&) = delete;
  SilentSecretService& operator=(const SilentSecretService&) = delete;
  ~SilentSecretService() {
    if (connection_ == nullptr) return;
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  bool owned() const { return owned_; }

 private:
  // Runs on GDBus's worker thread; a dropped call is never answered, not even with an
  // error.
  static GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                  gpointer) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);
      return nullptr;
    }
    return message;
  }

  GDBusConnection* connection_ = nullptr;
  bool owned_ = false;
};

// A socket file that is bound but never listened on refuses connections.
class DeafSocket {
 public:
  DeafSocket() {
    std::string pattern = std::filesystem::temp_directory_path() / "nivora-bus-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir_ / "bus").string();
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  DeafSocket(const DeafSocket&) = delete;
  DeafSocket& operator=(const DeafSocket&) = delete;
  ~DeafSocket() {
    ::close(fd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool bound() const { return bound_; }
  std::filesystem::path dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  int fd_ = -1;
  bool bound_ = false;
};

// A dbus-daemon of this test's own on a socket in a temporary folder, offering no
// service; ended (by the id it was started with) when the test says so or at the end.
class OwnBus {
 public:
  OwnBus() {
    std::string pattern = std::filesystem::temp_directory_path() / "nivora-own-bus-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    const std::string config = (dir_ / "bus.conf").string();
    {
      std::ofstream out(config);
      out << "<busconfig><type>session</type><listen>unix:dir=" << dir_.string()
          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
          << "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
          << "<allow own=\"*\"/></policy></busconfig>\n";
    }
    const std::string config_arg = "--config-file=" + config;
    const char* argv[] = {"dbus-daemon", config_arg.c_str(), "--nofork", "--print-address=1",
                          nullptr};
    gint out_fd = -1;
    if (!g_spawn_async_with_pipes(
            nullptr, const_cast<char**>(argv), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                     G_SPAWN_STDERR_TO_DEV_NULL),
            nullptr, nullptr, &pid_, nullptr, &out_fd, nullptr, nullptr)) {
      return;
    }
    // The daemon prints its address once it listens, or exits (end of file) if it cannot.
    char c = 0;
    while (::read(out_fd, &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out_fd);
  }
  OwnBus(const OwnBus&) = delete;
  OwnBus& operator=(const OwnBus&) = delete;
  ~OwnBus() {
    stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  const std::string& address() const { return address_; }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
    pid_ = 0;
  }

 private:
  std::filesystem::path dir_;
  GPid pid_ = 0;
  std::string address_;
};

}  // namespace nivora_secrets::testing
