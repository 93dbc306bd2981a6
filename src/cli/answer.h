#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/timing.h"
#include "cli/arguments.h"
#include "commands/command_form.h"
#include "design/as_built.h"
#include "design/circuit.h"
#include "design/design_service.h"
#include "design/e_series.h"
#include "design/spread.h"
#include "design/tolerance.h"

// What one run of the command line answers, before it is printed: one record
// of plain figures, filled by the runner of a command or of 'design' and read
// by the text printer and by the JSON printer alike. A part that was not
// asked for stays empty and is printed by neither.

// A field the command wrote: its text and unit as the window shows them, and
// the value they stand for in ohms, farads, hertz, seconds or percent.
struct WrittenField {
  Field field = Field::Ra;
  std::string text;
  int unitIndex = -1;  // -1 for the duty field, which has no unit selector
  double value = 0;
};

// The resistor ratios for a duty ratio: the window's message, and the ratios
// it shows as worked out from the duty ratio it read.
struct RatioReport {
  std::string message;
  RatioPair ratio;
};

// The figures of a circuit as built beside the ideal ones.
struct AsBuiltReport {
  BuildParts parts;
  AsBuiltFigures real;
  AsBuiltFigures ideal;
};

// A standard value beside a computed part, and the figures of the circuit
// built with it (none when it does not run).
struct NearestPick {
  StandardPart part;
  const char* side = "";  // "below", "equal" or "above"
  std::optional<Figures> figures;
};
struct NearestGroup {
  Field field = Field::Ra;
  std::vector<NearestPick> picks;
};
struct NearestReport {
  Series series = Series::E24;
  std::vector<NearestGroup> groups;
};

// Part tolerances as fractions.
struct Tolerances {
  double resistor = 0;
  double capacitor = 0;
};

// The spread of a circuit's figures over its part tolerances, against its
// nominal frequency (mode 3: period).
struct SpreadReport {
  Tolerances tolerances;
  ToleranceSpread spread;
  double nominal = 0;
};

// How far a batch built to the circuit strays: what was asked (tolerances,
// ranges, samples, seed) and the library's answer.
struct BatchSpreadReport {
  SpreadRequest request;
  SpreadResult result;
};

// A design answer: the target, the searched ranges and the rows as the
// design service gives them, with the parts as built they were ranked by.
struct DesignReport {
  DesignAnswer answer;
  Series resistors = Series::E24;
  Series capacitors = Series::E6;
  std::optional<BuildParts> asBuilt;
};

struct Warning {
  std::string kind;  // "poor_match", "supply_range", …
  std::string message;
  std::optional<SupplyWarning> supply = {};  // "supply_range": the supply and the datasheet's range
};

struct Failure {
  int status = 1;  // 1 refused or failed, 2 not understood
  std::string message;
  enum class Said { Plain, Window, Usage, UsageWithSynopsis } said = Said::Plain;
};

struct Answer {
  std::optional<std::string> help;
  std::optional<std::string> version;
  int mode = 0;         // 0: no mode was read
  std::string command;  // empty for 'design'
  std::optional<std::vector<WrittenField>> results;
  std::optional<RatioReport> ratio;
  std::optional<Waveform> timing;  // of an astable circuit: its high and low time
  std::optional<AsBuiltReport> asBuilt;
  std::optional<NearestReport> nearest;
  std::optional<DesignReport> design;
  std::vector<Warning> warnings;
  int pick = 0;  // 'design': the row that the spread and the diagram describe
  std::optional<SpreadReport> tolerance;
  std::optional<BatchSpreadReport> spread;
  std::optional<std::string> svg;  // the file written
  std::optional<Failure> failure;

  int Status() const { return failure ? failure->status : 0; }
};

// `quomira-cli MODE COMMAND [fields]`: fills the window's fields from the
// options, runs the very command the window's button runs, and answers what
// the window would write, with the circuit's times and, on request, its
// nearest standard parts, tolerance spread and timing diagram. A failure of
// status 1 when the command refuses (its message) or a file cannot be
// written; throws UsageError for a command line it cannot run.
Answer RunCommand(const Arguments& arguments);

// `quomira-cli design MODE --freq F [--duty D] …`: the design service's
// standard parts nearest a frequency (period) and duty ratio, with its advice
// as warnings. A failure of status 1 when no combination works or a file
// cannot be written; throws UsageError for a query the service refuses.
Answer RunDesign(const Arguments& arguments);

// The answer on standard output, without and with --json, and the messages
// for standard error (warnings, then the failure).
std::string TextOf(const Answer& answer);
std::string JsonOf(const Answer& answer);
std::string MessagesOf(const Answer& answer);
