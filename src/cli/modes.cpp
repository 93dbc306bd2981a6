/*
 * Maps mode words to mode numbers and mode numbers to labels: ReadMode searches a fixed table of
 * numbers, names and aliases, and ModeLabel spells a number out.
 */
#include "cli/modes.h"

#include <string>

#include "cli/arguments.h"

namespace {

struct ModeName {
  std::string_view name;
  int mode;
};

constexpr ModeName kNames[] = {{"1", 1},      {"astable", 1},  {"astable1", 1}, {"2", 2},
                               {"diodes", 2}, {"astable2", 2}, {"3", 3},        {"monostable", 3},
                               {"mono", 3},   {"4", 4},        {"astable3", 4}};

}  // namespace

int ReadMode(std::string_view word) {
  for (const ModeName& m : kNames)
    if (word == m.name) return m.mode;
  // Matching is exact, so 'Mono' is rejected.
  throw UsageError{"unknown mode '" + std::string(word) +
                   "' (1 astable, 2 diodes, 3 monostable, 4 astable3)"};
}

std::string_view ModeLabel(int mode) {
  switch (mode) {
    case 1:
      return "mode 1 (astable)";
    case 2:
      return "mode 2 (diodes)";
    case 3:
      return "mode 3 (monostable)";
    // Any number other than 1, 2 or 3 falls here, so 0 reads as mode 4.
    default:
      return "mode 4 (astable3)";
  }
}
