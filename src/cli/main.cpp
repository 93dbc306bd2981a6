/*
 * Hands the arguments after the program name to RunCli and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  return RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
