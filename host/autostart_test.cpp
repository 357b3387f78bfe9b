/*
 * Checks the autostart entry at three levels: the quoted Exec text, the same text parsed back by
 * GLib, and the file on disk. The parsing test undoes the layers in the order a desktop would, key
 * file first and shell quoting last. The file test works in a fresh temporary directory and
 * removes it at the end.
 */
#include "host/autostart.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include <glib.h>
#include <gtest/gtest.h>

namespace {

TEST(Autostart, QuotesTheExecutableAndStartsHidden) {
  EXPECT_EQ(host::desktop_exec_quote("/opt/my app/nivora"), "\"/opt/my app/nivora\"");
  // Read back: \\ is one backslash, which then escapes the next character.
  EXPECT_EQ(host::desktop_exec_quote("/a\"b$c`d\\e%f"), "\"/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f\"");
  const auto entry = host::autostart_entry("Nivora", "/usr/bin/nivora");
  EXPECT_NE(entry.find("\nExec=\"/usr/bin/nivora\" --hidden\n"), std::string::npos);
}

// The entry reads back, through a key file and the desktop quoting, as the path written.
TEST(Autostart, AnExecutablePathReadsBackUnchanged) {
  // The last path holds two backslashes. Quoting writes eight, the key file halves them to four,
  // and the shell parser to the original two.
  for (const std::string path : {"/opt/my app/nivora", "/a\"b$c`d\\e%f", "/x\\\\y"}) {
    const std::string entry = host::autostart_entry("Nivora", path);
    GKeyFile* file = g_key_file_new();
    ASSERT_TRUE(
        g_key_file_load_from_data(file, entry.data(), entry.size(), G_KEY_FILE_NONE, nullptr));
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    ASSERT_NE(exec, nullptr) << path;
    std::string unescaped;  // %% is a literal % once field codes are expanded
    for (const char* p = exec; *p; ++p) {
      unescaped += *p;
      // The first % is already copied, so skipping the second turns %% into one.
      if (p[0] == '%' && p[1] == '%') ++p;
    }
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(unescaped.c_str(), nullptr, &argv, nullptr)) << exec;
    // argv[0] is the executable; --hidden follows as a separate argument.
    EXPECT_EQ(std::string(argv[0]), path);
    g_strfreev(argv);
    g_free(exec);
    g_key_file_free(file);
  }
}

TEST(Autostart, EnableWritesTheEntryAndDisableRemovesIt) {
  char tmpl[] = "/tmp/nivora-as-XXXXXX";
  // mkdtemp overwrites the X characters in place, so the template must be a writable array.
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  EXPECT_FALSE(host::autostart_enabled(dir, "app.nivora"));
  ASSERT_TRUE(host::set_autostart(dir, "app.nivora", "/usr/bin/nivora", true));
  EXPECT_TRUE(host::autostart_enabled(dir, "app.nivora"));
  std::stringstream text;
  text << std::ifstream(dir / "autostart" / "app.nivora.desktop").rdbuf();
  EXPECT_EQ(text.str(), host::autostart_entry("Nivora", "/usr/bin/nivora"));
  ASSERT_TRUE(host::set_autostart(dir, "app.nivora", "/usr/bin/nivora", false));
  EXPECT_FALSE(host::autostart_enabled(dir, "app.nivora"));
  // Removing an absent file sets no error code.
  EXPECT_TRUE(host::set_autostart(dir, "app.nivora", "/usr/bin/nivora", false));  // already off
  std::filesystem::remove_all(dir);
}

}  // namespace
