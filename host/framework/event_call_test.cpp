#include <gtest/gtest.h>

#include "host/framework/detail/signals.hpp"

namespace {

// The event reaches the bridge as one call whose arguments are JSON
// literals, so no payload text can break out of it.
TEST(EventCall, IsOneCallWithJsonArguments) {
  struct Case {
    const char* label;
    std::string name;
    nlohmann::json payload;
    std::string call;
  } cases[] = {
      {"object",
       "win:snapped",
       {{"v", 1}, {"edge", "left"}},
       R"(globalThis.__NIVORA_IPC__&&__NIVORA_IPC__.emit("win:snapped",{"edge":"left","v":1}))"},
      {"quotes and closers", "x\");alert(1)//", "</script>\u2028",
       "globalThis.__NIVORA_IPC__&&__NIVORA_IPC__.emit(\"x\\\");alert(1)//\",\"</script>\u2028\")"},
      {"invalid utf-8 replaced", "e", std::string("\xff"),
       "globalThis.__NIVORA_IPC__&&__NIVORA_IPC__.emit(\"e\",\"\xef\xbf\xbd\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(framework::detail::event_call(c.name, c.payload), c.call);
  }
}

}  // namespace
