/*
 * Runs tables of labelled cases over two start-up rules: how the monitor's height limits the main
 * window's sizes, and which arguments make a start hidden.
 */
#include "host/setup.hpp"

#include <gtest/gtest.h>

#include "host/launch_state.hpp"

namespace {

// Heights follow a short monitor; widths never shrink.
TEST(Setup, MainSizesLowerOnlyHeightsToTheMonitor) {
  // 780 lies between the two heights, 768 and 800, so only the default height drops; at 700 both
  // do, and 0 stands for no monitor.
  struct Case {
    const char* label;
    double monitor;
    int w, h, min_w, min_h;
  } cases[] = {
      {"700 high", 700, 1360, 700, 1280, 700},
      {"900 high", 900, 1360, 800, 1280, 768},
      {"no monitor", 0, 1360, 800, 1280, 768},
      {"between", 780, 1360, 780, 1280, 768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto s = host::main_sizes(c.monitor);
    EXPECT_EQ(s.size.width, c.w);
    EXPECT_EQ(s.size.height, c.h);
    EXPECT_EQ(s.min.width, c.min_w);
    EXPECT_EQ(s.min.height, c.min_h);
  }
}

// An opener or a link hides main even without "--hidden", while "--safe-mode" alone does not.
TEST(Setup, HiddenStartsComeFromHiddenOpenersAndLinks) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    bool hidden;
  } cases[] = {
      {"plain", {}, false},
      {"hidden", {"--hidden"}, true},
      {"capture opener", {"--capture"}, true},
      {"deep link", {"nivora://task/t1"}, true},
      {"safe mode only", {"--safe-mode"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(host::launch_state_of(host::parse_launch_args(c.args)).start_hidden, c.hidden);
  }
}

}  // namespace
