#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/answer.h"
#include "cli/arguments.h"
#include "commands/command_form.h"
#include "design/design_service.h"
#include "design/spread.h"
#include "design/units.h"
#include "design/value_syntax.h"

// The one table of the command line's commands and options: the help text,
// the options each command allows, the fields each command reads, and the
// defaults and ranges the readers apply are all taken from it.

// Where an option may be given: with the six commands, with 'design', or both.
enum Scope : unsigned { kCommands = 1u << 0, kDesign = 1u << 1, kBoth = kCommands | kDesign };

struct OptionRow {
  std::string_view name;   // without the leading "--"
  std::string_view value;  // what the help shows for its value: "R", "F", "FILE"
  unsigned scope;
  std::string help;                                            // one paragraph; the help wraps it
  std::optional<Interval> range = {};                          // the values taken, in base units
  std::variant<std::monostate, double, Series> fallback = {};  // the default
  std::string_view unit = {};             // of a plain number ("V"), for the help and messages
  std::optional<QueryField> query = {};   // what the design service calls it
  std::optional<Quantity> quantity = {};  // written in the value grammar
  std::optional<Field> field = {};        // fills this field of the window (--ra … --duty)
  std::string_view label = {};            // a field's name in the answer: "Ra", "f", "T"
  bool flag = false;                      // takes no value (--spread)
  bool batch = false;                     // one of the batch spread's options
};

struct CommandRow {
  std::string_view name;
  void (*run)(CommandForm&);  // the button's command
  std::string_view solves;    // for the help
  int button;                 // 1 … 6: which modes offer it (ModeOffers)
  std::vector<Field> reads;   // in the command's own order; no Rb in mode 3
};

std::span<const OptionRow> Options();
std::span<const CommandRow> Commands();

// The row of a command or an option by its name, or nullptr.
const CommandRow* FindCommand(std::string_view name);
const OptionRow* FindOption(std::string_view name);

// "--ra", "--freq (or --period)" …
std::string OptionFor(Field field);

// The option that fills a field under a unit (the frequency row holds a
// period under "sec"), and the name of that unit: "KΩ", "sec", "%".
const OptionRow& FieldOption(Field field, int unitIndex);
std::string UnitOf(Field field, int unitIndex);

// The whole --help text and the short usage lines.
std::string HelpText();
std::string_view UsageText();

// Readers of the option values; each throws UsageError naming the option.

// A mode from its number or name: 1 astable (astable1), 2 diodes (astable2),
// 3 monostable (mono), 4 astable3.
int ReadMode(std::string_view word);

// A value in the grammar of the option's quantity, as a field holds it.
std::optional<FieldEntry> EntryOf(const Arguments& arguments, const OptionRow& option);

// The same as the design service takes it; empty when the option is absent.
FieldNumber NumberOf(const Arguments& arguments, std::string_view name);

Series SeriesOf(const Arguments& arguments, std::string_view name);

// A whole number from 1 to `high` (the table's range when 0).
int CountOf(const Arguments& arguments, std::string_view name, int high = 0);

std::optional<Tolerances> TolerancesOf(const Arguments& arguments);

// --vcc, --timer and --diode; none when none is given (the ideal circuit).
// Vcc defaults to 5 V, the timer and the diodes to ideal ones; --diode only
// in mode 2, the one circuit with diodes.
std::optional<BuildParts> BuildPartsOf(const Arguments& arguments, int mode);

// The batch spread asked for by --spread and its options (--tolerance, the
// supply and temperature ranges, the parts' coefficients, the samples, the
// seed, the distribution, the timer's figures), with the circuit's parts
// left for the runner to fill in; none without --spread. The parts as built
// are those of --vcc and --timer (the ideal timer by default); without
// --vcc the nominal supply is the middle of --vcc-range.
std::optional<SpreadRequest> SpreadRequestOf(const Arguments& arguments, int mode);

// Values of an option from `range.low` to `range.high` as the help and its
// messages write them: "10 Ω … 10 MΩ", "1 V … 30 V", "1 … 100".
std::string OptionRangeText(std::string_view name, const Interval& range);
