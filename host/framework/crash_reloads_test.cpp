#include "host/framework/crash_reloads.hpp"

#include <gtest/gtest.h>

namespace {

using framework::CrashReloads;

// Three reloads a minute; a quiet minute earns them back one by one.
TEST(CrashReloads, ReloadsUntilThePageCrashesTooOftenAndRecovers) {
  CrashReloads reloads;
  const auto t0 = CrashReloads::Clock::time_point{};
  const auto at = [&](int seconds) { return t0 + std::chrono::seconds(seconds); };
  EXPECT_TRUE(reloads.allow(at(0)));
  EXPECT_TRUE(reloads.allow(at(10)));
  EXPECT_TRUE(reloads.allow(at(20)));
  EXPECT_FALSE(reloads.allow(at(30)));
  EXPECT_FALSE(reloads.allow(at(60)));
  EXPECT_TRUE(reloads.allow(at(61)));
  EXPECT_FALSE(reloads.allow(at(62)));
}

}  // namespace
