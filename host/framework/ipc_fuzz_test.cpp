// A seeded random driver over the IPC edge: mutated and generated messages
// must each be answered (a call or a refusal text), never thrown, never a crash.
// Built with -DNIVORA_SANITIZE=ON it also runs under ASan and UBSan.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/framework/ipc_message.hpp"

namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// Fragments that reach the edge's special paths: escapes, surrogate halves,
// brackets, wrong types and the members' names.
const std::vector<std::string> kFragments = {"\\ud83d",
                                             "\\ude00",
                                             "\\uDBFF",
                                             "\\u",
                                             "\\\\",
                                             "\\\"",
                                             "\"",
                                             "[",
                                             "]",
                                             "{",
                                             "}",
                                             ",",
                                             ":",
                                             "null",
                                             "true",
                                             "7",
                                             "-1e999",
                                             "\"token\"",
                                             "\"cmd\"",
                                             "\"args\"",
                                             "\xff",
                                             "\xed\xa0\x80",
                                             "\"" + std::string(kToken) + "\"",
                                             "{}",
                                             "[]",
                                             "\xf0\x9f\x98\x80",
                                             std::string(1, '\0')};

const std::vector<std::string> kSeeds = {
    R"({"token":"0123456789abcdef0123456789abcdef","cmd":"window_set_title","args":{"title":"a"}})",
    R"({"token":"0123456789abcdef0123456789abcdef","cmd":"plugin:nivora-db|batch","args":{"statements":[{"sql":"x","params":[1,"\ud83d",null]}]}})",
    R"({"token":"0123456789abcdef0123456789abcdef","cmd":"app_quit","args":null})",
};

std::string mutate(std::string text, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 6);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
    switch (rng() % 5) {
      case 0:  // insert a fragment
        text.insert(at, kFragments[rng() % kFragments.size()]);
        break;
      case 1:  // drop a run
        if (at < text.size()) text.erase(at, 1 + rng() % 8);
        break;
      case 2:  // flip a byte
        if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
        break;
      case 3:  // truncate
        text.resize(at);
        break;
      default:  // nest deeply around a point
        text.insert(at, std::string(rng() % 300, rng() % 2 ? '[' : '{'));
        break;
    }
  }
  return text;
}

TEST(IpcFuzz, EveryMessageIsAnsweredWithACallOrAKnownRefusal) {
  const std::set<std::string> refusals = {framework::kIpcMalformed, framework::kIpcNotMainFrame,
                                          framework::kIpcArgsNotObject, framework::kIpcTooLarge,
                                          framework::kIpcTooDeep};
  const framework::IpcLimits limits{4096, 64};
  std::mt19937 rng(20261216);  // fixed: a failure replays
  int calls = 0;
  int refused = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = mutate(kSeeds[rng() % kSeeds.size()], rng);
    SCOPED_TRACE(text);
    const auto call = framework::decode_ipc_message(text, kToken, limits);
    if (call.ok()) {
      ++calls;
      ASSERT_TRUE(call.value().args.is_object());
      // What the host answers with must serialise whatever the call held.
      (void)call.value().args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else {
      ++refused;
      ASSERT_TRUE(refusals.count(call.error())) << call.error();
    }
  }
  // The driver must reach both sides of the edge, or it tests nothing.
  EXPECT_GT(calls, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
