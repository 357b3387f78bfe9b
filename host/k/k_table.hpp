// Pure lookups in the parsed constants table, shared by the two host readers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace k {

/// Parses the table text; a text that does not parse gives JSON null, so every
/// later lookup in it fails like a missing row.
nlohmann::json parse_table(std::string_view text);

/// The number at row `key`, member "value", then each segment of `path`; a
/// missing member anywhere reads as null. Empty when the end is not a number.
std::optional<double> number_at(const nlohmann::json& doc, std::string_view key,
                                std::span<const std::string_view> path = {});

/// "K.key.seg1.seg2 is missing from k.json".
std::string missing_message(std::string_view key, std::span<const std::string_view> path = {});

}  // namespace k
