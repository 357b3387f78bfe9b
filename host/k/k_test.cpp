/*
 * Tests the constants table at two levels. k::number is checked against the real embedded table,
 * so changing one of the rows named here means changing its expected value too. parse_table and
 * number_at are checked on small literal texts, which covers broken input that the embedded table
 * does not offer.
 */
#include "host/k/k.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/k/k_table.hpp"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(KTable, EmbeddedBytesAreTheDocumentTheWebUiImports) {
  const std::string on_disk = read_file(std::string(NIVORA_SOURCE_DIR) + "/web/core/k.json");
  // A file that cannot be opened reads as an empty string, so this separates a wrong path from a
  // real difference in content.
  ASSERT_FALSE(on_disk.empty());
  EXPECT_EQ(k::embedded_text(), on_disk);
}

TEST(KTable, NumberAcceptsIntegersAndFloats) {
  EXPECT_EQ(k::number("captureWidthPx"), 600.0);
  EXPECT_DOUBLE_EQ(k::number("swipeCommitRatio"), 0.3);
  EXPECT_EQ(k::number("windowShowFallbackMs"), 1500.0);
}

// Objects, strings, booleans and absent rows are all programming errors.
TEST(KTable, NumberFailsFatallyOnRowsThatAreNotNumbers) {
  struct Case {
    const char* key;
    const char* message;
  } cases[] = {
      {"timerWin", "K.timerWin is missing from k.json"},
      {"titleSeparator", "K.titleSeparator is missing from k.json"},
      {"autostartDefault", "K.autostartDefault is missing from k.json"},
      {"noSuchRow", "K.noSuchRow is missing from k.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    try {
      (void)k::number(c.key);
      // A call that returns normally has to be reported here, or the case would pass without any
      // check.
      ADD_FAILURE() << "no error";
    } catch (const k::FatalError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(KTable, LookupsInUnparsableTextFindNothing) {
  // Both closing braces are missing, so the parse fails although the row itself looks complete.
  const nlohmann::json doc = k::parse_table("{\"a\": {\"value\": 1");
  EXPECT_TRUE(doc.is_null());
  EXPECT_FALSE(k::number_at(doc, "a").has_value());
}

TEST(KTable, MissingMembersAlongThePathReadAsNull) {
  const nlohmann::json doc = k::parse_table(R"({"a": {"value": {"b": [1]}}, "c": {"v": 2}})");
  // Segments are member names, not indexes: "b" holds an array, so "0" finds nothing in it.
  const std::string_view into_array[] = {"b", "0"};
  EXPECT_FALSE(k::number_at(doc, "a", into_array).has_value());
  // Row "c" exists, but its number is under "v" rather than "value".
  EXPECT_FALSE(k::number_at(doc, "c").has_value());
}

TEST(KTable, ConcurrentFirstReadsAgree) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so the elements never move. Each thread writes only its own
  // element, and the values are read after the joins, so no lock is needed.
  std::vector<double> seen(8);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = k::number("desktopMinW"); });
  }
  for (auto& t : threads) t.join();
  for (double v : seen) EXPECT_EQ(v, 1280.0);
}

}  // namespace
