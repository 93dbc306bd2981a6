#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

// The command line run in process, as the tests of its commands use it.

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline CliRun Cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunCli(std::move(args), out, err);
  return {status, out.str(), err.str()};
}

// Runs with --json; standard output must be exactly one JSON object.
inline nlohmann::json CliJson(std::vector<std::string> args, int* status = nullptr) {
  args.push_back("--json");
  const CliRun run = Cli(std::move(args));
  if (status) *status = run.status;
  EXPECT_EQ(run.out.back(), '\n');
  return nlohmann::json::parse(run.out);
}

// `args` with `more` after them.
inline std::vector<std::string> With(std::vector<std::string> args,
                                     const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}
