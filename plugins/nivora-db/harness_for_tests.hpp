// Runs the nivora-db harness on a list of request lines and parses its answers; test
// binaries only.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db::testing {

/// The harness over `tmp`/data, fed `lines`, with `extra_args` after the data root.
inline std::vector<nlohmann::json> run_harness(const TempDir& tmp,
                                               const std::vector<std::string>& lines,
                                               const std::string& extra_args = "") {
  {
    std::ofstream in(tmp / "in.jsonl");
    for (const std::string& line : lines) in << line << '\n';
  }
  const std::string command = std::string(NIVORA_DB_HARNESS) + " --data-root '" +
                              (tmp / "data").native() + "' " + extra_args + " < '" +
                              (tmp / "in.jsonl").native() + "' > '" + (tmp / "out.jsonl").native() +
                              "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<nlohmann::json> answers;
  std::ifstream out(tmp / "out.jsonl");
  for (std::string line; std::getline(out, line);) answers.push_back(nlohmann::json::parse(line));
  return answers;
}

}  // namespace nivora_db::testing
