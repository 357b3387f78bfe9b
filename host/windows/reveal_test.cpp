/*
 * Checks that the fallback delay drops fractions, so 1500.9 gives 1500, and turns negative values
 * and NaN into 0, with one labelled row for each case.
 */
#include "host/windows/reveal.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(Reveal, FallbackDelayIsWholeNonNegativeMilliseconds) {
  struct Case {
    const char* label;
    double k;
    long long ms;
  } cases[] = {
      {"constant", 1500, 1500},
      {"fraction cut", 1500.9, 1500},
      {"negative", -5, 0},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(windows::fallback_delay_ms(c.k), c.ms);
  }
}

}  // namespace
