/*
 * Checks the two pure steps between a portal answer and the final choice: unwrapping the value,
 * and weighing it against GTK's preference. Both tests walk a table of labelled cases and need
 * neither a session bus nor a display.
 */
#include "host/framework/desktop_scheme.hpp"

#include <gtest/gtest.h>

#include "host/framework/detail/portal_value.hpp"

namespace {

TEST(DesktopScheme, ThePortalsDarkOrLightLeadsElseGtk) {
  const struct {
    const char* label;
    framework::DesktopScheme scheme;
    bool dark;
  } cases[] = {
      {"portal dark over GTK light", {1u, false}, true},
      {"portal light over GTK dark", {2u, true}, false},
      {"no preference keeps GTK dark", {0u, true}, true},
      {"no preference keeps GTK light", {0u, false}, false},
      {"no portal keeps GTK dark", {std::nullopt, true}, true},
      {"no portal keeps GTK light", {std::nullopt, false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(framework::prefers_dark(c.scheme), c.dark);
  }
}

// Read answers v(v(u)), ReadOne v(u); odd answers are refused, not guessed at.
TEST(DesktopScheme, TakesOnlyAKnownSchemeAtAnyVariantDepth) {
  // The text column is GVariant text format, where each pair of angle brackets adds one variant
  // layer.
  const struct {
    const char* label;
    const char* text;
    std::optional<std::uint32_t> scheme;
  } cases[] = {
      {"bare", "uint32 1", 1u},
      {"ReadOne", "<uint32 2>", 2u},
      {"Read", "<<uint32 0>>", 0u},
      {"out of range", "<uint32 3>", std::nullopt},
      {"signed", "<int32 1>", std::nullopt},
      {"text", "<'prefer-dark'>", std::nullopt},
      {"boolean", "<<true>>", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    g_autoptr(GVariant) v = g_variant_parse(nullptr, c.text, nullptr, nullptr, nullptr);
    // Stops at a case whose text does not parse; a null value would also give nullopt and let the
    // refusal cases pass for the wrong reason.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(framework::detail::portal_color_scheme(v), c.scheme);
  }
  EXPECT_EQ(framework::detail::portal_color_scheme(nullptr), std::nullopt);
}

}  // namespace
