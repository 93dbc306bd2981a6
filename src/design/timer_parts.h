#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/circuit.h"

// What of a real 555 moves its timing: where its comparators trip, the
// currents its inputs draw from the timing capacitor, how hard its discharge
// transistor pulls pin 7 down, and how long it takes to switch. Typical
// figures from the manufacturers' datasheets (timer_parts.cpp cites each);
// a figure that no datasheet gives is 0 and left for the user to set.
struct TimerPart {
  std::string name;
  std::string kind;  // "ideal", "bipolar" or "CMOS", for the listing

  // The comparators trip at these fractions of Vcc (the internal divider)...
  double thresholdFraction = kThresholdFraction;
  double triggerFraction = kTriggerFraction;
  // ...unless pin 5 is held at a control voltage: then the threshold is that
  // voltage and the trigger level half of it. 0: pin 5 left open.
  double controlVoltage = 0;

  // Input currents in amperes: drawn from the timing node into pin 6, and
  // sourced by pin 2 into it (a bipolar 555's trigger input is a PNP base).
  double thresholdCurrent = 0;
  double triggerCurrent = 0;

  // The discharge transistor when on: pin 7 sits at saturation + resistance ·
  // current; a CMOS switch is a plain on-resistance (saturation 0). When off,
  // pin 7 still sinks the leakage current.
  double dischargeSaturation = 0;  // volts
  double dischargeResistance = 0;  // ohms
  double dischargeLeakage = 0;     // amperes

  // From the capacitor crossing a trip level to the discharge switching (and
  // the output with it), seconds.
  double thresholdDelay = 0;
  double triggerDelay = 0;

  // Supply: the datasheet's recommended range (volts; 0 where none is given)
  // and the discharge transistor at the supplies the datasheet measures it
  // at. With two or more points the transistor follows the supply: its
  // saturation and resistance are interpolated linearly in Vcc between them
  // and held beyond the outermost; with fewer, the figures above hold at
  // every supply.
  double supplyMin = 0;
  double supplyMax = 0;
  struct DischargePoint {
    double vcc = 0;
    double saturation = 0;
    double resistance = 0;

    bool operator==(const DischargePoint&) const = default;
  };
  std::vector<DischargePoint> dischargeBySupply;

  std::string source;  // where the figures come from, one line

  // How a batch of these chips strays (the batch spread reads these; the
  // model above does not). Fractions of the timing interval: the initial
  // error is one chip against the average of its production run at 25 °C;
  // the drift is per °C away from 25 °C, its sign not stated; the supply
  // sensitivity, per volt, is kept for comparison only, since the model
  // already moves with the supply. Monostable: mode 3; astable: the others.
  // Each figure: its typical value and its guaranteed maximum, 0 where the
  // datasheet gives none.
  struct RatedFigure {
    double typical = 0;
    double maximum = 0;

    bool Given() const { return typical > 0 || maximum > 0; }
    bool operator==(const RatedFigure&) const = default;
  };
  RatedFigure initialErrorMonostable;
  RatedFigure initialErrorAstable;
  RatedFigure driftMonostable;  // per °C
  RatedFigure driftAstable;
  RatedFigure supplySensitivityMonostable;  // per volt
  RatedFigure supplySensitivityAstable;
  // The datasheet's range of the trip levels at a 5 V supply, volts (0:
  // none given); shown beside the initial error, which the spread uses.
  double thresholdMin5V = 0, thresholdMax5V = 0;
  double triggerMin5V = 0, triggerMax5V = 0;
  std::string spreadSource;  // where these come from, one line

  double ThresholdVoltage(double vcc) const {
    return controlVoltage > 0 ? controlVoltage : thresholdFraction * vcc;
  }
  double TriggerVoltage(double vcc) const {
    return controlVoltage > 0 ? controlVoltage / 2 : triggerFraction * vcc;
  }
  // The discharge transistor at this supply.
  DischargePoint DischargeAt(double vcc) const;
  // Whether a supply lies inside the datasheet's range (true where the
  // datasheet gives none).
  bool SupplyInRange(double vcc) const {
    return !(supplyMax > 0) || (vcc >= supplyMin && vcc <= supplyMax);
  }
  bool operator==(const TimerPart&) const = default;
};

// The range a figure of the as-built model accepts: what the command line and
// the designer window both refuse outside of, with the parameter's name.
struct FigureRange {
  const char* key;   // as typed: "tdth", "IS", "vcc"
  const char* what;  // "threshold delay"
  double low = 0;
  double high = 0;
  const char* unit;  // "s", "A", "V", "" for a plain number
};

// The supply (vcc) and the timer figures (vth … tdtr), in that order.
const std::vector<FigureRange>& TimerFigureRanges();
const FigureRange& SupplyRange();
// The refusal for a value outside its range: "tdth must lie between 0 s and
// 1 s"; empty when the value lies inside.
std::string OutsideRange(const FigureRange& range, double value);

// ideal, NE555, TLC555, LMC555, ICM7555.
const std::vector<TimerPart>& TimerParts();

// A part by name (case-insensitive).
std::optional<TimerPart> FindTimerPart(std::string_view name);

// "NAME" or "NAME,key=value,…": a part of the table with figures of the
// user's own. Keys: vth and vtr (trip levels as fractions of Vcc), cv (control
// voltage, volts), ith, itr, ileak (amperes), vsat (volts), rdis (ohms),
// tdth, tdtr (seconds). Values take SI prefixes: 100n, 2.2u, 15, 0.1m. Each
// lies within TimerFigureRanges(); a vsat or rdis of the user's own holds at
// every supply. On failure, the reason in `error`.
std::optional<TimerPart> ParseTimerText(std::string_view text, std::string& error);

// A number with an optional SI prefix (f p n u μ m k M G) and an optional
// unit letter after it (100nA, 15Ω, 0.2V, 100ns): the value in base units.
std::optional<double> ParseSiNumber(std::string_view text);

// text in single quotes, for messages.
std::string Quoted(std::string_view text);
