#include "host/context/context.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Context, BuildIdentityIsDevOnlyForDotDevIdentifiers) {
  struct Case {
    const char* label;
    const char* identifier;
    const char* identity;
  } cases[] = {
      {"release", "io.nivora.desktop", "release"},
      {"dev suffix", "io.nivora.desktop.dev", "dev"},
      {"dev inside", "io.nivora.devices", "release"},
      {"bare dev", "dev", "release"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(context::build_identity_of(c.identifier), c.identity);
  }
}

TEST(Context, BuiltContextHoldsTheReleasePolicyAndA17CharacterIdentifier) {
  const auto ctx = context::build_app_context();
  EXPECT_EQ(ctx.config.identifier.size(), 17u);
  EXPECT_EQ(ctx.config.csp.find("unsafe-inline"), std::string::npos);
  EXPECT_EQ(ctx.config.asset_scheme, "nivora-app");
  EXPECT_EQ(ctx.icon[(16 * 32 + 16) * 4 + 3], 255);  // opaque centre
  EXPECT_EQ(ctx.icon[3], 0);                         // transparent corner
}

}  // namespace
