// Reads numbers nested inside window-size constants.
#pragma once

#include <initializer_list>
#include <string_view>

namespace windows::kv {

/// The number at `path` inside row `key`'s value, e.g. at("timerWin",
/// {"heights", "running"}). Throws k::FatalError "K.key.path is missing from
/// k.json" when there is no number there. Thread-safe; parses once.
double at(std::string_view key, std::initializer_list<std::string_view> path);

}  // namespace windows::kv
