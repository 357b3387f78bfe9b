#include "host/autostart.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(Autostart, QuotesTheExecutableAndStartsHidden) {
  EXPECT_EQ(host::desktop_exec_quote("/opt/my app/nivora"), "\"/opt/my app/nivora\"");
  EXPECT_EQ(host::desktop_exec_quote("/a\"b$c`d\\e%f"), "\"/a\\\"b\\$c\\`d\\\\e%%f\"");
  const auto entry = host::autostart_entry("Nivora", "/usr/bin/nivora");
  EXPECT_NE(entry.find("\nExec=\"/usr/bin/nivora\" --hidden\n"), std::string::npos);
}

TEST(Autostart, EnableWritesTheEntryAndDisableRemovesIt) {
  char tmpl[] = "/tmp/nivora-as-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  EXPECT_FALSE(host::autostart_enabled(dir, "app.nivora"));
  ASSERT_TRUE(host::set_autostart(dir, "app.nivora", "/usr/bin/nivora", true));
  EXPECT_TRUE(host::autostart_enabled(dir, "app.nivora"));
  std::stringstream text;
  text << std::ifstream(dir / "autostart" / "app.nivora.desktop").rdbuf();
  EXPECT_EQ(text.str(), host::autostart_entry("Nivora", "/usr/bin/nivora"));
  ASSERT_TRUE(host::set_autostart(dir, "app.nivora", "/usr/bin/nivora", false));
  EXPECT_FALSE(host::autostart_enabled(dir, "app.nivora"));
  EXPECT_TRUE(host::set_autostart(dir, "app.nivora", "/usr/bin/nivora", false));  // already off
  std::filesystem::remove_all(dir);
}

}  // namespace
