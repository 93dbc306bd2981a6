/*
 * Renders an Answer as the text the command prints, and keeps warnings and failures in a separate
 * message text. TextOf appends a section for each part of the answer that is set, in a fixed
 * order; help, version and a failure each replace everything else. Tables are lined up by Table.
 * Mode 3 shows a period T where the other modes show a frequency f and a duty. MessagesOf puts the
 * program name before warnings and failures and adds a help hint, depending on how the failure is
 * to be said.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/presentation.h"
#include "cli/answer.h"
#include "cli/command_table.h"
#include "cli/report.h"
#include "design/figure_text.h"

namespace {

// "  f = 1.016 KHz  (ideal 1.312 KHz, -22.5 %)"
template <typename Shown>
std::string Beside(const char* name, double real, double ideal, Shown shown) {
  // shown formats both the real and the ideal value, so one helper serves frequency, period and
  // times.
  std::string text = std::string("  ") + name + " = " + shown(real) + "  (ideal " + shown(ideal);
  // The relative error is left out when the ideal is zero or the ratio is not finite; a real 900
  // against an ideal 1000 gives ErrorText(-0.1).
  if (ideal != 0 && std::isfinite(real / ideal)) text += ", " + ErrorText((real - ideal) / ideal);
  return text + ")\n";
}

std::string AsBuiltText(int mode, const AsBuiltReport& a) {
  const std::string head = "as built (" + BuildPartsText(a.parts, mode) + ")";
  const AsBuiltFigures& r = a.real;
  const AsBuiltFigures& i = a.ideal;
  // A circuit that does not run gets a one-line status instead of figures.
  if (!r.Works()) return head + ": " + StatusText(r.status, mode) + "\n";
  std::string text = head + ":\n";
  auto timing = [mode](double v) { return TimingText(mode, v); };
  // Mode 3 shows only the period and the capacitor's rise from its start voltage to the threshold.
  if (mode == 3) {
    text += Beside("T", r.period, i.period, timing);
    return text + "  capacitor from " + VoltsText(r.startVoltage) + " to the threshold " +
           VoltsText(r.thresholdVoltage) + "\n";
  }
  text += Beside("f", r.frequency, i.frequency, timing);
  text += "  duty = " + ShownText(ResultKind::Plain, r.duty) + "  (ideal " +
          ShownText(ResultKind::Plain, i.duty) + ")\n";
  text += Beside("t_high", r.high, i.high, TimeText);
  text += Beside("t_low", r.low, i.low, TimeText);
  text += Beside("period", r.period, i.period, TimeText);
  return text + "  capacitor " + VoltsText(r.startVoltage) + " … " + VoltsText(r.peakVoltage) +
         " (trip levels " + VoltsText(r.triggerVoltage) + " and " + VoltsText(r.thresholdVoltage) +
         ")\n";
}

std::string FiguresText(int mode, const std::optional<Figures>& f) {
  // Without figures, mode 4 explains that it does not oscillate and the other modes just say no
  // result.
  if (!f) return mode == 4 ? "does not oscillate (2·Rb reaches Ra)" : "no result";
  if (mode == 3) return "T = " + ShownText(ResultKind::Period, f->timing);
  return "f = " + ShownText(ResultKind::Frequency, f->timing) +
         ", duty = " + ShownText(ResultKind::Plain, f->duty);
}

std::string NearestText(int mode, const NearestReport& n) {
  std::vector<std::vector<std::string>> rows;
  for (const NearestGroup& group : n.groups)
    for (const NearestPick& pick : group.picks)
      rows.push_back({std::string(FieldOption(group.field, 0).label),
                      PartText(pick.part, group.field != Field::C), pick.side,
                      FiguresText(mode, pick.figures)});
  return "nearest " + std::string(SeriesName(n.series)) + " values:\n" + Table(rows, 2);
}

std::string SpreadText(int mode, const SpreadReport& r) {
  const ToleranceSpread& s = r.spread;
  std::string text = "tolerance ±" + NumberText(r.tolerances.resistor * 100) + " % (R), ±" +
                     NumberText(r.tolerances.capacitor * 100) + " % (C), " +
                     std::to_string(s.corners) + " corners:\n";
  if (s.failing == s.corners) return text + "  no corner oscillates (2·Rb reaches Ra)\n";
  // When the circuit may stop its lower bound means nothing, so only the upper bound is shown, as
  // 'up to'.
  auto bounds = [&](const std::string& low, const std::string& high) {
    return s.MayStop() ? "up to " + high : low + " … " + high;
  };
  if (s.MayStop())
    text += "  " + std::to_string(s.failing) + " of the " + std::to_string(s.corners) +
            " corners do not oscillate (2·Rb reaches Ra): the circuit may stop\n";
  text += std::string("  ") + (mode == 3 ? "T" : "f") + ": " +
          bounds(TimingText(mode, s.timingMin), TimingText(mode, s.timingMax)) + "  (" +
          bounds(ErrorText((s.timingMin - r.nominal) / r.nominal),
                 ErrorText((s.timingMax - r.nominal) / r.nominal)) +
          ")\n";
  if (mode != 3)
    text +=
        "  duty: " +
        bounds(ShownText(ResultKind::Plain, s.dutyMin), ShownText(ResultKind::Plain, s.dutyMax)) +
        "\n";
  return text;
}

std::string BatchText(int mode, const BatchSpreadReport& b) {
  const SpreadRequest& q = b.request;
  const SpreadResult& r = b.result;
  // When a supply range is given, it replaces the single Vcc in the parts text.
  std::string text = "batch spread (" + BuildPartsText(q.parts, mode, q.supply);
  if (q.temperature)
    text += ", " + NumberText(q.temperature->low) + " … " + NumberText(q.temperature->high) + " °C";
  text += "), " + std::to_string(r.samples) + " boards, " +
          (q.shape == SpreadShape::Normal ? "normal (bound at 3σ)" : "uniform") + ", seed " +
          std::to_string(q.seed) + ":\n";
  text += "  resistors ±" + NumberText(q.resistorTolerance * 100) + " %, capacitor ±" +
          NumberText(q.capacitorTolerance * 100) + " %";
  // Tempcos are shown only with a temperature range and only when at least one of them is above
  // zero.
  if (q.temperature && (q.resistorTempco > 0 || q.capacitorTempco > 0))
    text +=
        ", ±" + NumberText(q.resistorTempco) + " and ±" + NumberText(q.capacitorTempco) + " ppm/°C";
  if (r.timerError > 0 || r.timerDrift > 0) {
    text += "; timer ±" + NumberText(r.timerError * 100) + " % chip to chip";
    // timerDrift is scaled by 1e6 to give ppm/°C, and it is shown only when there is a temperature
    // range.
    if (q.temperature) text += ", ±" + NumberText(r.timerDrift * 1e6) + " ppm/°C drift";
  }
  text += "\n";

  const std::string symbol = mode == 3 ? "T" : "f";
  auto timing = [mode](double v) { return std::isfinite(v) ? TimingText(mode, v) : "unbounded"; };
  std::vector<std::vector<std::string>> rows{
      {"", "nominal", "worst min", "worst max", "p1", "p50", "p99"}};
  // The frequency beside its nominal in percent; the duty ratio in its own
  // percent already.
  auto figure = [&](const std::string& name, const FigureSpread& f, auto shown, bool relative) {
    // An open low bound shows as open and an open high bound as unbounded.
    rows.push_back({name, shown(f.nominal), f.openLow ? "open" : shown(f.min),
                    f.openHigh ? "unbounded" : shown(f.max), shown(f.p01), shown(f.p50),
                    shown(f.p99)});
    auto off = [&f](double v) { return ErrorText((v - f.nominal) / f.nominal); };
    // The relative row follows only for the timing figure and only when the nominal is not zero,
    // because the nominal is the divisor; open bounds stay blank in that row.
    if (relative && f.nominal != 0)
      rows.push_back({"", "", f.openLow ? "" : off(f.min), f.openHigh ? "" : off(f.max), off(f.p01),
                      off(f.p50), off(f.p99)});
  };
  figure(symbol, r.timing, timing, true);
  if (mode != 3) figure("duty", r.duty, DutyText, false);
  text += Table(rows, 2);

  text += "  budget, each cause alone (worst case):\n";
  std::vector<std::vector<std::string>> budget{{"cause", symbol}};
  if (mode != 3) budget.front().push_back("duty");
  for (const BudgetLine& line : r.budget) {
    std::vector<std::string> row{SpreadCauseName(line.cause)};
    if (!line.present) {
      row.push_back("not varied");
    } else {
      // Budget ranges are relative to the batch's nominal timing, and a maximum that is not finite
      // shows as unbounded.
      const double n = r.timing.nominal;
      row.push_back(ErrorText((line.timingMin - n) / n) + " … " +
                    (std::isfinite(line.timingMax) ? ErrorText((line.timingMax - n) / n)
                                                   : std::string("unbounded")));
      // A cause that leaves the duty ratio alone shows its one value.
      const std::string low = DutyText(line.dutyMin), high = DutyText(line.dutyMax);
      if (mode != 3) row.push_back(low == high ? low : low + " … " + high);
    }
    budget.push_back(row);
  }
  text += Table(budget, 4);
  for (const SpreadNote& note : r.notes) text += "  note: " + SpreadNoteText(note) + "\n";
  return text;
}

// The range is the first and the last part of the list, so front() and back() need a list that is
// not empty.
std::string RangeText(const std::vector<StandardPart>& parts, Series series, bool resistor) {
  return std::string(SeriesName(series)) + " " + PartText(parts.front(), resistor) + " … " +
         PartText(parts.back(), resistor);
}

std::string DesignText(const DesignReport& d) {
  const DesignAnswer& a = d.answer;
  const int mode = a.mode;
  const std::string symbol = mode == 3 ? "T" : "f";
  // The header gives the target, then the part ranges that were searched, then the as-built parts
  // when the ranking uses them.
  std::string text = ModeLabel(mode) + ": " + symbol + " = " + TimingText(mode, a.targetTiming);
  if (a.targetDuty) text += ", duty = " + ShownText(ResultKind::Plain, *a.targetDuty);
  text += "\nRa " + RangeText(a.raParts, d.resistors, true);
  if (mode != 3) text += ", Rb " + RangeText(a.rbParts, d.resistors, true);
  text += ", C " + RangeText(a.cParts, d.capacitors, false) + "\n";
  if (d.asBuilt)
    text += "as built: " + BuildPartsText(*d.asBuilt, mode) + "; ranked by the figures as built\n";

  // The heading grows column by column, in the same order and under the same conditions as each
  // row below, so the heading and the rows must be changed together.
  std::vector<std::vector<std::string>> rows{{"#", "Ra"}};
  std::vector<std::string>& heading = rows.front();
  if (mode != 3) heading.push_back("Rb");
  heading.insert(heading.end(), {"C", symbol});
  if (mode != 3) heading.insert(heading.end(), {"duty", "t_high", "t_low", "period"});
  heading.push_back(symbol + " error");
  if (a.targetDuty) heading.push_back("duty error");
  if (d.asBuilt) heading.push_back("ideal " + symbol);
  if (d.asBuilt && mode != 3) heading.push_back("ideal duty");
  for (const DesignRowFigures& x : a.rows) {
    // A row shows its as-built figures when it has them and its ideal figures otherwise; the ideal
    // figures get their own columns only when as-built parts were given.
    const RowFigures& f = x.asBuilt ? *x.asBuilt : x.ideal;
    std::vector<std::string> row{std::to_string(x.rank), PartText(x.ra, true)};
    if (mode != 3) row.push_back(PartText(x.rb, true));
    row.insert(row.end(), {PartText(x.c, false), TimingText(mode, f.timing)});
    if (mode != 3)
      row.insert(row.end(), {ShownText(ResultKind::Plain, f.duty), TimeText(f.high),
                             TimeText(f.low), TimeText(f.high + f.low)});
    row.push_back(ErrorText(f.timingError));
    if (a.targetDuty) row.push_back(ErrorText(f.dutyError));
    // An ideal circuit that does not work shows none for its timing and a blank duty, which keeps
    // the columns aligned.
    if (d.asBuilt) row.push_back(x.ideal.works ? TimingText(mode, x.ideal.timing) : "none");
    if (d.asBuilt && mode != 3)
      row.push_back(x.ideal.works ? ShownText(ResultKind::Plain, x.ideal.duty) : "");
    rows.push_back(row);
  }
  return text + "\n" + Table(rows);
}

}  // namespace

std::string TextOf(const Answer& a) {
  // A failure prints nothing here, because its message goes out through MessagesOf.
  if (a.failure) return "";
  if (a.help) return *a.help;
  if (a.version) return "quomira-cli " + *a.version + "\n";
  std::string text;
  if (a.design) text += DesignText(*a.design);
  for (const WrittenField& f : a.results.value_or(std::vector<WrittenField>{}))
    text += std::string(FieldOption(f.field, f.unitIndex).label) + " = " + f.text + " " +
            UnitOf(f.field, f.unitIndex) + "\n";
  if (a.ratio) text += TerminalLines(a.ratio->message) + "\n";
  if (const std::optional<Waveform>& t = a.timing)
    text += "t_high = " + TimeText(t->high) + "\nt_low = " + TimeText(t->low) +
            "\nperiod = " + TimeText(t->Period()) + "\n";
  if (a.asBuilt) text += AsBuiltText(a.mode, *a.asBuilt);
  if (a.nearest) text += NearestText(a.mode, *a.nearest);
  // When a row is picked, each spread section starts on a new line with its rank, as in '#2
  // tolerance'.
  const std::string rank = a.pick ? "\n#" + std::to_string(a.pick) + " " : "";
  if (a.tolerance) text += rank + SpreadText(a.mode, *a.tolerance);
  if (a.spread) text += rank + BatchText(a.mode, *a.spread);
  // The diagram line names the picked row, and it mentions the histogram when a batch spread was
  // drawn beside the diagram.
  if (a.svg)
    text += "timing diagram" + (a.pick ? " of #" + std::to_string(a.pick) : "") +
            (a.spread ? " and histogram" : "") + ": " + *a.svg + "\n";
  return text;
}

std::string MessagesOf(const Answer& a) {
  std::string text;
  // Warnings come first and are printed whether or not there is a failure.
  for (const Warning& w : a.warnings) text += "quomira-cli: warning: " + w.message + "\n";
  if (!a.failure) return text;
  const Failure& f = *a.failure;
  // A failure said the way the window says it has no program prefix, its line breaks become
  // terminal newlines, and the as-built figures follow when there are any.
  if (f.said == Failure::Said::Window)
    return text + TerminalLines(f.message) + "\n" +
           (a.asBuilt ? AsBuiltText(a.mode, *a.asBuilt) : "");
  text += "quomira-cli: " + f.message + "\n";
  // Only UsageWithSynopsis adds the usage text, and every kind except Plain ends with the help
  // hint.
  if (f.said == Failure::Said::UsageWithSynopsis) text += UsageText();
  if (f.said != Failure::Said::Plain) text += "Try 'quomira-cli --help'.\n";
  return text;
}
