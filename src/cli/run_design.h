#pragma once

#include <ostream>

#include "cli/arguments.h"

// `quomira-cli design MODE --freq F [--duty D] …`: the standard parts that come
// closest to a frequency (period) and duty ratio. 0 on success, 1 when no
// combination works; throws UsageError for a command line it cannot run.
int RunDesign(const Arguments& arguments, std::ostream& out, std::ostream& err);
