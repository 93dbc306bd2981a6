/*
 * Turns an Answer into one JSON object for scripts. JsonOf adds a member for each part of the
 * answer that is set, in a fixed order, and hands each report to a helper that builds a nested
 * JsonObject. Arrays and nested objects are built as text and attached through Raw or Add. Library
 * enums are written through tables of stable key words. Mode 3 writes a period where the other
 * modes write a frequency and a duty, and a bound that means nothing is written as null.
 */
#include <string>
#include <utility>
#include <vector>

#include "cli/answer.h"
#include "cli/command_table.h"
#include "cli/json_object.h"
#include "cli/report.h"
#include "design/figure_text.h"

namespace {

// The names of the library's kinds in JSON: stable words for scripts.
template <typename Kind>
using Keys = std::pair<Kind, const char*>;

// Oscillates is written as works, which matches the boolean works member that sits beside the
// status.
constexpr Keys<AsBuiltStatus> kStatusKeys[] = {{AsBuiltStatus::Oscillates, "works"},
                                               {AsBuiltStatus::ChargeStalls, "charge_stalls"},
                                               {AsBuiltStatus::DischargeStalls, "discharge_stalls"},
                                               {AsBuiltStatus::HoldTooHigh, "hold_too_high"},
                                               {AsBuiltStatus::Impractical, "impractical"},
                                               {AsBuiltStatus::NotConverged, "not_converged"},
                                               {AsBuiltStatus::InvalidParts, "invalid"}};

constexpr Keys<SpreadCause> kCauseKeys[] = {{SpreadCause::Resistors, "resistors"},
                                            {SpreadCause::Capacitor, "capacitor"},
                                            {SpreadCause::TimerChip, "timer_chip"},
                                            {SpreadCause::Supply, "supply"},
                                            {SpreadCause::Temperature, "temperature"}};

constexpr Keys<SpreadNoteKind> kNoteKeys[] = {
    {SpreadNoteKind::TimerErrorTypicalOnly, "timer_error_typical_only"},
    {SpreadNoteKind::TimerErrorMaximumOnly, "timer_error_maximum_only"},
    {SpreadNoteKind::TimerErrorNone, "timer_error_none"},
    {SpreadNoteKind::TimerErrorUser, "timer_error_user"},
    {SpreadNoteKind::TimerDriftTypicalOnly, "timer_drift_typical_only"},
    {SpreadNoteKind::TimerDriftNone, "timer_drift_none"},
    {SpreadNoteKind::TimerDriftUser, "timer_drift_user"},
    {SpreadNoteKind::SupplyThroughModel, "supply_through_model"},
    {SpreadNoteKind::MayStop, "may_stop"},
    {SpreadNoteKind::SamplesFailed, "samples_failed"},
    {SpreadNoteKind::Surrogate, "surrogate"},
    {SpreadNoteKind::BatchCut, "batch_cut"}};

// This is a linear search of the table; a kind that is not in the table is written as null and
// does not fail.
template <typename Kind, size_t N>
std::string KeyOf(const Keys<Kind> (&keys)[N], Kind kind) {
  for (const auto& [k, key] : keys)
    if (k == kind) return JsonString(key);
  return "null";
}

// {"text": …, "unit": …, "value": …}: a figure as a field shows it.
JsonObject Shown(const std::string& text, const std::string& unit, const std::string& value) {
  // value is taken as ready JSON text through Raw, so the caller decides whether it is a double, a
  // float or null.
  return JsonObject().Add("text", text).Add("unit", unit).Raw("value", value);
}

JsonObject MinMax(double min, double max) { return JsonObject().Add("min", min).Add("max", max); }

JsonObject ForParts(double resistors, double capacitor) {
  return JsonObject().Add("resistors", resistors).Add("capacitor", capacitor);
}

JsonObject PartsJson(const BuildParts& parts, int mode) {
  JsonObject json;
  // The diode is written only in mode 2, the same rule BuildPartsText uses for the text report.
  json.Add("vcc", parts.vcc).Add("timer", parts.timer.name);
  if (mode == 2) json.Add("diode", parts.diode.name);
  return json;
}

// A figure as the window shows it, with the number it stands for: the
// frequency and the period as the 32-bit figures they are.
JsonObject ShownJson(ResultKind kind, double value) {
  // When Present fails the text is empty, but the value is still written.
  const Result<Presentation> shown = Present(kind, value);
  const bool plain = kind == ResultKind::Plain;
  // A Plain kind is a percentage, with unit % and the double as it is. Any other kind takes its
  // unit from Field::Freq at the presented index and narrows the value to float, so the number
  // matches the figure shown.
  return Shown(shown.ok() ? shown.value.text : "",
               plain ? "%" : UnitOf(Field::Freq, shown.value.index),
               plain ? JsonNumber(value) : JsonNumber(static_cast<float>(value)));
}

JsonObject PartJson(const StandardPart& part, Field field) {
  return Shown(part.text, UnitOf(field, part.unitIndex), JsonNumber(part.value));
}

JsonObject AsBuiltJson(int mode, const AsBuiltReport& a) {
  const AsBuiltFigures& r = a.real;
  JsonObject json;
  // Parts, status and works come first, so a circuit that does not run still carries them beside
  // its message.
  json.Add("parts", PartsJson(a.parts, mode))
      .Raw("status", KeyOf(kStatusKeys, r.status))
      .Add("works", r.Works());
  if (!r.Works()) return json.Add("message", StatusText(r.status, mode));
  // This writes the same members for the real and the ideal figures: the period alone in mode 3,
  // or else the frequency, duty, both half-periods and the period.
  auto figures = [mode](JsonObject& o, const AsBuiltFigures& f) -> JsonObject& {
    if (mode == 3) return o.Add("period", f.period);
    return o.Add("freq", f.frequency)
        .Add("duty", f.duty)
        .Add("t_high", f.high)
        .Add("t_low", f.low)
        .Add("period", f.period);
  };
  JsonObject ideal;
  // The real figures and the capacitor's voltage swing go at the top level, and the ideal figures
  // nest under ideal.
  return figures(json, r)
      .Add("capacitor_low", r.startVoltage)
      .Add("capacitor_high", r.peakVoltage)
      .Add("ideal", figures(ideal, a.ideal));
}

JsonObject NearestJson(int mode, const NearestReport& n) {
  JsonObject json;
  json.Add("series", SeriesName(n.series));
  for (const NearestGroup& group : n.groups) {
    std::vector<std::string> picks;
    for (const NearestPick& pick : group.picks) {
      // Each pick carries its part as shown, its side and its figures; a pick without figures
      // still gets its timing key, set to null.
      JsonObject entry = Shown(pick.part.text, UnitOf(group.field, pick.part.unitIndex),
                               JsonNumber(static_cast<double>(pick.part.value)));
      entry.Add("side", pick.side);
      if (!pick.figures)
        entry.Raw(mode == 3 ? "period" : "freq", "null");
      else if (mode == 3)
        entry.Add("period", pick.figures->timing);
      else
        entry.Add("freq", pick.figures->timing).Add("duty", pick.figures->duty);
      picks.push_back(entry.Text());
    }
    // Each group is keyed by its field's option name at unit index 0 and holds an array of its
    // picks.
    json.Raw(FieldOption(group.field, 0).name, JsonArray(picks));
  }
  return json;
}

JsonObject SpreadJson(int mode, const SpreadReport& r) {
  const ToleranceSpread& s = r.spread;
  JsonObject json = ForParts(r.tolerances.resistor, r.tolerances.capacitor);
  json.Add("corners", s.corners).Add("failing", s.failing);
  // When every corner fails there are no bounds, so only the counts are written.
  if (s.failing == s.corners) return json;
  // Without a lower bound the minima are null.
  const std::string name = mode == 3 ? "period" : "freq";
  // The member names follow the mode: freq_min and freq_max, or period_min and period_max in mode
  // 3.
  json.Raw(name + "_min", s.MayStop() ? "null" : JsonNumber(s.timingMin))
      .Add(name + "_max", s.timingMax);
  if (mode != 3)
    json.Raw("duty_min", s.MayStop() ? "null" : JsonNumber(s.dutyMin)).Add("duty_max", s.dutyMax);
  return json;
}

// An unset range is written as null, so a script can tell it apart from a range.
std::string RangeJson(const std::optional<SpreadRange>& range) {
  return range ? JsonObject().Add("low", range->low).Add("high", range->high).Text() : "null";
}

// A figure's worst case and batch; a bound that means nothing (a board may
// stop) is null.
JsonObject FigureJson(const FigureSpread& f) {
  std::vector<std::string> counts;
  // Counts go through the int overload of JsonNumber, so a large count may be written in exponent
  // form.
  for (int n : f.histogram.counts) counts.push_back(JsonNumber(n));
  // Only min and max can be null, through openLow and openHigh; the percentiles and the histogram
  // are always written.
  return JsonObject()
      .Add("nominal", f.nominal)
      .Raw("min", f.openLow ? "null" : JsonNumber(f.min))
      .Raw("max", f.openHigh ? "null" : JsonNumber(f.max))
      .Add("p01", f.p01)
      .Add("p50", f.p50)
      .Add("p99", f.p99)
      .Add("histogram", JsonObject()
                            .Add("low", f.histogram.low)
                            .Add("high", f.histogram.high)
                            .Raw("counts", JsonArray(counts)));
}

JsonObject BatchJson(int mode, const BatchSpreadReport& b) {
  const SpreadRequest& q = b.request;
  const SpreadResult& r = b.result;
  const std::string timing = mode == 3 ? "period" : "freq";
  JsonObject json;
  json.Add("samples", r.samples)
      .Add("failing", r.failing)
      .Raw("seed", std::to_string(q.seed))
      .Add("distribution", q.shape == SpreadShape::Normal ? "normal" : "uniform")
      .Add("timer_figures", q.basis == TimerFigureBasis::Typical ? "typical" : "maximum")
      .Add("tolerances", ForParts(q.resistorTolerance, q.capacitorTolerance))
      .Add("parts", PartsJson(q.parts, mode))
      .Raw("supply", RangeJson(q.supply))
      .Raw("temperature", RangeJson(q.temperature))
      .Add("tempco", ForParts(q.resistorTempco, q.capacitorTempco))
      .Add("timer_error", r.timerError)
      .Add("timer_drift", r.timerDrift)
      .Add("may_stop", r.mayStop)
      .Add("surrogate", r.surrogate)
      .Add(timing, FigureJson(r.timing));
  if (mode != 3) json.Add("duty", FigureJson(r.duty));
  std::vector<std::string> budget, notes;
  for (const BudgetLine& line : r.budget) {
    JsonObject entry;
    // Every budget line names its cause and whether it was varied, and its ranges are written
    // either way.
    entry.Raw("cause", KeyOf(kCauseKeys, line.cause))
        .Add("present", line.present)
        .Add(timing, MinMax(line.timingMin, line.timingMax));
    if (mode != 3) entry.Add("duty", MinMax(line.dutyMin, line.dutyMax));
    budget.push_back(entry.Text());
  }
  // A note carries both a stable kind word for scripts and its readable text.
  for (const SpreadNote& note : r.notes)
    notes.push_back(JsonObject()
                        .Raw("kind", KeyOf(kNoteKeys, note.kind))
                        .Add("text", SpreadNoteText(note))
                        .Add("value", note.value)
                        .Text());
  return json.Raw("budget", JsonArray(budget)).Raw("notes", JsonArray(notes));
}

std::string RowJson(int mode, const DesignAnswer& a, const DesignRowFigures& x) {
  // A row is described by its as-built figures when it has them and by its ideal figures
  // otherwise; in the first case the ideal figures are repeated under ideal.
  const RowFigures& f = x.asBuilt ? *x.asBuilt : x.ideal;
  const ResultKind kind = mode == 3 ? ResultKind::Period : ResultKind::Frequency;
  const std::string key = mode == 3 ? "period" : "freq";
  JsonObject r;
  r.Add("rank", x.rank).Add("ra", PartJson(x.ra, Field::Ra));
  if (mode != 3) r.Add("rb", PartJson(x.rb, Field::Rb));
  r.Add("c", PartJson(x.c, Field::C)).Add(key, ShownJson(kind, f.timing));
  // The period is computed here as t_high plus t_low and is not read from the figures.
  if (mode != 3)
    r.Add("duty", ShownJson(ResultKind::Plain, f.duty))
        .Add("t_high", f.high)
        .Add("t_low", f.low)
        .Add("period", f.high + f.low);
  // The errors follow the figures chosen above; duty_error appears only when the design targeted a
  // duty, and worst_error is always written.
  r.Add(key + "_error", f.timingError);
  if (a.targetDuty) r.Add("duty_error", f.dutyError);
  r.Add("worst_error", f.worst);
  if (x.asBuilt) {
    JsonObject ideal;
    // An ideal circuit that does not work gets null members, so the members are not left out.
    ideal.Raw(key, x.ideal.works ? ShownJson(kind, x.ideal.timing).Text() : "null");
    if (mode != 3)
      ideal.Raw("duty", x.ideal.works ? ShownJson(ResultKind::Plain, x.ideal.duty).Text() : "null");
    r.Add("ideal", ideal);
  }
  return r.Text();
}

// {"kind":…,"message":…}, with the supply and the datasheet's range
// ("vcc", "min", "max") for a supply warning.
std::string WarningsJson(const std::vector<Warning>& warnings) {
  std::vector<std::string> list;
  for (const Warning& w : warnings) {
    JsonObject entry;
    // Supply figures are added before the message, so a supply warning reads vcc, min, max and
    // then message.
    entry.Add("kind", w.kind);
    if (w.supply)
      entry.Add("vcc", w.supply->vcc).Add("min", w.supply->min).Add("max", w.supply->max);
    list.push_back(entry.Add("message", w.message).Text());
  }
  return JsonArray(list);
}

void AddDesign(const DesignReport& d, JsonObject& json) {
  const DesignAnswer& a = d.answer;
  JsonObject target;
  // The target repeats what was asked: its timing key follows the mode, and duty is present only
  // when a duty was given.
  target.Add(a.mode == 3 ? "period" : "freq", a.targetTiming);
  if (a.targetDuty) target.Add("duty", *a.targetDuty);
  json.Add("target", target);
  if (d.asBuilt) json.Add("as_built", PartsJson(*d.asBuilt, a.mode));
  // With no rows the results member is left out, and JsonOf then writes warnings only if there are
  // any.
  if (a.rows.empty()) return;
  std::vector<std::string> rows;
  for (const DesignRowFigures& x : a.rows) rows.push_back(RowJson(a.mode, a, x));
  json.Raw("results", JsonArray(rows));
}

// The spread of the circuit; of a design, with the rank it describes.
JsonObject Ranked(JsonObject spread, int pick) {
  // A pick of 0 means no row was picked, so no rank member is added.
  if (pick) spread.Add("rank", pick);
  return spread;
}

}  // namespace

std::string JsonOf(const Answer& a) {
  JsonObject json;
  // Each member appears only when its part of the answer is set; a failure adds error and status
  // last, after whatever else was produced.
  if (a.help) json.Add("help", *a.help);
  if (a.version) json.Add("version", *a.version);
  if (a.mode) json.Add("mode", a.mode);
  if (!a.command.empty()) json.Add("command", a.command);
  if (a.design) AddDesign(*a.design, json);
  if (a.results) {
    JsonObject results;
    for (const WrittenField& f : *a.results) {
      JsonObject entry;
      entry.Add("text", f.text).Add("unit", UnitOf(f.field, f.unitIndex));
      // index is written only for a unit index that is not negative.
      if (f.unitIndex >= 0) entry.Add("index", f.unitIndex);
      results.Add(FieldOption(f.field, f.unitIndex).name, entry.Add("value", f.value));
    }
    json.Add("results", results);
  }
  // Ratios are written as their presented text, not as numbers.
  auto plain = [](double value) { return Present(ResultKind::Plain, value).value.text; };
  if (a.ratio)
    json.Add("message", a.ratio->message)
        .Add("rb_over_ra", plain(a.ratio->ratio.rbOverRa))
        .Add("ra_over_rb", plain(a.ratio->ratio.raOverRb));
  if (const std::optional<Waveform>& t = a.timing)
    json.Add("timing",
             JsonObject().Add("t_high", t->high).Add("t_low", t->low).Add("period", t->Period()));
  if (a.asBuilt) json.Add("as_built", AsBuiltJson(a.mode, *a.asBuilt));
  // A design's list always carries its warnings, even none.
  if (!a.warnings.empty() || (a.design && !a.design->answer.rows.empty()))
    json.Raw("warnings", WarningsJson(a.warnings));
  if (a.nearest) json.Add("nearest", NearestJson(a.mode, *a.nearest));
  // Both spread reports carry the rank of the picked design row when there is one.
  if (a.tolerance) json.Add("tolerance", Ranked(SpreadJson(a.mode, *a.tolerance), a.pick));
  if (a.spread) json.Add("spread", Ranked(BatchJson(a.mode, *a.spread), a.pick));
  if (a.svg) json.Add("svg", *a.svg);
  if (a.failure) json.Add("error", a.failure->message).Add("status", a.failure->status);
  return json.Text();
}
