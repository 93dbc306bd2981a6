#include "design/design_service.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <string>

#include "calc/number_syntax.h"
#include "design/advice.h"
#include "design/as_built_search.h"
#include "design/circuit.h"
#include "design/cores.h"
#include "design/units.h"
#include "design/vector_state.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The frequency row's "sec" unit.
constexpr int kSecondsUnit = 3;

DesignLimits MakeLimits() {
  const PracticalLimits practical;
  DesignLimits limits;
  limits.missLimit = practical.missLimit;
  limits.maxFrequency = practical.maxFrequency;
  limits.practicalOhms = {practical.ohmsLow, practical.ohmsHigh};
  limits.tieMargin = kWarnedMargin;
  limits.vcc = {SupplyRange().low, SupplyRange().high};
  return limits;
}

// The power of ten of a unit selector index, or none outside its list.
std::optional<int> ExponentOf(Quantity quantity, int unitIndex) {
  const std::span<const UnitInfo> units = UnitsOf(quantity);
  if (unitIndex < 0 || static_cast<size_t>(unitIndex) >= units.size()) return std::nullopt;
  return units[static_cast<size_t>(unitIndex)].exponent;
}

FieldNumber FromDefault(const DefaultField& field) {
  // The defaults are plain decimals, read as the number syntax reads them:
  // the digits accumulated as value·10 + digit, scaled by 10^−(fraction
  // digits); independent of the C locale.
  Extended value = 0;
  int scale = 0;
  bool point = false;
  for (const char* p = field.text; *p; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    value = value * 10 + (*p - '0');
    scale -= point;
  }
  return FieldNumber::Typed(value * Pow10(scale), field.unitIndex);
}

struct Checker {
  std::vector<DesignProblem>& problems;

  void Add(ProblemKind kind, QueryField field, Interval allowed = {}) {
    DesignProblem p;
    p.kind = kind;
    p.field = field;
    p.allowed = allowed;
    problems.push_back(p);
  }
};

// A range bound in ohms or farads, or none after recording why.
std::optional<float> ReadBound(const FieldNumber& field, const DefaultField& fallback,
                               Quantity quantity, QueryField which, Checker& check) {
  const FieldNumber& used = field.empty ? FromDefault(fallback) : field;
  const std::optional<int> exponent = ExponentOf(quantity, used.unitIndex);
  if (!used.typed || !exponent) {
    check.Add(ProblemKind::NotANumber, which);
    return std::nullopt;
  }
  const Interval& allowed = quantity == Quantity::Resistance ? Limits().ohms : Limits().farads;
  const std::optional<float> value = ReadField(used, *exponent);
  if (!value || !allowed.Contains(*value)) {
    check.Add(ProblemKind::OutOfRange, which, allowed);
    return std::nullopt;
  }
  return value;
}

// The standard parts of one range, or none after recording why.
std::vector<StandardPart> PartsOf(const PartRange& range, bool resistor, Series series,
                                  QueryField low, QueryField high, Checker& check) {
  const DesignDefaults& d = Defaults();
  const Quantity quantity = resistor ? Quantity::Resistance : Quantity::Capacitance;
  const std::optional<float> from =
      ReadBound(range.low, resistor ? d.ohmsLow : d.faradsLow, quantity, low, check);
  const std::optional<float> to =
      ReadBound(range.high, resistor ? d.ohmsHigh : d.faradsHigh, quantity, high, check);
  if (!from || !to) return {};
  if (*from > *to) {
    check.Add(ProblemKind::RangeInverted, low);
    return {};
  }
  std::vector<StandardPart> parts =
      resistor ? StandardResistors(series, *from, *to) : StandardCapacitors(series, *from, *to);
  if (parts.empty()) {
    check.Add(ProblemKind::NoSeriesValue, low);
    check.problems.back().series = series;
  }
  return parts;
}

// The exact ranking by the figures as built. As built, Ra, Rb × 10 and C ÷ 10
// no longer give the same figures (the diode drops, input currents and the
// discharge transistor do not scale), so every combination is a design of
// its own.
std::vector<Candidate> RankAsBuilt(const DesignTarget& target, DesignSpace space, int top,
                                   const BuildParts& parts, AsBuiltSearchReport& report) {
  space.resistorsPerDecade = 0;
  space.capacitorsPerDecade = 0;
  return AsBuiltDesignSearch(target, space, top, parts, &report);
}

RowFigures FiguresOf(const Candidate& judged) {
  RowFigures f;
  f.works = std::isfinite(judged.worst);
  f.timing = judged.timing;
  f.duty = judged.duty;
  f.timingError = judged.timingError;
  f.dutyError = judged.dutyError;
  f.worst = judged.worst;
  return f;
}

// The figures a row is judged by: as built when the parts as built are set.
const RowFigures& Judged(const DesignRowFigures& row) {
  return row.asBuilt && row.asBuilt->works ? *row.asBuilt : row.ideal;
}

// The figures a row is ranked by: as built when the ranking is.
const RowFigures& Ranked(Ranking ranking, const DesignRowFigures& row) {
  return ranking == Ranking::AsBuilt && row.asBuilt ? *row.asBuilt : row.ideal;
}

std::vector<RowAdvice> AdviseRow(int mode, Ranking ranking, const DesignRowFigures& row) {
  const DesignLimits& limits = Limits();
  std::vector<RowAdvice> advice;
  for (const auto& [part, ohms] : {std::pair{'a', row.ra.value}, std::pair{'b', row.rb.value}}) {
    if (mode == 3 && part == 'b') continue;
    RowAdvice a;
    a.part = part;
    a.value = ohms;
    if (ohms < limits.practicalOhms.low) {
      a.kind = RowAdviceKind::ResistorTooLow;
      a.limit = limits.practicalOhms.low;
      advice.push_back(a);
    } else if (ohms > limits.practicalOhms.high) {
      a.kind = RowAdviceKind::ResistorTooHigh;
      a.limit = limits.practicalOhms.high;
      advice.push_back(a);
    }
  }
  auto misses = [&](const RowFigures& f, bool asBuilt) {
    if (!(f.worst > limits.missLimit)) return;
    RowAdvice a;
    a.kind = RowAdviceKind::Misses;
    a.value = f.worst;
    a.limit = limits.missLimit;
    a.asBuilt = asBuilt;
    advice.push_back(a);
  };
  // Ranked by the ideal circuit, its figures are the ones the table ranks
  // and the main window shows: a miss there is said even where the circuit
  // as built happens to come closer.
  if (ranking == Ranking::Ideal || !row.asBuilt) misses(row.ideal, false);
  if (row.asBuilt && !row.asBuilt->works) {
    RowAdvice a;
    a.kind = RowAdviceKind::AsBuiltStops;
    a.asBuilt = true;
    a.status = row.asBuilt->status;
    advice.push_back(a);
  } else if (row.asBuilt && !(advice.size() > 0 && advice.back().kind == RowAdviceKind::Misses &&
                              std::fabs(row.asBuilt->worst - row.ideal.worst) <= 1e-9)) {
    // The ideal timer and diodes build the ideal circuit: one miss to say.
    misses(*row.asBuilt, true);
  }
  return advice;
}

// The lowest and highest ideal duty ratio the pairs of Ra and Rb reach.
Interval DutyReach(int mode, const std::vector<StandardPart>& ra,
                   const std::vector<StandardPart>& rb) {
  Interval reach{kInfinity, -kInfinity};
  for (const StandardPart& a : ra)
    for (const StandardPart& b : rb)
      if (const std::optional<Waveform> w = CircuitWaveform(mode, a.value, b.value, 1)) {
        reach.low = std::min(reach.low, w->DutyPercent());
        reach.high = std::max(reach.high, w->DutyPercent());
      }
  return reach;
}

// The lowest and highest ideal timing (hertz, or seconds in mode 3) the
// ranges reach: the period is C times a function of the resistors.
Interval TimingReach(int mode, const std::vector<StandardPart>& ra,
                     const std::vector<StandardPart>& rb, const std::vector<StandardPart>& c) {
  double shortest = kInfinity, longest = 0;
  const std::vector<StandardPart> none{StandardPart{}};
  for (const StandardPart& a : ra)
    for (const StandardPart& b : mode == 3 ? none : rb)
      if (const std::optional<Waveform> w = CircuitWaveform(mode, a.value, b.value, 1)) {
        shortest = std::min(shortest, w->Period());
        longest = std::max(longest, w->Period());
      }
  if (!(longest > 0)) return {0, 0};
  // Mode 4 runs ever slower as 2·Rb nears Ra: its lowest frequency is where
  // the lists happen to stop, still a reach the ranges give.
  shortest *= c.front().value;
  longest *= c.back().value;
  if (mode == 3) return {shortest, longest};
  return {1 / longest, 1 / shortest};
}

TargetAdvice MissAdvice(const DesignAnswer& answer, const DesignRowFigures& row) {
  const int mode = answer.mode;
  const RowFigures& judged = Judged(row);
  TargetAdvice a;
  a.kind = TargetAdviceKind::BestMisses;
  a.value = judged.worst;
  a.limit = Limits().missLimit;
  a.reason = MissReason::StepsTooCoarse;
  if (answer.ranking == Ranking::Ideal && &judged != &row.ideal && row.ideal.worst <= a.limit) {
    a.reason = MissReason::RankAsBuilt;
    return a;
  }
  // Otherwise the ranked figures miss too: why they do is why no row of
  // this ranking comes closer.
  const RowFigures& best = Ranked(answer.ranking, row);
  a.value = std::max(a.value, best.worst);
  if (answer.targetDuty && std::fabs(best.dutyError) >= std::fabs(best.timingError)) {
    const Interval reach = DutyReach(mode, answer.raParts, answer.rbParts);
    if (!reach.Contains(*answer.targetDuty)) {
      a.reason = MissReason::DutyOutOfReach;
      a.reach = reach;
    }
  } else {
    const Interval reach = TimingReach(mode, answer.raParts, answer.rbParts, answer.cParts);
    if (!reach.Contains(answer.targetTiming)) {
      a.reason = MissReason::TargetOutOfReach;
      a.reach = reach;
    }
  }
  return a;
}

}  // namespace

const DesignLimits& Limits() {
  static const DesignLimits limits = MakeLimits();
  return limits;
}

DutyRule DutyRuleOf(int mode) {
  switch (mode) {
    case 1:
      // The high time ln2·(Ra + Rb)·C always exceeds the low ln2·Rb·C.
      return {Interval{50, 100, false, false}, 0};
    case 2:
      return {Interval{0, 100, false, false}, 0};
    case 4:
      // The main window's duty field takes mode 4 from 25 %. Below 30 % the
      // circuit needs 2·Rb within about 1 % of Ra (at 25 %, within 0.3 %):
      // closer than the tolerance of common resistors, so a built circuit
      // may not oscillate at all.
      return {Interval{25, 100, true, false}, 30};
    default:
      return {};
  }
}

const DesignDefaults& Defaults() {
  static const DesignDefaults defaults;
  return defaults;
}

BuildParts DefaultBuildParts() {
  BuildParts parts;
  parts.vcc = Defaults().vcc;
  if (const std::optional<TimerPart> timer = FindTimerPart(Defaults().timer)) parts.timer = *timer;
  for (const DiodePart& diode : DiodeParts())
    if (diode.name == Defaults().diode) parts.diode = diode;
  return parts;
}

std::optional<float> ReadField(const FieldNumber& field, int exponent) {
  if (field.empty || !field.typed) return std::nullopt;
  // Straight from extended to 32 bits, as the field readers do: through
  // double the value would be rounded twice.
  const float typed = static_cast<float>(*field.typed);
  if (typed == 0 || !std::isfinite(typed)) return std::nullopt;
  const float value = static_cast<float>(Extended{typed} * Pow10(exponent));
  // -1 is the main window's marker of an unusable field.
  if (value == 0 || !std::isfinite(value) || value == -1.0f) return std::nullopt;
  return value;
}

std::optional<double> ReadTarget(int mode, const FieldNumber& field) {
  if (field.empty || !field.typed || field.unitIndex < 0 || field.unitIndex > kSecondsUnit)
    return std::nullopt;
  if (field.unitIndex == kSecondsUnit) {
    // A period typed in seconds: the main window stores its reciprocal as
    // the frequency; mode 3 aims at the period itself, as typed.
    const std::optional<float> seconds = ReadField(field, 0);
    if (!seconds || !(*seconds > 0)) return std::nullopt;
    const float hertz = static_cast<float>(1 / Extended{*seconds});
    if (hertz == 0 || !std::isfinite(hertz)) return std::nullopt;
    return mode == 3 ? double{*seconds} : double{hertz};
  }
  const std::optional<float> hertz = ReadField(field, 3 * field.unitIndex);
  if (!hertz || !(*hertz > 0)) return std::nullopt;
  return mode == 3 ? 1 / double{*hertz} : double{*hertz};
}

std::optional<double> ReadDutyTarget(int mode, const FieldNumber& field) {
  const std::optional<Interval> accepted = DutyRuleOf(mode).accepted;
  if (!accepted || field.empty || !field.typed) return std::nullopt;
  const float percent = static_cast<float>(*field.typed);
  // A percentage so small that its fraction is lost to zero is none.
  const bool usable = static_cast<float>(Extended{percent} / 100) != 0;
  if (!accepted->Contains(percent) || !usable) return std::nullopt;
  return percent;
}

FieldText ReadFieldText(Quantity quantity, std::string_view text, int selectorIndex) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  FieldText read;
  if (text.empty()) return read;
  if (const ParsedNumber plain = ParseNumber(text); plain.isNumber) {
    read.number = FieldNumber::Typed(plain.value, selectorIndex);
    read.plain = std::string(text);
    return read;
  }
  const EntryReading entry = ReadEntry(quantity, text);
  if (!entry.ok) {
    read.number = FieldNumber::NotANumber();
    read.refusal = entry;
    return read;
  }
  // The grammar hands on the number as the window's syntax writes it.
  read.number =
      FieldNumber::Typed(ParseNumber(entry.entry.text).value,
                         entry.entry.unitIndex < 0 ? selectorIndex : entry.entry.unitIndex);
  read.spelled = true;
  read.plain = entry.entry.text;
  return read;
}

RowFigures IdealRowFigures(int mode, const DesignTarget& target, float ra, float rb, float c) {
  RowFigures f = FiguresOf(Evaluate(target, ra, rb, c));
  if (const std::optional<Waveform> w = CircuitWaveform(mode, ra, rb, c)) {
    f.high = w->high;
    f.low = w->low;
  } else {
    f.works = false;
  }
  return f;
}

namespace {

RowFigures RowFiguresOf(int mode, const DesignTarget& target, const AsBuiltFigures& built) {
  RowFigures f;
  f.status = built.status;
  if (!built.Works()) return f;
  f = FiguresOf(
      Judge(target, Figures{static_cast<float>(mode == 3 ? built.period : built.frequency),
                            mode == 3 ? 0 : built.duty}));
  f.status = built.status;
  f.high = built.high;
  f.low = built.low;
  return f;
}

// The figures as built of every row: those the search weighed with the
// diodes' stored charge are known, the others are worked out on the cores
// at once (each a transient of milliseconds where the charge counts).
void AddAsBuiltFigures(DesignAnswer& answer, const DesignTarget& target, const BuildParts& parts,
                       const std::map<std::array<float, 3>, AsBuiltFigures>& weighed) {
  const int mode = answer.mode;
  std::vector<DesignRowFigures>& rows = answer.rows;
  std::vector<AsBuiltFigures> built(rows.size());
  std::vector<size_t> unknown;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::array<float, 3> key{rows[i].ra.value, mode == 3 ? 0 : rows[i].rb.value,
                                   rows[i].c.value};
    if (const auto known = weighed.find(key); known != weighed.end())
      built[i] = known->second;
    else
      unknown.push_back(i);
  }
  RunShares(CoresFor(unknown.size()), [&](size_t first, size_t step) {
    for (size_t j = first; j < unknown.size(); j += step) {
      const DesignRowFigures& row = rows[unknown[j]];
      built[unknown[j]] =
          EvaluateAsBuilt({mode, row.ra.value, mode == 3 ? 0 : row.rb.value, row.c.value}, parts);
    }
  });
  for (size_t i = 0; i < rows.size(); ++i) rows[i].asBuilt = RowFiguresOf(mode, target, built[i]);
}

}  // namespace

RowFigures AsBuiltRowFigures(int mode, const DesignTarget& target, float ra, float rb, float c,
                             const BuildParts& parts) {
  return RowFiguresOf(mode, target, EvaluateAsBuilt({mode, ra, mode == 3 ? 0 : rb, c}, parts));
}

DesignAnswer DesignParts(const DesignQuery& query) {
  ClearUpperVectorState();
  DesignAnswer answer;
  Checker check{answer.problems};
  const int mode = query.mode;
  answer.mode = mode;
  answer.ranking = query.ranking;
  if (mode < 1 || mode > 4) {
    check.Add(ProblemKind::NotInMode, QueryField::Mode, {1, 4});
    return answer;
  }

  // The target.
  if (query.target.empty) {
    check.Add(ProblemKind::Empty, QueryField::Target);
  } else if (!query.target.typed) {
    check.Add(ProblemKind::NotANumber, QueryField::Target);
  } else if (const std::optional<double> timing = ReadTarget(mode, query.target)) {
    answer.targetTiming = *timing;
  } else {
    check.Add(ProblemKind::OutOfRange, QueryField::Target, {0, kInfinity, false, false});
  }

  // The duty ratio, judged on its 32-bit value as the duty field is.
  const DutyRule rule = DutyRuleOf(mode);
  if (!query.duty.empty) {
    if (!rule.accepted) {
      check.Add(ProblemKind::NotInMode, QueryField::Duty);
    } else if (!query.duty.typed) {
      check.Add(ProblemKind::NotANumber, QueryField::Duty);
    } else if (const std::optional<double> percent = ReadDutyTarget(mode, query.duty)) {
      answer.targetDuty = percent;
    } else {
      check.Add(ProblemKind::OutOfRange, QueryField::Duty, *rule.accepted);
    }
  }

  const DesignLimits& limits = Limits();
  if (query.rows < limits.rowsLow || query.rows > limits.rowsHigh)
    check.Add(ProblemKind::OutOfRange, QueryField::Rows,
              {double(limits.rowsLow), double(limits.rowsHigh)});

  answer.raParts =
      PartsOf(query.ra, true, query.resistors, QueryField::RaLow, QueryField::RaHigh, check);
  if (mode != 3)
    answer.rbParts =
        PartsOf(query.rb, true, query.resistors, QueryField::RbLow, QueryField::RbHigh, check);
  answer.cParts =
      PartsOf(query.c, false, query.capacitors, QueryField::CLow, QueryField::CHigh, check);

  for (const auto& [tolerance, field] :
       {std::pair{query.resistorTolerance, QueryField::ResistorTolerance},
        std::pair{query.capacitorTolerance, QueryField::CapacitorTolerance}})
    if (tolerance && !limits.tolerance.Contains(*tolerance))
      check.Add(ProblemKind::OutOfRange, field, limits.tolerance);
  if (query.asBuilt && !limits.vcc.Contains(query.asBuilt->vcc))
    check.Add(ProblemKind::OutOfRange, QueryField::Vcc, limits.vcc);
  if (query.ranking == Ranking::AsBuilt && !query.asBuilt)
    check.Add(ProblemKind::NeedsAsBuilt, QueryField::AsBuiltParts);
  if (query.maxFrequency && !(*query.maxFrequency > 0 && std::isfinite(*query.maxFrequency)))
    check.Add(ProblemKind::OutOfRange, QueryField::MaxFrequency, {0, kInfinity, false, false});
  if (!answer.problems.empty()) return answer;

  // The search.
  DesignTarget target;
  target.mode = mode;
  target.timing = answer.targetTiming;
  target.duty = answer.targetDuty;
  const DesignSpace space = MakeDesignSpace(answer.raParts, answer.rbParts, answer.cParts,
                                            query.resistors, query.capacitors);
  AsBuiltSearchReport report;
  const std::vector<Candidate> found =
      query.ranking == Ranking::AsBuilt
          ? RankAsBuilt(target, space, query.rows, *query.asBuilt, report)
          : DesignSearch(target, space, query.rows);
  if (found.empty()) {
    check.Add(ProblemKind::NothingOscillates, QueryField::Target);
    return answer;
  }

  for (const Candidate& x : found) {
    DesignRowFigures row;
    row.rank = static_cast<int>(answer.rows.size()) + 1;
    row.ra = answer.raParts[static_cast<size_t>(x.ra)];
    if (mode != 3) row.rb = answer.rbParts[static_cast<size_t>(x.rb)];
    row.c = answer.cParts[static_cast<size_t>(x.c)];
    row.ideal = IdealRowFigures(mode, target, row.ra.value, row.rb.value, row.c.value);
    if (query.resistorTolerance || query.capacitorTolerance)
      row.spread = SpreadOverTolerances(mode, row.ra.value, row.rb.value, row.c.value,
                                        query.resistorTolerance.value_or(0),
                                        query.capacitorTolerance.value_or(0));
    answer.rows.push_back(std::move(row));
  }
  if (query.asBuilt) AddAsBuiltFigures(answer, target, *query.asBuilt, report.weighed);
  for (DesignRowFigures& row : answer.rows) row.advice = AdviseRow(mode, query.ranking, row);

  // Advice on the target and the best row.
  const double frequency = mode == 3 ? 1 / answer.targetTiming : answer.targetTiming;
  const double maxFrequency = query.maxFrequency.value_or(limits.maxFrequency);
  if (frequency > maxFrequency)
    answer.advice.push_back(
        {TargetAdviceKind::FrequencyTooHigh, frequency, maxFrequency, MissReason::None, {}, {}});
  if (answer.targetDuty && *answer.targetDuty < rule.practicalLow)
    answer.advice.push_back({TargetAdviceKind::DutyImpractical,
                             *answer.targetDuty,
                             rule.practicalLow,
                             MissReason::None,
                             {},
                             {}});
  if (query.asBuilt)
    if (const std::optional<SupplyWarning> w = CheckSupply(*query.asBuilt))
      answer.advice.push_back({TargetAdviceKind::SupplyOutsideDatasheet,
                               w->vcc,
                               0,
                               MissReason::None,
                               {w->min, w->max},
                               *w});
  if (!report.proven)
    answer.advice.push_back({TargetAdviceKind::RankingNotProven,
                             static_cast<double>(report.fullEvaluations),
                             0,
                             MissReason::None,
                             {},
                             {}});
  const DesignRowFigures& best = answer.rows.front();
  const RowFigures& judged = Judged(best);
  if ((judged.works && judged.worst > limits.missLimit) ||
      Ranked(answer.ranking, best).worst > limits.missLimit)
    answer.advice.push_back(MissAdvice(answer, best));
  return answer;
}
