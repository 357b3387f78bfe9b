/*
 * Checks which locale `framework::system_locale` reports for given values of LANGUAGE, LC_ALL,
 * LC_MESSAGES and LANG. Each table row is written into the process environment before the call,
 * and the result is compared with the expected locale or with no value.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/framework/app.hpp"

namespace {

// GLib's precedence of the locale variables, and the untranslated locales
// that must not reach the page as a choice.
TEST(SystemLocale, TakesTheFirstSetVariableAndLeavesOutTheCLocale) {
  struct Case {
    const char* label;
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    // No value is expected for C, C.UTF-8 and POSIX as well as for an environment with nothing
    // set.
    std::optional<std::string> locale;
  } cases[] = {
      {"LANG alone", "", "", "", "ar_EG.UTF-8", "ar_EG.UTF-8"},
      {"LC_MESSAGES over LANG", "", "", "en_GB.UTF-8", "ar_EG.UTF-8", "en_GB.UTF-8"},
      {"LC_ALL over LC_MESSAGES", "", "ar_SA.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", "ar_SA.UTF-8"},
      {"LANGUAGE first", "ar:en", "en_US.UTF-8", "", "en_US.UTF-8", "ar"},
      {"C", "", "", "", "C", std::nullopt},
      {"C.UTF-8", "", "", "", "C.UTF-8", std::nullopt},
      {"POSIX", "", "", "", "POSIX", std::nullopt},
      {"nothing set", "", "", "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::pair<const char*, const char*> vars[] = {{"LANGUAGE", c.language},
                                                        {"LC_ALL", c.lc_all},
                                                        {"LC_MESSAGES", c.lc_messages},
                                                        {"LANG", c.lang}};
    // The environment outlives a row, so all four variables are set or removed every time;
    // otherwise LANGUAGE from the "ar:en" row would still be there for the "C" row.
    for (const auto& [name, value] : vars) {
      if (*value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
    EXPECT_EQ(framework::system_locale(), c.locale);
  }
}

}  // namespace
