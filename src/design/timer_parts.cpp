#include "design/timer_parts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A bipolar discharge transistor's saturation voltage grows with its current.
// The datasheets give two typical points; the line through them is the
// saturation voltage plus resistance that the model uses.
struct SaturationLine {
  double saturation;
  double resistance;
};
SaturationLine LineThrough(double v1, double i1, double v2, double i2) {
  const double r = (v2 - v1) / (i2 - i1);
  return {v1 - r * i1, r};
}

std::vector<TimerPart> MakeParts() {
  std::vector<TimerPart> parts;

  TimerPart ideal;
  ideal.name = "ideal";
  ideal.kind = "ideal";
  ideal.source = "trip levels 2/3 and 1/3 of Vcc, no input current, a perfect switch, no delay";
  parts.push_back(ideal);

  // NE555 (bipolar). Texas Instruments SLFS022 (NE555, SA555, SE555),
  // "Electrical Characteristics, VCC = 5 V to 15 V, TA = 25 °C", NE555
  // column, typical: THRES current 30 nA; TRIG current 0.5 μA (TRIG at 0 V);
  // DISCH switch off-state current 20 nA; CONT voltage (open circuit) 3.3 V
  // at VCC = 5 V and 10 V at 15 V, i.e. 2/3 of VCC.
  // STMicroelectronics NE555/SA555/SE555 datasheet, "Electrical
  // characteristics" (continued), NE555 typical: discharge pin saturation
  // voltage 80 mV at VCC = 5 V, Idis = 4.5 mA and 180 mV at VCC = 15 V,
  // Idis = 15 mA.
  // Neither gives a delay from the threshold or trigger crossing to the
  // discharge switching (only output rise and fall times of 100 ns): 0 here,
  // settable as tdth and tdtr.
  TimerPart ne555;
  ne555.name = "NE555";
  ne555.kind = "bipolar";
  ne555.thresholdCurrent = 30e-9;
  ne555.triggerCurrent = 0.5e-6;
  ne555.dischargeLeakage = 20e-9;
  const SaturationLine ne = LineThrough(0.080, 4.5e-3, 0.180, 15e-3);
  ne555.dischargeSaturation = ne.saturation;
  ne555.dischargeResistance = ne.resistance;
  // The two saturation points are at 5 V and 15 V, one current each: the line
  // through them is all they give, so it holds at every supply.
  // Supply: SLFS022, "Recommended Operating Conditions", VCC 4.5 V to 16 V.
  ne555.supplyMin = 4.5;
  ne555.supplyMax = 16;
  ne555.source =
      "TI SLFS022 Electrical Characteristics (typ.), supply 4.5-16 V; ST NE555 datasheet, "
      "discharge saturation 80 mV @ 4.5 mA, 180 mV @ 15 mA";
  // Batch spread. TI SLFS022, "Operating Characteristics, VCC = 5 V to
  // 15 V, TA = 25 °C", NE555 column: initial error of timing interval,
  // monostable 1 % typ, 3 % max, astable 2.25 % typ (no maximum);
  // temperature coefficient of timing interval (TA = MIN to MAX), monostable
  // 50 ppm/°C typ, astable 150 ppm/°C typ; supply-voltage sensitivity of
  // timing interval, monostable 0.1 %/V typ, 0.5 %/V max, astable 0.3 %/V
  // typ. "Electrical Characteristics", VCC = 5 V: THRES voltage level
  // 2.4–4.2 V, TRIG voltage level 1.1–2.2 V.
  ne555.initialErrorMonostable = {0.01, 0.03};
  ne555.initialErrorAstable = {0.0225, 0};
  ne555.driftMonostable = {50e-6, 0};
  ne555.driftAstable = {150e-6, 0};
  ne555.supplySensitivityMonostable = {0.001, 0.005};
  ne555.supplySensitivityAstable = {0.003, 0};
  ne555.thresholdMin5V = 2.4;
  ne555.thresholdMax5V = 4.2;
  ne555.triggerMin5V = 1.1;
  ne555.triggerMax5V = 2.2;
  ne555.spreadSource =
      "TI SLFS022 Operating Characteristics (NE555) and Electrical Characteristics";
  // Supply: SLFS022, "Recommended Operating Conditions", VCC 4.5 V to 16 V.
  ne555.supplyMin = 4.5;
  ne555.supplyMax = 16;
  parts.push_back(ne555);

  // TLC555 (LinCMOS). Texas Instruments SLFS043, "electrical characteristics
  // at VDD = 5 V, TA = 25 °C", typical: threshold current 10 pA; trigger
  // current 10 pA; control voltage (open circuit) 66.7 % of the supply;
  // discharge switch on-state voltage 0.14 V at IOL = 10 mA (14 Ω);
  // discharge switch off-state current 0.1 nA. No propagation delay is given.
  TimerPart tlc555;
  tlc555.name = "TLC555";
  tlc555.kind = "CMOS";
  tlc555.thresholdCurrent = 10e-12;
  tlc555.triggerCurrent = 10e-12;
  tlc555.dischargeResistance = 0.14 / 10e-3;
  tlc555.dischargeLeakage = 0.1e-9;
  // SLFS043, the electrical characteristics table at VDD = 15 V and 25 °C
  // free-air temperature, typical: discharge switch on-state voltage 0.77 V at
  // IOL = 100 mA (7.7 Ω). Supply: the features list of SLFS043 (as reproduced
  // in TI's fax-back text of the part) gives single-supply operation from 2 V
  // to 18 V, which is also the absolute maximum; the recommended operating
  // conditions could not be retrieved here.
  tlc555.dischargeBySupply = {{5, 0, 0.14 / 10e-3}, {15, 0, 0.77 / 100e-3}};
  tlc555.supplyMin = 2;
  tlc555.supplyMax = 18;
  tlc555.source =
      "TI SLFS043 electrical characteristics at VDD = 5 V and 15 V (typ.), supply 2-18 V";
  // Batch spread. TI SLFS043, "operating characteristics, VDD = 5 V, TA =
  // 25 °C": initial error of timing interval 1 % typ, 3 % max and supply
  // voltage sensitivity of timing interval 0.1 %/V typ, 0.5 %/V max (VDD =
  // 5 V to 15 V, RA = RB = 1 kΩ to 100 kΩ, CT = 0.1 μF): one figure, used
  // for the monostable and the astable circuit alike. "electrical
  // characteristics at VDD = 5 V": threshold voltage 2.8–3.8 V, trigger
  // voltage 1.36–1.96 V. The datasheet gives no temperature coefficient of
  // the timing interval: none here, the user's to set.
  tlc555.initialErrorMonostable = {0.01, 0.03};
  tlc555.initialErrorAstable = {0.01, 0.03};
  tlc555.supplySensitivityMonostable = {0.001, 0.005};
  tlc555.supplySensitivityAstable = {0.001, 0.005};
  tlc555.thresholdMin5V = 2.8;
  tlc555.thresholdMax5V = 3.8;
  tlc555.triggerMin5V = 1.36;
  tlc555.triggerMax5V = 1.96;
  tlc555.spreadSource = "TI SLFS043 operating characteristics and electrical characteristics";
  // Supply: the features list of SLFS043 gives single-supply operation
  // from 2 V to 18 V.
  tlc555.supplyMin = 2;
  tlc555.supplyMax = 18;
  parts.push_back(tlc555);

  // LMC555 (CMOS). Texas Instruments SNAS558, "Electrical Characteristics",
  // typical: control voltage 3.3 V at VS = 5 V (8.0 V at 12 V: 2/3 of the
  // supply); trigger current and threshold current 10 pA (VS = 5 V);
  // discharge saturation voltage 150 mV at VS = 5 V, IDIS = 10 mA (15 Ω);
  // discharge leakage 1.0 nA (VS = 12 V); trigger propagation delay 100 ns
  // (VS = 5 V, trigger to output). No delay from the threshold is given.
  TimerPart lmc555;
  lmc555.name = "LMC555";
  lmc555.kind = "CMOS";
  lmc555.thresholdCurrent = 10e-12;
  lmc555.triggerCurrent = 10e-12;
  lmc555.dischargeResistance = 0.150 / 10e-3;
  lmc555.dischargeLeakage = 1.0e-9;
  lmc555.triggerDelay = 100e-9;
  // SNAS558, "Electrical Characteristics", typical: discharge saturation
  // voltage 75 mV at VS = 1.5 V, IDIS = 1 mA (75 Ω); none at 12 V, so the 5 V
  // figure holds above 5 V. Supply: SNAS558 characterises the part from
  // VS = 1.5 V, and its absolute maximum supply is 15 V.
  lmc555.dischargeBySupply = {{1.5, 0, 0.075 / 1e-3}, {5, 0, 0.150 / 10e-3}};
  lmc555.supplyMin = 1.5;
  lmc555.supplyMax = 15;
  lmc555.source = "TI SNAS558 Electrical Characteristics (typ.), supply 1.5-15 V";
  // Batch spread. TI SNAS558, "Electrical Characteristics": timing
  // accuracy (monostable test circuit, VS = 5 V) 1.0 ms min, 1.1 ms typ,
  // 1.20 ms max, i.e. ±9.1 % guaranteed with no typical spread; astable
  // frequency (VS = 12 V) 4.0 kHz min, 4.8 typ, 5.6 max, i.e. ±16.7 %;
  // timing shift with supply 0.3 %/V typ (VS = 5 V ± 1 V); timing shift
  // with temperature 75 ppm/°C typ (VS = 5 V, −40 °C to 85 °C), used for
  // both circuits; control voltage at VS = 5 V 2.9–3.8 V (the threshold;
  // the trigger level is half of it).
  lmc555.initialErrorMonostable = {0, 0.1 / 1.1};
  lmc555.initialErrorAstable = {0, 0.8 / 4.8};
  lmc555.driftMonostable = {75e-6, 0};
  lmc555.driftAstable = {75e-6, 0};
  lmc555.supplySensitivityMonostable = {0.003, 0};
  lmc555.supplySensitivityAstable = {0.003, 0};
  lmc555.thresholdMin5V = 2.9;
  lmc555.thresholdMax5V = 3.8;
  lmc555.triggerMin5V = lmc555.thresholdMin5V / 2;
  lmc555.triggerMax5V = lmc555.thresholdMax5V / 2;
  lmc555.spreadSource =
      "TI SNAS558 Electrical Characteristics (timing accuracy, astable frequency)";
  // Supply: SNAS558 characterises the part from VS = 1.5 V; its absolute
  // maximum supply is 15 V.
  lmc555.supplyMin = 1.5;
  lmc555.supplyMax = 15;
  parts.push_back(lmc555);

  // ICM7555 (CMOS). Renesas (Intersil) FN2867, ICM7555/ICM7556, its
  // electrical table, typical: discharge output voltage 0.2 V at VDD = 5 V,
  // ISINK = 15 mA (13.3 Ω); at 15 V only a maximum. Supply voltage,
  // functional operation: 2 V to 18 V. FN2867 gives the threshold and
  // trigger currents no typical figure, the discharge leakage only a maximum
  // (10 nA) and no propagation delay: 0 here, each the user's to set (ith,
  // itr, ileak, tdth, tdtr).
  TimerPart icm7555;
  icm7555.name = "ICM7555";
  icm7555.kind = "CMOS";
  icm7555.dischargeResistance = 0.2 / 15e-3;
  icm7555.supplyMin = 2;
  icm7555.supplyMax = 18;
  icm7555.source =
      "Renesas/Intersil FN2867 electrical table (typ.), supply 2-18 V; input currents "
      "not given";
  // Batch spread. The copies of Renesas FN2867 at hand do not show its
  // timing rows; Philips Semiconductors' ICM7555 data sheet
  // (1994-08-31), "DC and AC electrical characteristics", astable mode
  // timing (RA, RB = 1 kΩ to 100 kΩ, C = 0.1 μF): initial accuracy 1.0 %
  // typ, drift with supply voltage 0.1 %/V typ, drift with temperature
  // 50 ppm/°C typ at VDD = 5 V (75 at 10 V, 100 at 15 V); threshold voltage
  // 0.63–0.67 VDD and trigger voltage 0.29–0.34 VDD at VDD = 5 V. No
  // monostable figures and no maxima: those are the user's to set.
  icm7555.initialErrorAstable = {0.01, 0};
  icm7555.driftAstable = {50e-6, 0};
  icm7555.supplySensitivityAstable = {0.001, 0};
  icm7555.thresholdMin5V = 0.63 * 5;
  icm7555.thresholdMax5V = 0.67 * 5;
  icm7555.triggerMin5V = 0.29 * 5;
  icm7555.triggerMax5V = 0.34 * 5;
  icm7555.spreadSource = "Philips ICM7555 data sheet 1994, astable mode timing (typ.)";
  // Supply: FN2867, supply voltage for functional operation 2 V to 18 V.
  icm7555.supplyMin = 2;
  icm7555.supplyMax = 18;
  parts.push_back(icm7555);

  return parts;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

const std::vector<TimerPart>& TimerParts() {
  static const std::vector<TimerPart> parts = MakeParts();
  return parts;
}

TimerPart::DischargePoint TimerPart::DischargeAt(double vcc) const {
  const std::vector<DischargePoint>& p = dischargeBySupply;
  if (p.size() < 2) return {vcc, dischargeSaturation, dischargeResistance};
  if (!(vcc > p.front().vcc)) return p.front();
  if (!(vcc < p.back().vcc)) return p.back();
  size_t i = 1;
  while (p[i].vcc < vcc) ++i;
  const double k = (vcc - p[i - 1].vcc) / (p[i].vcc - p[i - 1].vcc);
  return {vcc, p[i - 1].saturation + k * (p[i].saturation - p[i - 1].saturation),
          p[i - 1].resistance + k * (p[i].resistance - p[i - 1].resistance)};
}

// What a 555 can physically be given, with room around every datasheet:
// supplies of 1–30 V (every listed timer's datasheet range, 1.5–18 V, lies
// inside, with room for a part of the user's own and for trying a part just
// outside its rating: the datasheet range is a warning, not a refusal; below
// a volt no 555 switches, above 30 V none survives), input and leakage currents up to 10 μA (a
// bipolar trigger input draws at most 2 μA), a discharge switch up to 2 V and 1 kΩ, and delays up
// to a second (a real comparator switches in microseconds; longer ones are for trying the latch
// out, and the evaluation stays bounded).
const FigureRange& SupplyRange() {
  static const FigureRange range{"vcc", "supply", 1, 30, "V"};
  return range;
}

const std::vector<FigureRange>& TimerFigureRanges() {
  static const std::vector<FigureRange> ranges = {
      {"vth", "threshold level (fraction of Vcc)", 0.05, 0.95, ""},
      {"vtr", "trigger level (fraction of Vcc)", 0.05, 0.95, ""},
      {"cv", "control voltage", 0.01, 100, "V"},
      {"ith", "threshold input current", 0, 10e-6, "A"},
      {"itr", "trigger input current", 0, 10e-6, "A"},
      {"ileak", "discharge leakage", 0, 10e-6, "A"},
      {"vsat", "discharge saturation", 0, 2, "V"},
      {"rdis", "discharge resistance", 0, 1000, "ohm"},
      {"tdth", "threshold delay", 0, 1, "s"},
      {"tdtr", "trigger delay", 0, 1, "s"},
  };
  return ranges;
}

std::string OutsideRange(const FigureRange& range, double value) {
  if (value >= range.low && value <= range.high) return {};
  auto text = [&](double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%g%s%s", v, *range.unit ? " " : "", range.unit);
    return std::string(buffer);
  };
  return std::string(range.key) + " (" + range.what + ") must lie between " + text(range.low) +
         " and " + text(range.high);
}

std::optional<TimerPart> FindTimerPart(std::string_view name) {
  for (const TimerPart& part : TimerParts()) {
    if (SameName(part.name, Trim(name))) return part;
  }
  return std::nullopt;
}

std::optional<double> ParseSiNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // The number: digits, a point, an exponent (from_chars reads them all).
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (*begin == '+') ++begin;
  const auto [stop, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  std::string_view rest(stop, static_cast<size_t>(end - stop));
  double scale = 1;
  struct Prefix {
    std::string_view text;
    double scale;
  };
  static constexpr Prefix kPrefixes[] = {
      {"meg", 1e6},       {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"\xC2\xB5", 1e-6},
      {"\xCE\xBC", 1e-6}, {"m", 1e-3},  {"k", 1e3},   {"K", 1e3},  {"M", 1e6},  {"G", 1e9}};
  for (const Prefix& p : kPrefixes) {
    if (rest.substr(0, p.text.size()) == p.text) {
      // "m" alone is milli, but an "m" that begins "meg" was taken above.
      scale = p.scale;
      rest.remove_prefix(p.text.size());
      break;
    }
  }
  static constexpr std::string_view kUnits[] = {"", "A", "V", "s", "F", "\xCE\xA9", "ohm", "Hz"};
  for (std::string_view unit : kUnits) {
    if (rest == unit) return value * scale;
  }
  return std::nullopt;
}

std::optional<TimerPart> ParseTimerText(std::string_view text, std::string& error) {
  const size_t comma = text.find(',');
  const std::string_view name = Trim(text.substr(0, comma));
  std::optional<TimerPart> part = FindTimerPart(name);
  if (!part) {
    error = "unknown timer " + Quoted(name) + "; known:";
    for (const TimerPart& p : TimerParts()) error += " " + p.name;
    return std::nullopt;
  }
  std::string_view rest =
      comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  bool changed = false;
  while (comma != std::string_view::npos) {
    const size_t next = rest.find(',');
    const std::string_view item = Trim(rest.substr(0, next));
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      error = Quoted(item) + " is not key=value";
      return std::nullopt;
    }
    const std::string_view key = Trim(item.substr(0, eq));
    const std::optional<double> value = ParseSiNumber(item.substr(eq + 1));
    if (!value) {
      error = Quoted(item.substr(eq + 1)) + " is not a number for " + std::string(key);
      return std::nullopt;
    }
    const double v = *value;
    const std::vector<FigureRange>& ranges = TimerFigureRanges();
    const auto range = std::find_if(ranges.begin(), ranges.end(),
                                    [&](const FigureRange& r) { return key == r.key; });
    if (range == ranges.end()) {
      error = "unknown timer figure " + Quoted(key) + "; known:";
      for (const FigureRange& r : ranges) error += std::string(" ") + r.key;
      return std::nullopt;
    }
    error = OutsideRange(*range, v);
    if (!error.empty()) return std::nullopt;
    if (key == "vth") {
      part->thresholdFraction = v;
    } else if (key == "vtr") {
      part->triggerFraction = v;
    } else if (key == "cv") {
      part->controlVoltage = v;
    } else if (key == "ith") {
      part->thresholdCurrent = v;
    } else if (key == "itr") {
      part->triggerCurrent = v;
    } else if (key == "ileak") {
      part->dischargeLeakage = v;
    } else if (key == "vsat") {
      part->dischargeSaturation = v;
      part->dischargeBySupply.clear();
    } else if (key == "rdis") {
      part->dischargeResistance = v;
      part->dischargeBySupply.clear();
    } else if (key == "tdth") {
      part->thresholdDelay = v;
    } else {
      part->triggerDelay = v;
    }
    changed = true;
    if (next == std::string_view::npos) break;
    rest = rest.substr(next + 1);
  }
  if (part->controlVoltage == 0 && !(part->triggerFraction < part->thresholdFraction)) {
    error = "the trigger level must lie below the threshold";
    return std::nullopt;
  }
  if (changed) part->name += "*";  // marks figures of the user's own
  return part;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}
