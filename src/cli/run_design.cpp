#include "cli/answer.h"

#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/report.h"
#include "design/design_service.h"
#include "design/figure_text.h"

namespace {

// The option a field of a design query comes from; among two (--freq and
// --period), the one given.
const OptionRow& QueryOption(QueryField field, const Arguments& arguments) {
  if (field == QueryField::CapacitorTolerance) field = QueryField::ResistorTolerance;
  const OptionRow* found = &Options().front();
  for (const OptionRow& o : Options())
    if (o.query == field && (found->query != field || arguments.Has(o.name))) found = &o;
  return *found;
}

std::string PartOf(QueryField field) {
  return field == QueryField::RaLow ? "Ra" : field == QueryField::RbLow ? "Rb" : "C";
}

// A problem of the query in the command line's words.
std::string Worded(const DesignProblem& p, int mode, const Arguments& arguments) {
  const std::string_view name = QueryOption(p.field, arguments).name;
  const std::string option = "--" + std::string(name);
  const std::string given = Quoted(arguments.Value(name).value_or(""));
  switch (p.kind) {
    case ProblemKind::Empty:
      return std::string("'design' needs ") + (mode == 3 ? "--period" : "--freq");
    case ProblemKind::NotANumber:
      return option + ": " + given + " is not a number";
    case ProblemKind::NotInMode:
      return option + ": " + ModeLabel(mode) + " has no duty ratio";
    case ProblemKind::RangeInverted:
      return PartOf(p.field) + ": the lower bound lies above the upper";
    case ProblemKind::NoSeriesValue:
      return PartOf(p.field) + ": no " + std::string(SeriesName(p.series)) +
             " value lies in the range";
    case ProblemKind::NeedsAsBuilt:
      return "ranking as built needs --vcc, --timer or --diode";
    case ProblemKind::NothingOscillates:
      return "no combination of these parts oscillates in " + ModeLabel(mode);
    case ProblemKind::OutOfRange:
      break;
  }
  const Interval& a = p.allowed;
  switch (p.field) {
    case QueryField::Target:
      return option + ": the target must be a positive number";
    case QueryField::MaxFrequency:
      return option + ": the limit must be a positive frequency";
    case QueryField::Duty:
      return option + ": " + ModeLabel(mode) + " reaches duty ratios " +
             (a.lowIncluded ? "from " : "above ") + NumberText(a.low) + " % and " +
             (a.highIncluded ? "up to " : "below ") + NumberText(a.high) + " % only";
    default: {
      const double scale = name == "tolerance" ? 100 : 1;
      return option + ": " + given + " lies outside " +
             OptionRangeText(name, {a.low * scale, a.high * scale});
    }
  }
}

// The advice on the target and on the best design, in the command line's
// words, with the library's limits.
std::vector<Warning> Warnings(const DesignAnswer& a) {
  std::vector<Warning> warnings;
  for (const TargetAdvice& t : a.advice) {
    switch (t.kind) {
      case TargetAdviceKind::FrequencyTooHigh:
        warnings.push_back({"frequency_too_high",
                            std::string(a.mode == 3 ? "a pulse this short" : "this frequency") +
                                " lies above " + ShownText(ResultKind::Frequency, t.limit) +
                                ", beyond what a 555 timer does (set the limit with --max-freq)"});
        break;
      case TargetAdviceKind::SupplyOutsideDatasheet:
        warnings.push_back(SupplyWarningOf(t.supply));
        break;
      case TargetAdviceKind::RankingNotProven:
        warnings.push_back(
            {"ranking_not_proven",
             "ranked as built with the diodes' stored charge, the search weighed the " +
                 NumberText(t.value) +
                 " most promising combinations and stopped there: a better one may lie outside "
                 "the list"});
        break;
      case TargetAdviceKind::DutyImpractical:
        warnings.push_back(
            {"duty_impractical", "a duty ratio below " + NumberText(t.limit) + " % in " +
                                     ModeLabel(a.mode) +
                                     " needs 2·Rb so close to Ra that the resistors' tolerance "
                                     "decides whether the circuit as built oscillates"});
        break;
      case TargetAdviceKind::BestMisses: {
        std::string why = "no combination of these parts comes close";
        if (t.reason == MissReason::DutyOutOfReach)
          why = "these resistor ranges give duty ratios from " +
                ShownText(ResultKind::Plain, t.reach.low) + " to " +
                ShownText(ResultKind::Plain, t.reach.high) + " only";
        else if (t.reason == MissReason::TargetOutOfReach)
          why = "these ranges reach " + TimingText(a.mode, t.reach.low) + " … " +
                TimingText(a.mode, t.reach.high) + " only";
        else if (t.reason == MissReason::RankAsBuilt)
          why = "it meets the target in the ideal circuit but not as built";
        warnings.push_back({"poor_match", "the best design misses the target by " +
                                              ErrorText(t.value).substr(1) + ": " + why});
        break;
      }
    }
  }
  for (const RowAdvice& r : a.rows.front().advice) {
    const std::string part = r.part == 'a' ? "Ra = " : "Rb = ";
    if (r.kind == RowAdviceKind::ResistorTooLow || r.kind == RowAdviceKind::ResistorTooHigh) {
      const bool low = r.kind == RowAdviceKind::ResistorTooLow;
      warnings.push_back({low ? "resistor_too_low" : "resistor_too_high",
                          part + ShownText(ResultKind::Resistance, r.value) +
                              " of the best design lies " + (low ? "below" : "above") + " about " +
                              ShownText(ResultKind::Resistance, r.limit) +
                              ", impractical for a 555 timer"});
    } else if (r.kind == RowAdviceKind::AsBuiltStops) {
      warnings.push_back({"as_built_stops", "the best design does not run as built: " +
                                                StatusText(r.status, a.mode)});
    }  // a miss of the best design is said above, with its reason
  }
  return warnings;
}

}  // namespace

Answer RunDesign(const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.Positional();
  if (words.size() < 2) throw UsageError{"give the mode to design for, e.g. 'design 1 --freq 1k'"};
  if (words.size() > 2) throw UsageError{"unexpected word '" + words[2] + "'"};
  DesignQuery query;
  const int mode = query.mode = ReadMode(words[1]);
  arguments.AllowOnly(kDesign, "'design'");
  if (arguments.Has("freq") && arguments.Has("period"))
    throw UsageError{"give --freq or --period, not both"};
  if (mode == 3 && (arguments.Has("rb-min") || arguments.Has("rb-max")))
    throw UsageError{ModeLabel(mode) + " has no Rb"};
  query.target = NumberOf(arguments, arguments.Has("period") ? "period" : "freq");
  query.duty = NumberOf(arguments, "duty");
  query.resistors = SeriesOf(arguments, "series");
  query.capacitors = SeriesOf(arguments, "caps");
  query.ra = {NumberOf(arguments, "ra-min"), NumberOf(arguments, "ra-max")};
  query.rb = {NumberOf(arguments, "rb-min"), NumberOf(arguments, "rb-max")};
  query.c = {NumberOf(arguments, "c-min"), NumberOf(arguments, "c-max")};
  query.rows = CountOf(arguments, "top");
  const int pick = CountOf(arguments, "pick", query.rows);
  if (const FieldNumber limit = NumberOf(arguments, "max-freq"); !limit.empty)
    query.maxFrequency = ReadTarget(1, limit).value_or(0);
  const std::optional<Tolerances> tolerances = TolerancesOf(arguments);
  if (tolerances) {
    query.resistorTolerance = tolerances->resistor;
    query.capacitorTolerance = tolerances->capacitor;
  }
  query.asBuilt = BuildPartsOf(arguments, mode);
  const std::optional<SpreadRequest> spread = SpreadRequestOf(arguments, mode);
  if (query.asBuilt) query.ranking = Ranking::AsBuilt;

  Answer answer;
  answer.mode = mode;
  answer.design =
      DesignReport{DesignParts(query), query.resistors, query.capacitors, query.asBuilt};
  const DesignAnswer& result = answer.design->answer;
  for (const DesignProblem& problem : result.problems) {
    if (problem.kind != ProblemKind::NothingOscillates)
      throw UsageError{Worded(problem, mode, arguments)};
    answer.failure = Failure{1, Worded(problem, mode, arguments)};
    return answer;
  }
  if (pick > static_cast<int>(result.rows.size()))
    throw UsageError{"--pick: only " + std::to_string(result.rows.size()) + " results"};
  answer.warnings = Warnings(result);

  // The chosen design: its spread over the tolerances and its diagram.
  answer.pick = pick;
  const DesignRowFigures& chosen = result.rows[static_cast<size_t>(pick - 1)];
  if (tolerances && chosen.spread && !spread)
    answer.tolerance = SpreadReport{*tolerances, *chosen.spread, chosen.ideal.timing};
  const CircuitParts k{
      chosen.ra.value,           chosen.rb.value,           chosen.c.value,
      PartText(chosen.ra, true), PartText(chosen.rb, true), PartText(chosen.c, false)};
  AddSpreadAndDiagram(answer, k, spread, arguments.Value("svg"), query.asBuilt);
  return answer;
}
