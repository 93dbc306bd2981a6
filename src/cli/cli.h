#pragma once

#include <ostream>
#include <string>
#include <vector>

// The command line: `args` are the words after the program's name. Prints
// the answer on `out` and messages on `err`; returns the exit status: 0 done,
// 1 the calculation refused (the window's message) or a file could not be
// written, 2 a command line that cannot be understood.
int RunCli(std::vector<std::string> args, std::ostream& out, std::ostream& err);
