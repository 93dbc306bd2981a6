#include "design/diode_parts.h"

#include <cctype>

#include "design/timer_parts.h"

namespace {

DiodePart Spice(const char* name, double is, double n, double rs, double cjo, double vj, double m,
                double tt, const char* source) {
  DiodePart d;
  d.name = name;
  d.is = is;
  d.n = n;
  d.rs = rs;
  d.cjo = cjo;
  d.vj = vj;
  d.m = m;
  d.tt = tt;
  d.source = source;
  return d;
}

// SPICE's own defaults where a card leaves a figure out: VJ = 1 V and
// M = 0.5 (they matter only with a CJO).
constexpr double kSpiceVj = 1;
constexpr double kSpiceM = 0.5;

std::vector<DiodePart> MakeParts() {
  DiodePart ideal;
  ideal.name = "ideal";
  ideal.ideal = true;
  ideal.source = "no forward drop, no reverse current, no stored charge";
  return {
      ideal,
      // The 1N4148 card marked mfg=OnSemi in the standard diode library
      // (Standard.dio) distributed with LTspice: .model 1N4148 D(Is=2.52n
      // Rs=.568 N=1.752 Cjo=4p M=.4 tt=20n …). It gives no VJ: SPICE's 1 V.
      // No manufacturer card could be retrieved; the same IS, N, RS, CJO, M
      // and TT appear as the 1N914 example of several SPICE references.
      Spice("1N4148", 2.52e-9, 1.752, 0.568, 4e-12, kSpiceVj, 0.4, 20e-9,
            "Standard.dio 1N4148 card (mfg=OnSemi): IS=2.52n N=1.752 RS=0.568 CJO=4p M=0.4 "
            "TT=20n, VJ not given (SPICE's 1 V)"),
      // Central Semiconductor SPICE model of the 1N914, Rev A (12/07/11):
      // IS=6.2229E-9, N=1.9224, RS=.33636. Its charge terms (CJO, VJ, M, TT)
      // could not be retrieved: 0 here; give the full card as the user's own.
      Spice("1N914", 6.2229e-9, 1.9224, 0.33636, 0, kSpiceVj, kSpiceM, 0,
            "Central Semiconductor 1N914 model Rev A: IS=6.2229n N=1.9224 RS=0.33636; charge "
            "terms not found (0)"),
      // Diodes Incorporated SPICE model 1N4001.spice.txt: .MODEL DI_1N4001 D
      // (IS=76.9p RS=42.0m BV=50.0 IBV=5.00u CJO=39.8p M=0.333 N=1.45 TT=4.32u).
      // It gives no VJ: SPICE's 1 V.
      Spice("1N4001", 76.9e-12, 1.45, 42.0e-3, 39.8e-12, kSpiceVj, 0.333, 4.32e-6,
            "Diodes Inc. DI_1N4001 model: IS=76.9p N=1.45 RS=42.0m CJO=39.8p M=0.333 TT=4.32u, "
            "VJ not given (SPICE's 1 V)"),
      // Diodes Incorporated SPICE model 1N5817.spice.txt: .MODEL DI_1N5817 D
      // (IS=870u RS=81.3m BV=20.0 IBV=1.00m CJO=203p M=0.333 N=1.81 TT=4.32u).
      // It gives no VJ: SPICE's 1 V. Its IS is a high-current fit: it also
      // stands for a reverse leakage of up to 870 μA, the order of the
      // datasheet's 1 mA maximum, and the model keeps it, so this Schottky
      // can stop the mode-2 circuit.
      Spice("1N5817", 870e-6, 1.81, 81.3e-3, 203e-12, kSpiceVj, 0.333, 4.32e-6,
            "Diodes Inc. DI_1N5817 model: IS=870u N=1.81 RS=81.3m CJO=203p M=0.333 TT=4.32u, "
            "VJ not given (SPICE's 1 V)"),
      // No manufacturer SPICE card was found for the BAT54 (nor other
      // small Schottkys): give its card as the user's own.
  };
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

const std::vector<DiodePart>& DiodeParts() {
  static const std::vector<DiodePart> parts = MakeParts();
  return parts;
}

// What SPICE cards of small-signal, rectifier and Schottky diodes span, with
// room: IS from a low-leakage junction to a power Schottky's fit, N from an
// ideal junction to a recombination-dominated one, up to 1 kΩ in series, up
// to 10 nF of junction capacitance and 100 μs of transit time (a 1N4001 has
// 40 pF and 4.3 μs).
const std::vector<FigureRange>& DiodeFigureRanges() {
  static const std::vector<FigureRange> ranges = {
      {"IS", "saturation current", 1e-18, 0.1, "A"}, {"N", "emission coefficient", 0.5, 5, ""},
      {"RS", "series resistance", 0, 1000, "ohm"},   {"CJO", "junction capacitance", 0, 10e-9, "F"},
      {"VJ", "junction potential", 0.1, 2, "V"},     {"M", "grading coefficient", 0, 0.9, ""},
      {"TT", "transit time", 0, 100e-6, "s"},
  };
  return ranges;
}

std::optional<DiodePart> ParseDiodeText(std::string_view text, std::string& error) {
  if (text.find(',') == std::string_view::npos) {
    for (const DiodePart& d : DiodeParts()) {
      if (SameName(d.name, text)) return d;
    }
    error = "unknown diode " + Quoted(text) + "; known:";
    for (const DiodePart& d : DiodeParts()) error += " " + d.name;
    error += ", or IS,N,RS[,CJO,VJ,M,TT]";
    return std::nullopt;
  }
  const std::vector<FigureRange>& ranges = DiodeFigureRanges();
  std::vector<double> values;
  std::string_view rest = text;
  for (;;) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    if (values.size() == ranges.size()) {
      error = "a diode of your own is IS,N,RS[,CJO,VJ,M,TT]: three to seven numbers";
      return std::nullopt;
    }
    const std::optional<double> v = ParseSiNumber(item);
    if (!v) {
      error = Quoted(item) + " is not a number for " + ranges[values.size()].key;
      return std::nullopt;
    }
    values.push_back(*v);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  if (values.size() < 3) {
    error = "a diode of your own is IS,N,RS[,CJO,VJ,M,TT]: three to seven numbers";
    return std::nullopt;
  }
  values.resize(ranges.size(), 0);
  const bool charged = values[3] > 0;
  for (size_t i = 0; i < ranges.size(); ++i) {
    // VJ matters only with a CJO; left out (0) it is then not checked.
    if (i == 4 && !charged && values[i] == 0) continue;
    error = OutsideRange(ranges[i], values[i]);
    if (!error.empty()) return std::nullopt;
  }
  DiodePart d;
  d.name = std::string(text);
  d.is = values[0];
  d.n = values[1];
  d.rs = values[2];
  d.cjo = values[3];
  d.vj = charged ? values[4] : 1;
  d.m = values[5];
  d.tt = values[6];
  d.source = "the user's own";
  return d;
}
