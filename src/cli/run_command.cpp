#include "cli/answer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/number_syntax.h"
#include "calc/timing.h"
#include "cli/command_table.h"
#include "cli/report.h"
#include "commands/commands.h"
#include "commands/plain_form.h"
#include "design/circuit.h"
#include "design/units.h"
#include "entry/fields.h"
#include "messages/message_dialog.h"

namespace {

std::string Join(const std::vector<Field>& fields, const char* last) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += i + 1 == fields.size() ? last : ", ";
    text += OptionFor(fields[i]);
  }
  return text;
}

// The value of a field's text under its unit, in ohms, farads, hertz, seconds
// (the "sec" unit) or percent, read from the decimal text itself so that
// "68.7" nF is exactly 6.87e-08.
double BaseValue(Field field, const std::string& text, int unitIndex) {
  if (!ParseNumber(text).isNumber) return std::nan("");
  const Quantity quantity = *FieldOption(field, unitIndex).quantity;
  const std::string decimal = ShiftPoint(text, UnitExponent(quantity, unitIndex));
  double value = 0;
  std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  return value;
}

// The spread of a circuit's figures over the tolerances, against its
// nominal frequency (mode 3: period).
SpreadReport SpreadOf(int mode, const CircuitParts& k, const Tolerances& t) {
  const Result<float> nominal = SolveFrequency(mode, k.ra, k.rb, k.c);
  return {t, SpreadOverTolerances(mode, k.ra, k.rb, k.c, t.resistor, t.capacitor),
          nominal.ok() ? nominal.value : std::nan("")};
}

// What the command line asks for, checked: the fields filled as the user
// would type them into the window.
struct CommandRequest {
  int mode = 1;
  const CommandRow* command = nullptr;
  PlainForm form;
  std::optional<Series> nearest = {};
  std::optional<Tolerances> tolerances = {};
  std::optional<std::string> svg = {};
  std::optional<BuildParts> asBuilt = {};  // --vcc, --timer, --diode
  std::optional<SpreadRequest> spread = {};
};

CommandRequest ParseCommand(const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.Positional();
  if (words.size() < 2)
    throw UsageError{
        "give a mode and a command, e.g. 'quomira-cli 1 freq --ra 1k --rb 10k --c 0.1u'"};
  if (words.size() > 2) throw UsageError{"unexpected word '" + words[2] + "'"};
  const int mode = ReadMode(words[0]);
  const std::string label = ModeLabel(mode);
  std::string name = words[1];
  if (name == "period") {
    if (mode != 3)
      throw UsageError{label + " computes a frequency: use 'freq' ('period' is mode 3's)"};
    name = "freq";
  }
  const CommandRow* command = FindCommand(name);
  if (!command) throw UsageError{"unknown command '" + name + "' (ra, rb, c, freq, ratio, fixed)"};
  if (!ModeOffers(mode, command->button))
    throw UsageError{mode == 3 ? label + " has no Rb and no duty ratio, so no '" + name + "'"
                               : label + " has no '" + name +
                                     "': its resistors come as a pair from 'fixed'"};
  arguments.AllowOnly(kCommands, "'" + name + "'");
  if (arguments.Has("freq") && arguments.Has("period"))
    throw UsageError{"give --freq or --period, not both: they fill the same field"};
  const bool ratio = name == "ratio";
  CommandRequest request{mode, command, PlainForm(mode)};
  request.spread = SpreadRequestOf(arguments, mode);
  if (ratio && (arguments.Has("tolerance") || arguments.Has("svg") || arguments.Has("nearest") ||
                request.spread))
    throw UsageError{"'ratio' gives no circuit for --tolerance, --spread, --svg or --nearest"};
  if (const auto series = arguments.Value("nearest")) {
    if (name == "freq")
      throw UsageError{"--nearest: '" + words[1] +
                       "' computes no part (it serves ra, rb, c and fixed)"};
    request.nearest = SeriesNamed(*series);
    if (!request.nearest)
      throw UsageError{"--nearest: unknown series '" + *series + "' (E12, E24, E48, E96)"};
  }
  request.tolerances = TolerancesOf(arguments);
  request.svg = arguments.Value("svg");
  request.asBuilt = BuildPartsOf(arguments, mode);
  if (ratio && request.asBuilt)
    throw UsageError{"'ratio' gives no circuit for --vcc, --timer or --diode"};

  // Fill the fields the way the user would type them into the window.
  std::vector<Field> reads;
  for (Field f : command->reads)
    if (!(mode == 3 && f == Field::Rb)) reads.push_back(f);
  std::vector<Field> missing = reads;
  for (const OptionRow& o : Options()) {
    if (!o.field || !arguments.Has(o.name)) continue;
    const std::string option = "--" + std::string(o.name);
    if (mode == 3 && (o.field == Field::Rb || o.field == Field::Duty))
      throw UsageError{option + ": " + label + " has no Rb and no duty ratio"};
    if (std::find(reads.begin(), reads.end(), *o.field) == reads.end())
      throw UsageError{option + " is not read by '" + name + "' (it reads " + Join(reads, " and ") +
                       ")"};
    const FieldEntry entry = *EntryOf(arguments, o);
    request.form.Enter(*o.field, entry.text, entry.unitIndex);
    std::erase(missing, *o.field);
  }
  if (!missing.empty())
    throw UsageError{"'" + name + "' in " + label + " needs " + Join(missing, " and ")};
  return request;
}

// The standard values just below and above each part the command computed,
// and the figures each gives with the other parts as they stand.
NearestReport Nearest(int mode, Series series, const PlainForm& form, const CircuitParts& k) {
  NearestReport report{series, {}};
  for (Field field : {Field::Ra, Field::Rb, Field::C}) {
    if (!form.Written(field)) continue;
    const std::vector<StandardPart> parts = field == Field::C
                                                ? StandardCapacitors(series, 1e-13f, 10)
                                                : StandardResistors(series, 0.1f, 1e10f);
    float CircuitParts::*const part = field == Field::Ra   ? &CircuitParts::ra
                                      : field == Field::Rb ? &CircuitParts::rb
                                                           : &CircuitParts::c;
    const float value = k.*part;
    const auto above = std::lower_bound(parts.begin(), parts.end(), value,
                                        [](const StandardPart& p, float v) { return p.value < v; });
    NearestGroup group{field, {}};
    if (above != parts.begin() && (above == parts.end() || above->value != value))
      group.picks.push_back({*std::prev(above), "below", {}});
    if (above != parts.end())
      group.picks.push_back({*above, above->value == value ? "equal" : "above", {}});
    for (NearestPick& pick : group.picks) {
      CircuitParts changed = k;
      changed.*part = pick.part.value;
      const Result<float> timing = SolveFrequency(mode, changed.ra, changed.rb, changed.c);
      const Result<double> duty =
          mode == 3 ? Result<double>{} : DutyPercent(mode, changed.ra, changed.rb);
      if (timing.ok() && duty.ok()) pick.figures = Figures{timing.value, duty.value};
    }
    report.groups.push_back(std::move(group));
  }
  return report;
}

}  // namespace

Answer RunCommand(const Arguments& arguments) {
  CommandRequest request = ParseCommand(arguments);
  const int mode = request.mode;
  PlainForm& form = request.form;
  Answer answer;
  answer.mode = mode;
  answer.command = request.command->name;
  if (request.asBuilt)
    if (const std::optional<SupplyWarning> w = CheckSupply(*request.asBuilt))
      answer.warnings.push_back(SupplyWarningOf(*w));
  // The circuit as it now stands in the fields, rounded values included, as
  // the window reads it.
  auto caption = [&form](Field field) {
    const int index = form.ItemIndex(static_cast<Selector>(field));
    return form.Text(field) + " " + UnitOf(field, index);
  };
  auto circuit = [&] {
    return CircuitParts{ReadRa(form.Text(Field::Ra), form.ItemIndex(Selector::Ra)),
                        mode == 3 ? 0 : ReadRb(form.Text(Field::Rb), form.ItemIndex(Selector::Rb)),
                        ReadC(form.Text(Field::C), form.ItemIndex(Selector::C)),
                        caption(Field::Ra),
                        caption(Field::Rb),
                        caption(Field::C)};
  };
  auto complete = [](const CircuitParts& k) {
    return k.ra != kInvalid && k.rb != kInvalid && k.c != kInvalid;
  };
  auto asBuilt = [&](const CircuitParts& k) {
    return AsBuiltReport{*request.asBuilt,
                         EvaluateAsBuilt({mode, k.ra, k.rb, k.c}, *request.asBuilt),
                         EvaluateIdeal({mode, k.ra, k.rb, k.c})};
  };
  {
    // The window's messages are kept instead of shown, each answered at once.
    MessageRecorder dialogs;
    request.command->run(form);
    for (const MessageRequest& message : dialogs.calls())
      if (message.type == TMsgDlgType::mtError) {
        answer.failure = Failure{1, message.text, Failure::Said::Window};
        // The ideal circuit has no answer (mode 4 with 2·Rb ≥ Ra); the
        // circuit as built still has its verdict.
        if (const CircuitParts k = circuit(); request.asBuilt && complete(k))
          answer.asBuilt = asBuilt(k);
        return answer;
      }
    if (answer.command == "ratio") {
      // The window's message, and the ratios it shows worked out again from
      // the duty ratio it read.
      answer.ratio = {dialogs.calls().empty() ? "" : dialogs.calls().front().text,
                      ResistorRatio(mode, ReadDuty(form.Text(Field::Duty), mode)).value};
      return answer;
    }
  }

  answer.results.emplace();
  for (Field field : {Field::Ra, Field::Rb, Field::C, Field::Freq, Field::Duty}) {
    const std::string text = form.Text(field);
    if (!form.Written(field) || text.empty()) continue;
    const int index = field == Field::Duty ? -1 : form.ItemIndex(static_cast<Selector>(field));
    answer.results->push_back({field, text, index, BaseValue(field, text, index)});
  }

  const CircuitParts k = circuit();
  if (!complete(k)) {
    if (request.tolerances || request.svg || request.nearest || request.asBuilt || request.spread)
      answer.failure = Failure{1,
                               "the fields hold no complete circuit for --tolerance, --spread, "
                               "--svg, --nearest or the figures as built"};
    return answer;
  }
  if (const std::optional<Waveform> w = CircuitWaveform(mode, k.ra, k.rb, k.c); w && !w->monostable)
    answer.timing = w;
  if (request.asBuilt) answer.asBuilt = asBuilt(k);
  if (request.nearest) answer.nearest = Nearest(mode, *request.nearest, form, k);
  // With --spread the tolerances go into the batch's spread, which holds
  // their worst case.
  if (request.tolerances && !request.spread)
    answer.tolerance = SpreadOf(mode, k, *request.tolerances);
  AddSpreadAndDiagram(answer, k, request.spread, request.svg, request.asBuilt);
  return answer;
}
