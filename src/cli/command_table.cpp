#include "cli/command_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "calc/number_syntax.h"
#include "calc/presentation.h"
#include "cli/report.h"
#include "commands/commands.h"
#include "design/circuit.h"
#include "design/figure_text.h"

// The ranges and defaults of the options are the design library's, except
// how many designs a terminal lists (the designer window shows a longer
// table) and the ideal timer and diodes where none is named.
std::span<const OptionRow> Options() {
  const DesignLimits& limits = Limits();
  const DesignDefaults& defaults = Defaults();
  // A field of the window: the value grammar gives its range and unit.
  auto field = [](std::string_view name, std::string_view value, std::string help, Field f,
                  Quantity quantity, std::string_view label, unsigned scope = kCommands,
                  std::optional<QueryField> query = std::nullopt) {
    return OptionRow{name, value, scope, std::move(help), {}, {}, {}, query, quantity, f, label};
  };
  auto number = [&](std::string_view name, std::string_view value, unsigned scope, std::string help,
                    std::optional<Interval> range,
                    std::variant<std::monostate, double, Series> fallback,
                    std::string_view unit = {}, std::optional<QueryField> query = std::nullopt,
                    std::optional<Quantity> quantity = std::nullopt) {
    return OptionRow{name, value, scope, std::move(help), range, fallback, unit, query, quantity};
  };
  auto bound = [&](std::string_view name, std::string help, QueryField query, Quantity quantity,
                   const DefaultField& fallback) {
    const bool ohms = quantity == Quantity::Resistance;
    return number(name, ohms ? "R" : "C", kDesign, std::move(help),
                  ohms ? limits.ohms : limits.farads,
                  ReadDecimal(fallback.text, UnitExponent(quantity, fallback.unitIndex)), {}, query,
                  quantity);
  };
  const Interval percent{limits.tolerance.low * 100, limits.tolerance.high * 100};
  auto batch = [](OptionRow o, bool flag = false) {
    o.batch = true;
    o.flag = flag;
    return o;
  };
  static const std::vector<OptionRow> options{
      field("ra", "R",
            "Ra in ohms, or with k (K) or M: 470, 4.7k, 4k7, 4R7, 100R, 2.2M; Ω or ohm may "
            "follow, and a space may stand before the unit: \"4.7 kΩ\"",
            Field::Ra, Quantity::Resistance, "Ra"),
      field("rb", "R", "Rb, written like --ra", Field::Rb, Quantity::Resistance, "Rb"),
      field("c", "C", "C with p, n, u (µ, μ) or m, F optional: 100p, 4.7n, 4n7, 0.1u, \"100 nF\"",
            Field::C, Quantity::Capacitance, "C"),
      field("freq", "F",
            "frequency with Hz, k (K) or M, Hz optional: 687, 1k, 1kHz, 1.5MHz; or a period in "
            "seconds: 0.001s (the window's \"sec\" unit)",
            Field::Freq, Quantity::Frequency, "f", kBoth, QueryField::Target),
      field("period", "T", "period in seconds: 0.001 or 0.001s (the same field as --freq)",
            Field::Freq, Quantity::Period, "T", kBoth, QueryField::Target),
      field("duty", "D", "duty ratio in percent: 60 or 60%", Field::Duty, Quantity::Duty, "duty",
            kBoth, QueryField::Duty),
      number("tolerance", "R%,C%", kBoth,
             "the spread of f (T) and duty over the corners of the part tolerances, for the "
             "circuit now in the fields (design: for the --pick design); with --spread, the "
             "tolerances of the batch",
             percent, {}, "%", QueryField::ResistorTolerance),
      {"svg", "FILE", kBoth,
       "write a timing diagram of that circuit: the output and the capacitor voltage over "
       "two periods, tH, tL and T marked"},
      number("vcc", "V", kBoth, "supply voltage of the circuit as built: 5, 3.3V, 12 V", limits.vcc,
             BuildParts{}.vcc, "V", QueryField::Vcc),
      {"timer", "NAME", kBoth,
       "the timer as built: ideal, NE555 (bipolar), TLC555, LMC555, ICM7555 (CMOS), with "
       "their datasheets' typical figures; NAME,key=value,… sets your own: vth vtr (trip "
       "levels, fractions of Vcc), cv (pin-5 voltage), ith itr ileak (pin 6, pin 2, pin-7 "
       "leakage currents), vsat rdis (discharge saturation and resistance), tdth tdtr "
       "(delays): NE555,tdth=100n"},
      {"diode", "D", kBoth,
       "mode 2's steering diodes as built: ideal, 1N4148, 1N914, 1N4001, 1N5817, or a SPICE diode "
       "of your own as IS,N,RS[,CJO,VJ,M,TT] (SPICE names; the last four 0 when left out): "
       "2.52n,1.752,0.568,4p,1,0.4,20n"},
      {"nearest", "SERIES", kCommands,
       "E12, E24, E48 or E96: the standard values just below and above each computed R or "
       "C, with the f and duty (mode 3: T) that each gives"},
      number("series", "SERIES", kDesign, "resistor series E3 E6 E12 E24 E48 E96 (IEC 60063)", {},
             defaults.resistors),
      number("caps", "SERIES", kDesign, "capacitor series, the same names", {},
             defaults.capacitors),
      bound("ra-min", "lowest Ra", QueryField::RaLow, Quantity::Resistance, defaults.ohmsLow),
      bound("ra-max", "highest Ra", QueryField::RaHigh, Quantity::Resistance, defaults.ohmsHigh),
      bound("rb-min", "lowest Rb", QueryField::RbLow, Quantity::Resistance, defaults.ohmsLow),
      bound("rb-max", "highest Rb", QueryField::RbHigh, Quantity::Resistance, defaults.ohmsHigh),
      bound("c-min", "lowest C", QueryField::CLow, Quantity::Capacitance, defaults.faradsLow),
      bound("c-max", "highest C", QueryField::CHigh, Quantity::Capacitance, defaults.faradsHigh),
      number("top", "N", kDesign, "how many designs to list",
             Interval{double(limits.rowsLow), double(limits.rowsHigh)}, 5.0, {}, QueryField::Rows),
      number("pick", "N", kDesign, "which of them --tolerance, --spread and --svg describe", {},
             1.0),
      number("max-freq", "F", kDesign, "warn of a target above this frequency", {},
             limits.maxFrequency, {}, QueryField::MaxFrequency, Quantity::Frequency),
      batch({"spread", "", kBoth,
             "how far a batch built to the circuit (design: the --pick design) strays: the worst "
             "case and the percentiles of a batch of f (T) and duty over the part tolerances "
             "(--tolerance; default " +
                 NumberText(defaults.resistorTolerance * 100) + " %," +
                 NumberText(defaults.capacitorTolerance * 100) +
                 " %), the timer's chip-to-chip spread and drift from its datasheet (--timer), the "
                 "supply and temperature ranges, and a budget of each cause alone; --svg draws "
                 "the histogram beside the diagram"},
            true),
      batch(number("vcc-range", "V,V", kBoth, "the supply range, lowest first: 4.5,5.5", limits.vcc,
                   {}, "V")),
      batch(number("temp", "°C,°C", kBoth,
                   "the temperature range, lowest first: -20,70 (the timer's drift and the "
                   "parts' coefficients count from 25 °C); none by default",
                   limits.temperature, {}, "°C")),
      batch(number("tempco", "R,C", kBoth,
                   "the resistors' and the capacitor's temperature coefficients, ± ppm/°C "
                   "(one number for both): 100,300",
                   limits.tempco, 0.0, "ppm/°C")),
      batch(number("samples", "N", kBoth, "boards in the batch", Interval{100, kMostSamples},
                   static_cast<double>(SpreadRequest{}.samples))),
      batch(number("seed", "S", kBoth,
                   "the batch's random seed, a whole number; the same seed draws the same "
                   "batch",
                   {}, 1.0)),
      batch({"distribution", "NAME", kBoth,
             "how each part strays within its tolerance: uniform (default), or normal "
             "with the tolerance at 3σ, cut off there"}),
      batch({"timer-figures", "WHICH", kBoth,
             "the timer datasheet's figures to use: maximum (default; the typical one "
             "where only that is given) or typical"}),
  };
  return options;
}

std::span<const CommandRow> Commands() {
  static const std::vector<CommandRow> commands{
      {"ra", Button1Click, "Ra", 1, {Field::C, Field::Freq, Field::Rb}},
      {"rb", Button2Click, "Rb", 2, {Field::Ra, Field::C, Field::Freq}},
      {"c", Button3Click, "C", 3, {Field::Ra, Field::Freq, Field::Rb}},
      {"freq", Button4Click, "frequency (mode 3: period)", 4, {Field::Ra, Field::C, Field::Rb}},
      {"ratio", Button5Click, "Ra : Rb for a duty ratio", 5, {Field::Duty}},
      {"fixed",
       Button6Click,
       "Ra and Rb for a duty ratio",
       6,
       {Field::C, Field::Freq, Field::Duty}},
  };
  return commands;
}

namespace {

const OptionRow& OptionNamed(std::string_view name) {
  if (const OptionRow* o = FindOption(name)) return *o;
  throw UsageError{"unknown option --" + std::string(name)};
}

// A number of an option as the help and the messages write it: "10 Ω",
// "1.2 MHz", "5 V", "100".
std::string ValueText(const OptionRow& o, double value) {
  if (o.quantity == Quantity::Resistance) return ShownText(ResultKind::Resistance, value);
  if (o.quantity == Quantity::Capacitance) return ShownText(ResultKind::Capacitance, value * 1e12);
  if (o.quantity) return ShownText(ResultKind::Frequency, value);
  std::string text = NumberText(value);
  if (!o.unit.empty()) text.append(" ").append(o.unit);
  return text;
}

std::string RangeText(const OptionRow& o, const Interval& range) {
  return ValueText(o, range.low) + " … " + ValueText(o, range.high);
}

std::string Pad(std::string text, size_t width) {
  if (const size_t n = TextWidth(text); n < width) text.append(width - n, ' ');
  return text;
}

// A paragraph in lines of at most `width` characters, each after `indent`
// spaces but the first.
std::string Wrap(std::string_view text, size_t width, size_t indent) {
  std::string out, line;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (!line.empty() && TextWidth(line) + 1 + TextWidth(word) > width) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  return out + line + "\n";
}

// The chosen options, each with its name and value in a column of 24 and
// its help beside it with its range and default.
std::string OptionBlock(bool (*chosen)(const OptionRow&)) {
  std::string text;
  for (const OptionRow& o : Options()) {
    if (!chosen(o)) continue;
    std::string help = o.help;
    if (o.range) help += "; " + RangeText(o, *o.range);
    if (const double* number = std::get_if<double>(&o.fallback))
      help += "; default " + ValueText(o, *number);
    if (const Series* series = std::get_if<Series>(&o.fallback))
      help += "; default " + std::string(SeriesName(*series));
    const std::string head = "      --" + std::string(o.name) + " " + std::string(o.value);
    text += (head.size() + 2 > 24 ? head + "\n" + std::string(24, ' ') : Pad(head, 24)) +
            Wrap(help, 55, 24);
  }
  return text;
}

// A number as --vcc-range, --temp and --tempco take it: a plain decimal,
// spaces around it and the option's unit ("V", "°C", "ppm/°C", or "v", "C",
// "ppm") after it optional.
std::optional<double> PlainNumber(std::string_view part, const OptionRow& row) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  std::vector<std::string_view> units{row.unit};
  if (row.unit == "°C") units.push_back("C");
  if (row.unit == "V") units.push_back("v");
  if (row.unit == "ppm/°C") units.push_back("ppm");
  for (std::string_view unit : units)
    if (part.size() > unit.size() && part.ends_with(unit)) {
      part.remove_suffix(unit.size());
      break;
    }
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

// A percentage as the window's number syntax writes it, the "%" optional.
std::optional<double> PercentNumber(std::string_view part, const OptionRow&) {
  if (part.ends_with('%')) part.remove_suffix(1);
  const ParsedNumber n = ParseNumber(part);
  if (!n.isNumber) return std::nullopt;
  return static_cast<double>(n.value);
}

// "4.5,5.5", "4.5V,5.5 V", "-20,70°C", "1%,10%": two numbers in the
// option's range, each read by `number`, the lower first. With `single`, one
// number stands for both (and the two may come in either order).
SpreadRange PairOf(const Arguments& arguments, std::string_view name, bool single,
                   std::string_view example,
                   std::optional<double> (*number)(std::string_view,
                                                   const OptionRow&) = PlainNumber) {
  const OptionRow& row = OptionNamed(name);
  const std::string text = *arguments.Value(name);
  const std::string wrong = "--" + std::string(name) + ": '" + text + "' should read " +
                            std::string(row.value) + " with each " + RangeText(row, *row.range) +
                            " (e.g. " + std::string(example) + ")";
  auto read = [&](std::string_view part) {
    const std::optional<double> value = number(part, row);
    if (!value || !row.range->Contains(*value)) throw UsageError{wrong};
    return *value;
  };
  const size_t comma = text.find(',');
  if (comma == std::string::npos) {
    if (!single) throw UsageError{wrong};
    const double both = read(text);
    return {both, both};
  }
  const SpreadRange range{read(std::string_view(text).substr(0, comma)),
                          read(std::string_view(text).substr(comma + 1))};
  if (!single && range.low > range.high)
    throw UsageError{"--" + std::string(name) + ": '" + text + "' gives the higher end first"};
  return range;
}

// A whole number from `low` to `high`, written out in full.
template <typename Whole>
Whole WholeOf(std::string_view name, const std::string& text, Whole low, Whole high) {
  Whole n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < low || n > high)
    throw UsageError{"--" + std::string(name) + ": '" + text + "' should be a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high)};
  return n;
}

// Whether an option names the second of its two words; the first is the
// default.
bool SecondWord(const Arguments& arguments, std::string_view name, std::string_view first,
                std::string_view second) {
  const std::optional<std::string> word = arguments.Value(name);
  if (!word || *word == first) return false;
  if (*word == second) return true;
  throw UsageError{"--" + std::string(name) + ": '" + *word + "' should be " + std::string(first) +
                   " or " + std::string(second)};
}

constexpr std::string_view kUsage =
    "Usage: quomira-cli MODE COMMAND [FIELD]... [OPTION]...\n"
    "  or:  quomira-cli design MODE --freq F|--period T [--duty D] [DESIGN OPTION]...\n"
    "  or:  quomira-cli --help | --version\n";

// Modes 1 to 3 go by these words too, beside their numbers and the library's
// words.
constexpr std::string_view kModeAliases[] = {"astable1", "astable2", "mono"};

}  // namespace

const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& o : Options())
    if (o.name == name) return &o;
  return nullptr;
}

std::string OptionFor(Field field) {
  if (field == Field::Freq) return "--freq (or --period)";
  for (const OptionRow& o : Options())
    if (o.field == field) return "--" + std::string(o.name);
  return "";
}

std::string_view UsageText() { return kUsage; }

const OptionRow& FieldOption(Field field, int unitIndex) {
  for (const OptionRow& o : Options())
    if (o.field == field && (field != Field::Freq || (unitIndex == 3) == (o.name == "period")))
      return o;
  return Options().front();
}

std::string UnitOf(Field field, int unitIndex) {
  return std::string(UnitName(*FieldOption(field, unitIndex).quantity, unitIndex));
}

std::string OptionRangeText(std::string_view name, const Interval& range) {
  return RangeText(OptionNamed(name), range);
}

int ReadMode(std::string_view word) {
  for (int mode = 1; mode <= 4; ++mode)
    if (word == ModeOf(mode).word || word == std::to_string(mode) ||
        (mode <= 3 && word == kModeAliases[mode - 1]))
      return mode;
  throw UsageError{"unknown mode '" + std::string(word) +
                   "' (1 astable, 2 diodes, 3 monostable, 4 astable3)"};
}

std::optional<FieldEntry> EntryOf(const Arguments& arguments, const OptionRow& option) {
  const std::optional<std::string> value = arguments.Value(option.name);
  if (!value) return std::nullopt;
  const EntryReading entry = ReadEntry(*option.quantity, *value);
  if (!entry.ok) throw UsageError{"--" + std::string(option.name) + ": " + entry.error};
  return entry.entry;
}

FieldNumber NumberOf(const Arguments& arguments, std::string_view name) {
  const std::optional<FieldEntry> entry = EntryOf(arguments, OptionNamed(name));
  if (!entry) return {};
  return FieldNumber::Typed(ParseNumber(entry->text).value, std::max(entry->unitIndex, 0));
}

Series SeriesOf(const Arguments& arguments, std::string_view name) {
  const std::optional<std::string> value = arguments.Value(name);
  if (!value) return std::get<Series>(OptionNamed(name).fallback);
  if (const std::optional<Series> series = SeriesNamed(*value)) return *series;
  throw UsageError{"--" + std::string(name) + ": unknown series '" + *value +
                   "' (E3, E6, E12, E24, E48, E96)"};
}

int CountOf(const Arguments& arguments, std::string_view name, int high) {
  const OptionRow& row = OptionNamed(name);
  const std::optional<std::string> value = arguments.Value(name);
  if (!value) return static_cast<int>(std::get<double>(row.fallback));
  int low = 1;
  if (row.range) {
    low = static_cast<int>(row.range->low);
    high = static_cast<int>(row.range->high);
  }
  return WholeOf(name, *value, low, high);
}

std::optional<Tolerances> TolerancesOf(const Arguments& arguments) {
  if (!arguments.Has("tolerance")) return std::nullopt;
  const SpreadRange percent = PairOf(arguments, "tolerance", true, "1%,10%", PercentNumber);
  return Tolerances{percent.low / 100, percent.high / 100};
}

std::optional<BuildParts> BuildPartsOf(const Arguments& arguments, int mode) {
  const std::optional<std::string> vcc = arguments.Value("vcc");
  const std::optional<std::string> timer = arguments.Value("timer");
  const std::optional<std::string> diode = arguments.Value("diode");
  if (!vcc && !timer && !diode) return std::nullopt;
  BuildParts parts;
  if (vcc) {
    const std::optional<double> volts = ReadVolts(*vcc);
    if (!volts) throw UsageError{"--vcc: '" + *vcc + "' is not a voltage (write 5, 3.3V or 12 V)"};
    const OptionRow& row = OptionNamed("vcc");
    if (!row.range->Contains(*volts))
      throw UsageError{"--vcc: '" + *vcc + "' lies outside " + RangeText(row, *row.range)};
    parts.vcc = *volts;
  }
  std::string error;
  if (timer) {
    const std::optional<TimerPart> t = ParseTimerText(*timer, error);
    if (!t) throw UsageError{"--timer: " + error};
    parts.timer = *t;
  }
  if (diode) {
    if (mode != 2) throw UsageError{"--diode: only mode 2 (diodes) has steering diodes"};
    const std::optional<DiodePart> d = ParseDiodeText(*diode, error);
    if (!d) throw UsageError{"--diode: " + error};
    parts.diode = *d;
  }
  return parts;
}

std::optional<SpreadRequest> SpreadRequestOf(const Arguments& arguments, int mode) {
  bool asked = false;
  for (const OptionRow& o : Options()) asked = asked || (o.batch && arguments.Has(o.name));
  if (!asked) return std::nullopt;
  SpreadRequest q;
  q.mode = mode;
  const Tolerances tolerances = TolerancesOf(arguments).value_or(
      Tolerances{Defaults().resistorTolerance, Defaults().capacitorTolerance});
  q.resistorTolerance = tolerances.resistor;
  q.capacitorTolerance = tolerances.capacitor;
  q.parts = BuildPartsOf(arguments, mode).value_or(BuildParts{});
  if (arguments.Has("vcc-range")) {
    q.supply = PairOf(arguments, "vcc-range", false, "4.5,5.5");
    if (!arguments.Has("vcc"))
      q.parts.vcc = (q.supply->low + q.supply->high) / 2;
    else if (q.parts.vcc < q.supply->low || q.parts.vcc > q.supply->high)
      throw UsageError{"--vcc: " + VoltsText(q.parts.vcc) + " lies outside --vcc-range " +
                       VoltsText(q.supply->low) + " … " + VoltsText(q.supply->high)};
  }
  if (arguments.Has("temp")) q.temperature = PairOf(arguments, "temp", false, "-20,70");
  if (arguments.Has("tempco")) {
    const SpreadRange tempco = PairOf(arguments, "tempco", true, "100,300");
    q.resistorTempco = tempco.low;
    q.capacitorTempco = tempco.high;
    if (!q.temperature && (tempco.low > 0 || tempco.high > 0))
      throw UsageError{"--tempco: give the temperature range with --temp"};
  }
  q.samples = CountOf(arguments, "samples");
  if (const std::optional<std::string> seed = arguments.Value("seed"))
    q.seed = WholeOf<std::uint64_t>("seed", *seed, 0, std::numeric_limits<std::uint64_t>::max());
  else
    q.seed = static_cast<std::uint64_t>(std::get<double>(OptionNamed("seed").fallback));
  if (SecondWord(arguments, "distribution", "uniform", "normal")) q.shape = SpreadShape::Normal;
  if (SecondWord(arguments, "timer-figures", "maximum", "typical"))
    q.basis = TimerFigureBasis::Typical;
  return q;
}

std::string HelpText() {
  std::string text(kUsage);
  text +=
      "\n"
      "Quomira, the 555-timer calculator, on the command line: the window's six\n"
      "commands on the same field texts and units (so every answer is the one the\n"
      "window gives), and a designer of standard parts.\n"
      "\n"
      "Modes:\n";
  const char* circuits[] = {
      "astable 1: Ra from Vcc to pin 7, Rb from pin 7 to\n                 the capacitor",
      "astable 2: steering diodes; Ra charges, Rb discharges",
      "one pulse of T = ln 3 · Ra · C; no Rb, no duty ratio",
      "astable 3: Rb between the capacitor and pin 7;\n                 needs 2·Rb < Ra"};
  for (int mode = 1; mode <= 4; ++mode)
    text += "  " + Pad(std::to_string(mode) + ", " + std::string(ModeOf(mode).word), 15) +
            circuits[mode - 1] + "\n";
  std::string aliases;
  for (std::string_view alias : kModeAliases)
    aliases.append(aliases.empty() ? "" : ", ").append(alias);
  text += "  (also " + aliases + ")\n\nCommands:\n";
  text += "  " + Pad("COMMAND", 9) + Pad("solves", 29) + Pad("modes", 10) + "reads\n";
  for (const CommandRow& c : Commands()) {
    std::string modes;
    for (int m = 1; m <= 4; ++m)
      if (ModeOffers(m, c.button)) modes += std::to_string(m) + " ";
    std::string reads;
    for (Field f : c.reads)
      reads.append(reads.empty() ? "" : " ").append(f == Field::Freq ? "--freq" : OptionFor(f));
    text += "  " + Pad(std::string(c.name), 9) + Pad(std::string(c.solves), 29) + Pad(modes, 10) +
            reads + "\n";
  }
  text +=
      "Mode 3 reads no --rb; 'period' is accepted for 'freq' there. A command needs\n"
      "all the fields it reads and refuses any other.\n"
      "\n"
      "Fields (--NAME VALUE or --NAME=VALUE; design reads --freq, --period and --duty\n"
      "as its target):\n";
  text += OptionBlock([](const OptionRow& o) { return o.field.has_value(); });
  text +=
      "A suffix only picks one of the window's units (Ω KΩ MΩ, pF nF μF mF,\n"
      "Hz KHz MHz sec); the number in front of it goes into the field unchanged.\n"
      "A value that needs a unit the window lacks is refused, with its spelling in\n"
      "the window's units: farads (1e-7 → 100n), milliohms, periods in ms, µs or ns\n"
      "(1ms → 0.001s), mHz and GHz.\n"
      "\n"
      "Options of the six commands:\n";
  text += OptionBlock(
      [](const OptionRow& o) { return !o.field && !o.batch && (o.scope & kCommands) != 0; });
  text +=
      "With --vcc, --timer or --diode the figures of the circuit as built follow\n"
      "the ideal ones: the real trip levels, input currents, discharge transistor,\n"
      "delays and diode drops, worked out by integrating the capacitor's charge and\n"
      "discharge (with the diodes' stored charge, CJO and TT); whether it\n"
      "oscillates at all. 'design' then ranks by them and --svg draws them. A\n"
      "supply outside the timer's datasheet range is answered with a warning.\n"
      "Left out: temperature, the parts' own drift and leakage, the output's load.\n"
      "\n";
  const DesignLimits& limits = Limits();
  text += Wrap(
      "Design: standard parts for a frequency (mode 3: a period) and a duty ratio (modes 1, 2, "
      "4; without it only the frequency counts), from the design library. Designs are ranked by "
      "their worse relative error, by the window's formulas or, with --vcc, --timer or --diode, "
      "as built; a design with a resistor outside " +
          ShownText(ResultKind::Resistance, limits.practicalOhms.low) + " … " +
          ShownText(ResultKind::Resistance, limits.practicalOhms.high) +
          " ranks as if it missed by " + NumberText(kWarnedMargin * 100) +
          " % more. Ties go to the smaller other error, then the plainer parts. Each design is "
          "listed once, by its copy nearest 10 kΩ and 100 nF. Warnings follow a list whose best "
          "design misses by more than " +
          NumberText(limits.missLimit * 100) +
          " %, a target the circuit cannot reach, and parts or frequencies impractical for a "
          "555.",
      78, 0);
  text +=
      "\n"
      "Batch spread (with the six commands that give a circuit and with 'design'):\n";
  text += OptionBlock([](const OptionRow& o) { return o.batch; });
  text += Wrap(
      "The worst case is found exactly at the corners of the part tolerances (by search where "
      "a figure peaks inside them), over the supply and temperature ranges; the batch is drawn "
      "from the seed, each board with its own supply and temperature within the ranges. The "
      "budget gives each cause alone, the others at nominal. A figure a datasheet gives only as "
      "typical is used as the bound, and the notes say so. Any of these options asks for the "
      "spread.",
      78, 0);
  text += "\nDesign options:\n";
  text += OptionBlock([](const OptionRow& o) { return !o.field && o.scope == kDesign; });
  text +=
      "\n"
      "Other options:\n"
      "      --json            print one JSON object for every outcome: the\n"
      "                        results, or {\"error\": …, \"status\": N} (the\n"
      "                        message also goes to standard error)\n"
      "  -h, --help            display this help and exit\n"
      "      --version         output version information and exit\n"
      "\n"
      "Output: the fields the command writes, with the window's number text and\n"
      "unit, then for an astable circuit its high time, low time and period.\n"
      "\n"
      "Exit status:\n"
      "  0  done\n"
      "  1  the calculation was refused (the window's message on standard\n"
      "     error), no design works, or a file could not be written\n"
      "  2  a command line that cannot be understood (the message names the\n"
      "     argument)\n"
      "\n"
      "Examples:\n"
      "  quomira-cli 1 freq --ra 1k --rb 10k --c 0.1u\n"
      "  quomira-cli 2 c --ra 1k --rb 10k --freq 1kHz --json\n"
      "  quomira-cli 3 ra --c 0.1u --period 0.001\n"
      "  quomira-cli 4 fixed --c 100n --freq 1k --duty 25 --nearest E24\n"
      "  quomira-cli 2 ratio --duty 25\n"
      "  quomira-cli 1 freq --ra 4k7 --rb 10k --c 100n --tolerance 1%,10%\n"
      "  quomira-cli 1 freq --ra \"4.7 k\" --rb 10k --c 100n --svg timing.svg\n"
      "  quomira-cli design 4 --freq 440 --duty 60 --series E96 --caps E12 --svg a4.svg\n"
      "  quomira-cli 2 freq --ra 1k --rb 10k --c 100n --vcc 5 --diode 1N4148\n"
      "  quomira-cli 1 freq --ra 1k8 --rb 3k9 --c 150n --timer NE555 --temp 0,70 --spread\n"
      "  quomira-cli design 1 --freq 1k --duty 60 --spread --vcc-range 4.5,5.5 --pick 2\n"
      "  quomira-cli design 2 --freq 1k --duty 25 --vcc 5 --timer NE555 --diode 1N4148\n";
  return text;
}
