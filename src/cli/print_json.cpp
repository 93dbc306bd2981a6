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

template <typename Kind, size_t N>
std::string KeyOf(const Keys<Kind> (&keys)[N], Kind kind) {
  for (const auto& [k, key] : keys)
    if (k == kind) return JsonString(key);
  return "null";
}

// {"text": …, "unit": …, "value": …}: a figure as a field shows it.
JsonObject Shown(const std::string& text, const std::string& unit, const std::string& value) {
  return JsonObject()
      .Add("text", JsonString(text))
      .Add("unit", JsonString(unit))
      .Add("value", value);
}

JsonObject MinMax(double min, double max) {
  return JsonObject().Add("min", JsonNumber(min)).Add("max", JsonNumber(max));
}

JsonObject ForParts(double resistors, double capacitor) {
  return JsonObject()
      .Add("resistors", JsonNumber(resistors))
      .Add("capacitor", JsonNumber(capacitor));
}

JsonObject PartsJson(const BuildParts& parts, int mode) {
  JsonObject json;
  json.Add("vcc", JsonNumber(parts.vcc)).Add("timer", JsonString(parts.timer.name));
  if (mode == 2) json.Add("diode", JsonString(parts.diode.name));
  return json;
}

// A figure as the window shows it, with the number it stands for: the
// frequency and the period as the 32-bit figures they are.
JsonObject ShownJson(ResultKind kind, double value) {
  const Result<Presentation> shown = Present(kind, value);
  const bool plain = kind == ResultKind::Plain;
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
  json.Add("parts", PartsJson(a.parts, mode))
      .Add("status", KeyOf(kStatusKeys, r.status))
      .Add("works", JsonBool(r.Works()));
  if (!r.Works()) return json.Add("message", JsonString(StatusText(r.status, mode)));
  auto figures = [mode](JsonObject& o, const AsBuiltFigures& f) -> JsonObject& {
    if (mode == 3) return o.Add("period", JsonNumber(f.period));
    return o.Add("freq", JsonNumber(f.frequency))
        .Add("duty", JsonNumber(f.duty))
        .Add("t_high", JsonNumber(f.high))
        .Add("t_low", JsonNumber(f.low))
        .Add("period", JsonNumber(f.period));
  };
  JsonObject ideal;
  return figures(json, r)
      .Add("capacitor_low", JsonNumber(r.startVoltage))
      .Add("capacitor_high", JsonNumber(r.peakVoltage))
      .Add("ideal", figures(ideal, a.ideal));
}

JsonObject NearestJson(int mode, const NearestReport& n) {
  JsonObject json;
  json.Add("series", JsonString(SeriesName(n.series)));
  for (const NearestGroup& group : n.groups) {
    std::vector<std::string> picks;
    for (const NearestPick& pick : group.picks) {
      JsonObject entry = Shown(pick.part.text, UnitOf(group.field, pick.part.unitIndex),
                               JsonNumber(static_cast<double>(pick.part.value)));
      entry.Add("side", JsonString(pick.side));
      if (!pick.figures)
        entry.Add(mode == 3 ? "period" : "freq", "null");
      else if (mode == 3)
        entry.Add("period", JsonNumber(pick.figures->timing));
      else
        entry.Add("freq", JsonNumber(pick.figures->timing))
            .Add("duty", JsonNumber(pick.figures->duty));
      picks.push_back(entry.Text());
    }
    json.Add(FieldOption(group.field, 0).name, JsonArray(picks));
  }
  return json;
}

JsonObject SpreadJson(int mode, const SpreadReport& r) {
  const ToleranceSpread& s = r.spread;
  JsonObject json = ForParts(r.tolerances.resistor, r.tolerances.capacitor);
  json.Add("corners", JsonNumber(s.corners)).Add("failing", JsonNumber(s.failing));
  if (s.failing == s.corners) return json;
  // Without a lower bound the minima are null.
  const std::string name = mode == 3 ? "period" : "freq";
  json.Add(name + "_min", s.MayStop() ? "null" : JsonNumber(s.timingMin))
      .Add(name + "_max", JsonNumber(s.timingMax));
  if (mode != 3)
    json.Add("duty_min", s.MayStop() ? "null" : JsonNumber(s.dutyMin))
        .Add("duty_max", JsonNumber(s.dutyMax));
  return json;
}

std::string RangeJson(const std::optional<SpreadRange>& range) {
  if (!range) return "null";
  return JsonObject()
      .Add("low", JsonNumber(range->low))
      .Add("high", JsonNumber(range->high))
      .Text();
}

// A figure's worst case and batch; a bound that means nothing (a board may
// stop) is null.
JsonObject FigureJson(const FigureSpread& f) {
  std::vector<std::string> counts;
  for (int n : f.histogram.counts) counts.push_back(JsonNumber(n));
  return JsonObject()
      .Add("nominal", JsonNumber(f.nominal))
      .Add("min", f.openLow ? "null" : JsonNumber(f.min))
      .Add("max", f.openHigh ? "null" : JsonNumber(f.max))
      .Add("p01", JsonNumber(f.p01))
      .Add("p50", JsonNumber(f.p50))
      .Add("p99", JsonNumber(f.p99))
      .Add("histogram", JsonObject()
                            .Add("low", JsonNumber(f.histogram.low))
                            .Add("high", JsonNumber(f.histogram.high))
                            .Add("counts", JsonArray(counts)));
}

JsonObject BatchJson(int mode, const BatchSpreadReport& b) {
  const SpreadRequest& q = b.request;
  const SpreadResult& r = b.result;
  const std::string timing = mode == 3 ? "period" : "freq";
  JsonObject json;
  json.Add("samples", JsonNumber(r.samples))
      .Add("failing", JsonNumber(r.failing))
      .Add("seed", std::to_string(q.seed))
      .Add("distribution", JsonString(q.shape == SpreadShape::Normal ? "normal" : "uniform"))
      .Add("timer_figures",
           JsonString(q.basis == TimerFigureBasis::Typical ? "typical" : "maximum"))
      .Add("tolerances", ForParts(q.resistorTolerance, q.capacitorTolerance))
      .Add("parts", PartsJson(q.parts, mode))
      .Add("supply", RangeJson(q.supply))
      .Add("temperature", RangeJson(q.temperature))
      .Add("tempco", ForParts(q.resistorTempco, q.capacitorTempco))
      .Add("timer_error", JsonNumber(r.timerError))
      .Add("timer_drift", JsonNumber(r.timerDrift))
      .Add("may_stop", JsonBool(r.mayStop))
      .Add("surrogate", JsonBool(r.surrogate))
      .Add(timing, FigureJson(r.timing));
  if (mode != 3) json.Add("duty", FigureJson(r.duty));
  std::vector<std::string> budget, notes;
  for (const BudgetLine& line : r.budget) {
    JsonObject entry;
    entry.Add("cause", KeyOf(kCauseKeys, line.cause))
        .Add("present", JsonBool(line.present))
        .Add(timing, MinMax(line.timingMin, line.timingMax));
    if (mode != 3) entry.Add("duty", MinMax(line.dutyMin, line.dutyMax));
    budget.push_back(entry.Text());
  }
  for (const SpreadNote& note : r.notes)
    notes.push_back(JsonObject()
                        .Add("kind", KeyOf(kNoteKeys, note.kind))
                        .Add("text", JsonString(SpreadNoteText(note)))
                        .Add("value", JsonNumber(note.value))
                        .Text());
  return json.Add("budget", JsonArray(budget)).Add("notes", JsonArray(notes));
}

std::string RowJson(int mode, const DesignAnswer& a, const DesignRowFigures& x) {
  const RowFigures& f = x.asBuilt ? *x.asBuilt : x.ideal;
  const ResultKind kind = mode == 3 ? ResultKind::Period : ResultKind::Frequency;
  const std::string key = mode == 3 ? "period" : "freq";
  JsonObject r;
  r.Add("rank", JsonNumber(x.rank)).Add("ra", PartJson(x.ra, Field::Ra));
  if (mode != 3) r.Add("rb", PartJson(x.rb, Field::Rb));
  r.Add("c", PartJson(x.c, Field::C)).Add(key, ShownJson(kind, f.timing));
  if (mode != 3)
    r.Add("duty", ShownJson(ResultKind::Plain, f.duty))
        .Add("t_high", JsonNumber(f.high))
        .Add("t_low", JsonNumber(f.low))
        .Add("period", JsonNumber(f.high + f.low));
  r.Add(key + "_error", JsonNumber(f.timingError));
  if (a.targetDuty) r.Add("duty_error", JsonNumber(f.dutyError));
  r.Add("worst_error", JsonNumber(f.worst));
  if (x.asBuilt) {
    JsonObject ideal;
    ideal.Add(key, x.ideal.works ? ShownJson(kind, x.ideal.timing).Text() : "null");
    if (mode != 3)
      ideal.Add("duty", x.ideal.works ? ShownJson(ResultKind::Plain, x.ideal.duty).Text() : "null");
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
    entry.Add("kind", JsonString(w.kind));
    if (w.supply)
      entry.Add("vcc", JsonNumber(w.supply->vcc))
          .Add("min", JsonNumber(w.supply->min))
          .Add("max", JsonNumber(w.supply->max));
    list.push_back(entry.Add("message", JsonString(w.message)).Text());
  }
  return JsonArray(list);
}

void AddDesign(const Answer& answer, JsonObject& json) {
  const DesignReport& d = *answer.design;
  const DesignAnswer& a = d.answer;
  JsonObject target;
  target.Add(a.mode == 3 ? "period" : "freq", JsonNumber(a.targetTiming));
  if (a.targetDuty) target.Add("duty", JsonNumber(*a.targetDuty));
  json.Add("target", target);
  if (d.asBuilt) json.Add("as_built", PartsJson(*d.asBuilt, a.mode));
  if (a.rows.empty()) return;
  std::vector<std::string> rows;
  for (const DesignRowFigures& x : a.rows) rows.push_back(RowJson(a.mode, a, x));
  json.Add("results", JsonArray(rows)).Add("warnings", WarningsJson(answer.warnings));
}

// The spread of the circuit; of a design, with the rank it describes.
JsonObject Ranked(JsonObject spread, int pick) {
  if (pick) spread.Add("rank", JsonNumber(pick));
  return spread;
}

}  // namespace

std::string JsonOf(const Answer& a) {
  JsonObject json;
  if (a.help) json.Add("help", JsonString(*a.help));
  if (a.version) json.Add("version", JsonString(*a.version));
  if (a.mode) json.Add("mode", JsonNumber(a.mode));
  if (!a.command.empty()) json.Add("command", JsonString(a.command));
  if (a.design) AddDesign(a, json);
  if (a.results) {
    JsonObject results;
    for (const WrittenField& f : *a.results) {
      JsonObject entry;
      entry.Add("text", JsonString(f.text)).Add("unit", JsonString(UnitOf(f.field, f.unitIndex)));
      if (f.unitIndex >= 0) entry.Add("index", JsonNumber(f.unitIndex));
      results.Add(FieldOption(f.field, f.unitIndex).name, entry.Add("value", JsonNumber(f.value)));
    }
    json.Add("results", results);
  }
  auto plain = [](double value) {
    return JsonString(Present(ResultKind::Plain, value).value.text);
  };
  if (a.ratio)
    json.Add("message", JsonString(a.ratio->message))
        .Add("rb_over_ra", plain(a.ratio->ratio.rbOverRa))
        .Add("ra_over_rb", plain(a.ratio->ratio.raOverRb));
  if (const std::optional<Waveform>& t = a.timing)
    json.Add("timing", JsonObject()
                           .Add("t_high", JsonNumber(t->high))
                           .Add("t_low", JsonNumber(t->low))
                           .Add("period", JsonNumber(t->Period())));
  if (a.asBuilt) json.Add("as_built", AsBuiltJson(a.mode, *a.asBuilt));
  if (!a.design && !a.warnings.empty()) json.Add("warnings", WarningsJson(a.warnings));
  if (a.nearest) json.Add("nearest", NearestJson(a.mode, *a.nearest));
  if (a.tolerance) json.Add("tolerance", Ranked(SpreadJson(a.mode, *a.tolerance), a.pick));
  if (a.spread) json.Add("spread", Ranked(BatchJson(a.mode, *a.spread), a.pick));
  if (a.svg) json.Add("svg", JsonString(*a.svg));
  if (a.failure)
    json.Add("error", JsonString(a.failure->message)).Add("status", JsonNumber(a.failure->status));
  return json.Text();
}
