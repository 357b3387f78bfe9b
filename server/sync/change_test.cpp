// Times of pushed changes: one canonical UTC form, so the last-writer rule
// compares instants, not spellings.
#include <gtest/gtest.h>

#include "server/sync/change.hpp"

namespace server::sync {
namespace {

// Runs a table of timestamp spellings through utc_millis and compares each result with the exact
// UTC text expected, or with a refusal where that column is null. The loop traces the input text,
// so a failing row names itself. The table sets accepted edges beside refused neighbours, such as
// the start of year 0000 reached exactly and then missed by half an hour.
TEST(SyncChangeTime, InstantsNormaliseToUtcMillisecondsAndOtherTextsAreRefused) {
  struct Case {
    const char* text;
    const char* utc;  // null: refused
  };
  // A positive offset is subtracted, which can cross a month: 01:00 on 1 March at +03:00 is 22:00
  // on 28 February, as 2026 has no 29th.
  const Case cases[] = {
      {"2026-03-29T10:00:00.000Z", "2026-03-29T10:00:00.000Z"},
      {"2026-03-29T10:00:00Z", "2026-03-29T10:00:00.000Z"},
      {"2026-03-29T10:00:00.5Z", "2026-03-29T10:00:00.500Z"},
      {"2026-03-29T10:00:00.123456Z", "2026-03-29T10:00:00.123Z"},
      {"2026-03-29T12:30:00+02:30", "2026-03-29T10:00:00.000Z"},
      {"2026-03-01T01:00:00+03:00", "2026-02-28T22:00:00.000Z"},
      {"2024-12-31T23:00:00-01:00", "2025-01-01T00:00:00.000Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00.000Z"},
      {"2026-03-29T10:00:00", nullptr},
      {"2026-03-29 10:00:00Z", nullptr},
      {"2026-02-29T00:00:00Z", nullptr},
      {"2026-13-01T00:00:00Z", nullptr},
      {"2026-03-29T24:00:00Z", nullptr},
      {"2026-03-29T10:00:00.Z", nullptr},
      {"2026-03-29T12:00:00+0200", "2026-03-29T10:00:00.000Z"},
      {"2026-03-29T12:00+02", "2026-03-29T10:00:00.000Z"},
      {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
      {"0000-01-01T00:30:00+00:30", "0000-01-01T00:00:00.000Z"},
      {"0000-01-01T00:30:00+01:00", nullptr},
      {"9999-12-31T23:59:59-01:00", nullptr},
      {"2026-03-29T10:00.5Z", nullptr},
      {"2026-03-29T10:00:00+2:00", nullptr},
      {"2026-03-29T10:00:00+02:60", nullptr},
      {"2026-03-29T10:00:00Zjunk", nullptr},
      {"2026-03-29T10:-0:00Z", nullptr},
      {"+2026-03-29T10:00:00Z", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto utc = utc_millis(c.text);
    if (c.utc) {
      // Stops here on an empty result, since the next line dereferences it.
      ASSERT_TRUE(utc.has_value());
      EXPECT_EQ(*utc, c.utc);
    } else {
      EXPECT_FALSE(utc.has_value()) << *utc;
    }
  }
}

}  // namespace
}  // namespace server::sync
