#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "design/as_built.h"
#include "design/designer.h"
#include "design/e_series.h"
#include "design/tolerance.h"
#include "design/value_syntax.h"

// The design service: one query about standard parts for a 555 circuit in,
// one checked answer out. The designer window and the command line are its
// faces: each fills a DesignQuery from its inputs, asks DesignParts, and
// words the kinds of the answer (problems, advice) in its own language,
// reading every number (a limit, a default, a threshold) from here.
//
//   DesignQuery q;
//   q.mode = 2;
//   q.target = FieldNumber::Typed(1, 1);  // 1 KHz
//   q.duty = FieldNumber::Typed(60);
//   const DesignAnswer a = DesignParts(q);
//   if (!a.problems.empty()) word(a.problems.front());
//   for (const DesignRowFigures& row : a.rows) show(row);

// ---------------------------------------------------------------------------
// Limits and defaults

// An interval of numbers, each end open or closed.
struct Interval {
  double low = 0;
  double high = 0;
  bool lowIncluded = true;
  bool highIncluded = true;
  bool Contains(double x) const {
    return (lowIncluded ? x >= low : x > low) && (highIncluded ? x <= high : x < high);
  }
};

// The duty ratio a mode takes as a target, in percent, and below which it is
// impractical. Mode 3 has none (`accepted` empty).
struct DutyRule {
  std::optional<Interval> accepted;
  // Below this the answer carries DutyImpractical (mode 4 only; 0: never).
  double practicalLow = 0;
};

struct DesignLimits {
  // Rows a query may ask for.
  int rowsLow = 1;
  int rowsHigh = 100;
  // The supply voltage of the circuit as built, volts: SupplyRange() of the
  // model, so the window and the command line accept the same supplies.
  Interval vcc;
  // Part tolerances for the spread, fractions (0.5 = 50 %).
  Interval tolerance{0, 0.5};
  // A batch's temperature range, °C, and the parts' temperature
  // coefficients, ±ppm/°C (short of the 10000 that EvaluateSpread refuses).
  Interval temperature{-55, 150};
  Interval tempco{0, 9999};
  // What a range bound may be: far beyond real 555 parts and well inside
  // the 32-bit range of the formulas. Ohms and farads, as the 32-bit values
  // the field readers give for 1 Ω, 1000 MΩ, 1 pF and 1000 mF.
  Interval ohms{1, 1e9f};
  Interval farads{1e-12f, 1};
  // Advice: a design missing by more than missLimit is no answer to build;
  // resistors outside practicalOhms are impractical; a target above
  // maxFrequency is beyond a 555 (the values of PracticalLimits).
  double missLimit = 0;
  double maxFrequency = 0;
  Interval practicalOhms;
  // Designs whose worse errors lie closer than this (a fraction) rank the
  // one without resistor advice first: the search's kWarnedMargin.
  double tieMargin = 0;
};
const DesignLimits& Limits();

// The duty rule of a mode (1 to 4).
DutyRule DutyRuleOf(int mode);

// What a query holds before anything is set: series E24 for resistors and
// E6 for capacitors, both resistor ranges 10 Ω … 10 MΩ, the capacitor range
// 100 pF … 1 mF, 20 rows, tolerances 1 % and 5 %, Vcc 5 V, an NE555 and
// 1N4148 diodes. The ranges as a field holds them: text and unit index.
struct DefaultField {
  const char* text;
  int unitIndex;
};
struct DesignDefaults {
  Series resistors = Series::E24;
  Series capacitors = Series::E6;
  DefaultField ohmsLow{"10", 0}, ohmsHigh{"10", 2};
  DefaultField faradsLow{"100", 0}, faradsHigh{"1", 3};
  int rows = 20;
  double resistorTolerance = 0.01;
  double capacitorTolerance = 0.05;
  double vcc = 5;
  const char* timer = "NE555";
  const char* diode = "1N4148";
};
const DesignDefaults& Defaults();

// ---------------------------------------------------------------------------
// The query

// A number as a field holds it: what the number syntax reads from the text
// (the main window's reader, in extended precision) and the index of its
// unit selector (Ω KΩ MΩ; pF nF μF mF; Hz KHz MHz sec). The service applies
// the unit and the 32-bit rounding of the main window's field readers.
struct FieldNumber {
  bool empty = true;              // nothing typed
  std::optional<Extended> typed;  // none: the text is no number
  int unitIndex = 0;

  static FieldNumber Typed(Extended number, int unitIndex = 0) {
    return {false, number, unitIndex};
  }
  static FieldNumber NotANumber() { return {false, std::nullopt, 0}; }
};

struct PartRange {
  FieldNumber low;
  FieldNumber high;
};

enum class Ranking { Ideal, AsBuilt };

struct DesignQuery {
  int mode = 1;
  // The frequency row: hertz (Hz KHz MHz), or a period in seconds (unit 3).
  // Mode 3 aims at the pulse width, in seconds.
  FieldNumber target;
  FieldNumber duty;  // percent; empty: any duty ratio
  Series resistors = Series::E24;
  Series capacitors = Series::E6;
  PartRange ra, rb, c;  // empty fields take the defaults; rb unused in mode 3
  int rows = 20;
  // The spread of each row over the part tolerances (fractions); none: no
  // spread.
  std::optional<double> resistorTolerance;
  std::optional<double> capacitorTolerance;
  // The circuit as built: each row gets its figures as built. Ranking
  // AsBuilt needs it.
  std::optional<BuildParts> asBuilt;
  Ranking ranking = Ranking::Ideal;
  // Overrides Limits().maxFrequency for the advice; none: the library's.
  std::optional<double> maxFrequency;
};

// ---------------------------------------------------------------------------
// The answer

// What a problem concerns.
enum class QueryField {
  Mode,
  Target,
  Duty,
  RaLow,
  RaHigh,
  RbLow,
  RbHigh,
  CLow,
  CHigh,
  Rows,
  Vcc,
  ResistorTolerance,
  CapacitorTolerance,
  AsBuiltParts,
  MaxFrequency
};

enum class ProblemKind {
  Empty,              // the field must be filled
  NotANumber,         // the text is no number (or no usable 32-bit value)
  OutOfRange,         // outside `allowed`
  NotInMode,          // mode 3 has no duty ratio; the mode is not 1–4
  RangeInverted,      // the low bound lies above the high one (field: the low one)
  NoSeriesValue,      // no value of the series lies in the range (field: the low one)
  NeedsAsBuilt,       // ranking as built without the parts as built
  NothingOscillates,  // no combination works (as built, when ranked so)
};

struct DesignProblem {
  ProblemKind kind = ProblemKind::Empty;
  QueryField field = QueryField::Target;
  Interval allowed;             // OutOfRange: what the field takes, in its base unit
                                // (hertz, seconds, percent, ohms, farads, volts, rows,
                                // fractions)
  Series series = Series::E24;  // NoSeriesValue
};

enum class RowAdviceKind {
  ResistorTooLow,   // value below limit (part 'a' or 'b')
  ResistorTooHigh,  // value above limit
  Misses,           // the ranked figure misses by value (a fraction) beyond limit
  AsBuiltStops,     // the circuit as built does not work: status
};

struct RowAdvice {
  RowAdviceKind kind = RowAdviceKind::Misses;
  char part = 0;                                     // 'a' or 'b' for the resistor advice
  double value = 0;                                  // ohms, or the worse error as a fraction
  double limit = 0;                                  // the library's limit it crosses
  bool asBuilt = false;                              // Misses: the figures as built missed
  AsBuiltStatus status = AsBuiltStatus::Oscillates;  // AsBuiltStops
};

enum class TargetAdviceKind {
  FrequencyTooHigh,  // value: the target frequency (mode 3: 1/period), limit: max
  DutyImpractical,   // value: the duty target, limit: DutyRule::practicalLow
  BestMisses,        // value: the best row's worse error, limit: missLimit; see reason
  // The supply as built lies outside the timer's datasheet range (`supply`;
  // value: the supply, reach: the datasheet's range, volts): the figures as
  // built are extrapolated, not refused.
  SupplyOutsideDatasheet,
  // Ranked as built with diodes that store charge, the search weighed the
  // most promising combinations within its budget and could not rule out
  // the rest (value: the combinations weighed with stored charge): a
  // better design may lie outside the list. See AsBuiltDesignSearch.
  RankingNotProven,
};

// Why the best row misses, so the front end can say what to change.
enum class MissReason {
  None,
  DutyOutOfReach,    // the duty target lies outside `reach` (percent): the
                     // ratios Rb/Ra of these ranges do not give it
  TargetOutOfReach,  // the target lies outside `reach` (hertz, or seconds in
                     // mode 3): widen the ranges
  StepsTooCoarse,    // within reach, but the series' steps (or narrow ranges)
                     // leave no combination near it: a finer series
  RankAsBuilt,       // ranked by the ideal figures, the best meets the target
                     // ideally but misses as built: rank as built
};

struct TargetAdvice {
  TargetAdviceKind kind = TargetAdviceKind::BestMisses;
  double value = 0;
  double limit = 0;
  MissReason reason = MissReason::None;
  Interval reach;        // DutyOutOfReach, TargetOutOfReach; SupplyOutsideDatasheet
  SupplyWarning supply;  // SupplyOutsideDatasheet
};

// The figures of one combination for one circuit (ideal or as built).
struct RowFigures {
  bool works = false;  // ideal: always for a listed row; as built: status
  AsBuiltStatus status = AsBuiltStatus::Oscillates;
  double timing = 0;  // hertz, or the pulse width in seconds in mode 3
  double duty = 0;    // percent; 0 in mode 3
  double high = 0;    // seconds: the high and low phases (mode 3: the pulse, 0)
  double low = 0;
  double timingError = 0;  // (achieved − target) / target
  double dutyError = 0;    // the same; 0 without a duty target
  double worst = 0;        // the larger magnitude of the two
};

struct DesignRowFigures {
  int rank = 0;            // 1 for the best
  StandardPart ra, rb, c;  // as the main window's fields would hold them; rb empty in mode 3
  RowFigures ideal;        // the main window's own figures
  std::optional<RowFigures> asBuilt;  // when the query has parts as built
  std::vector<RowAdvice> advice;
  std::optional<ToleranceSpread> spread;  // when the query has tolerances
};

struct DesignAnswer {
  // The query as read (valid when problems is empty).
  int mode = 1;
  double targetTiming = 0;  // hertz, or seconds in mode 3
  std::optional<double> targetDuty;
  Ranking ranking = Ranking::Ideal;
  // The searched standard values (all Ra, Rb, C of the ranges).
  std::vector<StandardPart> raParts, rbParts, cParts;

  std::vector<DesignProblem> problems;  // empty: the query was answered
  std::vector<DesignRowFigures> rows;   // best first
  std::vector<TargetAdvice> advice;     // on the target and the best row

  bool Ok() const { return problems.empty(); }
};

DesignAnswer DesignParts(const DesignQuery& query);

// ---------------------------------------------------------------------------
// Reading and shared rules the front ends need beside the service

// A field as the main window's reader gives it: the typed number under its
// unit (`exponent`: its power of ten), to 32 bits; none when it is empty, no
// number, zero or beyond the 32-bit range.
std::optional<float> ReadField(const FieldNumber& field, int exponent);

// The target as the designer aims at it: hertz from the frequency row, or in
// mode 3 the period in seconds (a period typed in "sec" as typed, otherwise
// 1/frequency). None when the field gives no usable value.
std::optional<double> ReadTarget(int mode, const FieldNumber& field);

// The duty ratio of a field as the mode's rule takes it, in percent (on its
// 32-bit value, as the duty field judges it); none when empty, no number,
// outside DutyRuleOf(mode) or too small for its fraction to be held.
std::optional<double> ReadDutyTarget(int mode, const FieldNumber& field);

// A field's text as a front end with a unit selector reads it. A plain number
// (the main window's number syntax) counts in the selector's unit, as the
// main window's field reads it; any other text is an engineer's spelling,
// read by ReadEntry with the command line's rules, whose suffix names the
// unit and wins over the selector ("4k7" is 4.7 KΩ whatever the selector
// says, "1k" 1 KHz, "60%" 60). Blanks at the end are ignored.
struct FieldText {
  FieldNumber number;    // NotANumber when the spelling gives no value
  bool spelled = false;  // an engineer's spelling: a suffix chose number.unitIndex
                         // (the duty ratio: the selector's, "%" dropped)
  std::string plain;     // the number alone, as the field would hold it ("4.7")
  EntryReading refusal;  // why there is no value (refusal.ok false)
};
FieldText ReadFieldText(Quantity quantity, std::string_view text, int selectorIndex);

// The figures of given parts (ohms, farads; rb unused in mode 3) against a
// target: the ideal circuit's (the main window's formulas), or as built.
RowFigures IdealRowFigures(int mode, const DesignTarget& target, float ra, float rb, float c);
RowFigures AsBuiltRowFigures(int mode, const DesignTarget& target, float ra, float rb, float c,
                             const BuildParts& parts);

// The parts as built of Defaults(): Vcc, timer and diodes.
BuildParts DefaultBuildParts();
