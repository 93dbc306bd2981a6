#pragma once

#include <ostream>

#include "cli/arguments.h"

// `quomira-cli MODE COMMAND [fields]`: fills the window's fields from the
// options, runs the very command the window's button runs, and prints what the
// window would write. 0 on success, 1 when the command refuses (its message
// goes to `err`); throws UsageError for a command line it cannot run.
int RunCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);
