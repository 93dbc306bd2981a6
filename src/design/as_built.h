#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/diode_parts.h"
#include "design/timer_parts.h"

// The circuit as built: the four 555 circuits with a real supply voltage, a
// real timer and, in mode 2, real steering diodes.
//
// The capacitor's voltage V moves as C·dV/dt = I(V), I being what the
// resistors, diodes, pin 7 and the comparator inputs feed into it in the
// phase at hand (discharge transistor off: charging; on: discharging). The
// time from one trip level to the other is C·∫dV/I(V):
// - where every part is linear (modes 1, 3, 4; mode 2 with ideal diodes) I
//   is a straight line and the integral is R·C·ln((V∞ − Va)/(V∞ − Vb));
// - with real diodes that store no charge (mode 2) the loop Vcc–Ra–D1–C
//   (charge) or C–D2–Rb–pin 7 (discharge) is parametrised by the conducting
//   diode's junction voltage x: its current, the other diode's reverse
//   current (a Shockley diode behind a series resistance, solved through the
//   Lambert W function by Newton's method), pin 7 and V follow from x in
//   closed form, and t = C·∫(dV/dx)/I dx runs by adaptive Gauss–Kronrod
//   (7/15 points) in ln(x − x∞), x∞ being where the current dies, to a
//   relative 1e-9 (kQuadratureTolerance);
// - with diodes that store charge (CJO, TT) the capacitor and both
//   junctions are three coupled charges: a variable-step BDF2 transient
//   (SPICE's Gear method) starts late in a discharge and runs cycle after
//   cycle until one comes back to the state it started from, or two agree
//   while the state still closes in fast (kSettledTransient).
// The latch follows the function table of every 555 datasheet at each
// instant: the trigger comparator (the capacitor below the trigger level,
// seen tdtr late) sets it, the threshold comparator (above the threshold,
// seen tdth late) resets it, and while the trigger is asserted the output
// stays high (Renesas FN2867's truth table: "TRIGGER will dominate over
// THRESHOLD"; the function table of TI's TLC555 datasheet, cited in
// timer_parts.cpp: the flip-flop is reset only while TRIG is above its
// level). With delays the cycle is found by
// following the latch from comparator event to comparator event until the
// high and low times settle.
// The circuit stops when a phase heads for a voltage (its V∞) that does not
// pass its trip level. A numeric solver that does not converge reports
// NotConverged, never its last iterate; a period beyond a day is
// Impractical.
//
// Left out: the output stage and its load, the supply's and the parts'
// own resistance and drift, the capacitor's leakage and absorption, the
// diodes' breakdown, temperature (the diodes are taken at 27 °C, as SPICE
// takes them), the comparators' offsets, the input currents' dependence on
// voltage and, in mode 3, a trigger pulse longer than the output pulse.

struct AsBuiltCircuit {
  int mode = 1;
  double ra = 0;  // ohms
  double rb = 0;  // ohms; unused in mode 3
  double c = 0;   // farads
};

struct BuildParts {
  double vcc = 5;  // volts
  TimerPart timer = TimerParts().front();
  DiodePart diode = DiodeParts().front();  // mode 2 only
  double temperature = 27;                 // °C, for the diodes' thermal voltage

  bool operator==(const BuildParts&) const = default;
};

enum class AsBuiltStatus {
  Oscillates,       // astable: runs; mode 3: the pulse ends
  ChargeStalls,     // the capacitor never reaches the threshold
  DischargeStalls,  // it never falls to the trigger level (mode 4: 2·Rb ≈ Ra)
  HoldTooHigh,      // mode 3: pin 7 cannot hold the capacitor below the threshold
  InvalidParts,     // a part or the supply is not positive, or levels inverted
  Impractical,      // runs, but its period lies outside kShortestPeriod … kLongestPeriod
  NotConverged,     // the numbers did not settle: no figures can be vouched for
};

// The periods a timer circuit is taken to run at: from a nanosecond (a
// thousand times beyond the fastest 555's few megahertz; a latch whose
// comparators chatter at a trip level lands below it) to a day. Outside,
// the figures are given but the circuit is called impractical.
inline constexpr double kShortestPeriod = 1e-9;  // seconds
inline constexpr double kLongestPeriod = 86400;  // seconds

struct AsBuiltFigures {
  AsBuiltStatus status = AsBuiltStatus::InvalidParts;
  double high = 0;    // seconds; mode 3: the pulse width
  double low = 0;     // seconds; 0 in mode 3
  double period = 0;  // high + low; mode 3: the pulse width
  double frequency = 0;
  double duty = 0;  // percent; 0 in mode 3
  // The capacitor's swing: where the high phase starts and where it ends
  // (beyond the trip levels by the delays), and the trip levels.
  double startVoltage = 0;
  double peakVoltage = 0;
  double thresholdVoltage = 0;
  double triggerVoltage = 0;
  // Where the diodes' stored charge is integrated, the transient's steps:
  // what the evaluation cost (about 0.3 μs each); 0 elsewhere.
  int transientSteps = 0;

  bool Works() const { return status == AsBuiltStatus::Oscillates; }
};

AsBuiltFigures EvaluateAsBuilt(const AsBuiltCircuit& circuit, const BuildParts& parts);

// Whether the diodes' stored charge is integrated for this circuit (mode 2,
// a diode with CJO or TT, and enough charge against C·(Vh − Vl) to move the
// period by 1e-4); elsewhere it is left out.
bool StorageMatters(const AsBuiltCircuit& circuit, const BuildParts& parts);
// How far the diodes' stored charge can move each phase of mode 2 from the
// same circuit without it (WithoutChargeStorage), as fractions of that
// circuit's phase times `high` and `low` (seconds): with stored charge the
// high phase lies within high·(1 ± r.high) and the low phase within
// low·(1 − r.lowShorter) … low·(1 + r.lowLonger). All 0 where the stored
// charge is left out (StorageMatters). A bound measured on the model, not
// proven from it: at the fall D1's stored charge leaves C, so the low phase
// shortens by about that charge over C·(Vh − Vl); D1's junction across C
// while it discharges lengthens it; the rise hardly moves the high phase,
// since what the diodes give up there reaches C through Ra either way.
// Where both resistors are practical and the shift small, the low phase's
// shift is worked out to first order (StoredCharges) and the reach is a
// margin around it, a few times narrower.
struct StoredChargeReach {
  double high = 0;
  double lowShorter = 0;
  double lowLonger = 0;
};
StoredChargeReach StoredChargeReachOf(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                      double high, double low);
// The same from the charges a resistor pair's diodes move at the edges,
// which no capacitor changes: a search works them out once per pair.
struct StoredCharges {
  double fall = 0;  // D1's carriers and junction, leaving C at the fall
  double rise = 0;  // both junctions' swing at the rise
  // Where worked out, the low phase's shift to first order: by the charge
  // leaving at the fall (seconds), and by D1's junction across C (farads,
  // to be taken over C).
  bool predicted = false;
  double fallShift = 0;
  double transitShift = 0;  // the carriers' part of fallShift
  double junction = 0;
};
StoredCharges StoredChargesOf(double ra, double rb, const BuildParts& parts);
StoredChargeReach StoredChargeReachOf(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                      double high, double low, const StoredCharges& charges);
// The most StoredChargeReachOf gives any resistor pair of these Ra and Rb
// (circuit.ra, circuit.rb) with capacitor circuit.c whose phases without
// stored charge lie within `phases` (seconds), given charges no smaller
// than the pair's fall and rise (StoredChargesOf): the reach without the
// first-order prediction, which only narrows it. Each of its terms moves
// one way with each phase, so the box's corners bound it. A search bounds
// pairs it has not evaluated with it.
struct PhaseBox {
  double highLeast = 0, highMost = 0, lowLeast = 0, lowMost = 0;
};
StoredChargeReach StoredChargeReachAtMost(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                          const PhaseBox& phases, const StoredCharges& charges);
// Whether every phase time is C times a function of the resistors: no
// delays and no stored charge that counts. Where it holds for one C it holds
// for every larger one of the same resistors (the stored charge only shrinks
// against C·ΔV). The frequency falls as C grows in all cases.
bool ScalesWithCapacitor(const AsBuiltCircuit& circuit, const BuildParts& parts);
// The same parts with the diodes' stored charge left out (CJO = TT = 0): the
// model a search over thousands of combinations can afford (ten microseconds
// an evaluation against a millisecond or more); whether a circuit runs is
// the same, since stored charge moves no phase's end point.
BuildParts WithoutChargeStorage(BuildParts parts);

// The supply outside the timer's datasheet range: the figures still come,
// but no datasheet vouches for them. None inside the range, or for a timer
// whose datasheet gives none (the ideal one).
struct SupplyWarning {
  double vcc = 0;
  double min = 0;  // the datasheet's range, volts
  double max = 0;
  std::string timer;
};
std::optional<SupplyWarning> CheckSupply(const BuildParts& parts);
// "Vcc 3.3 V lies outside the NE555's datasheet range 4.5-16 V"
std::string SupplyWarningText(const SupplyWarning& warning);

// The ideal circuit's figures from the same relations (ideal timer and
// diodes): ln2 and ln3 times the time constants, as the window computes them.
AsBuiltFigures EvaluateIdeal(const AsBuiltCircuit& circuit);

// What a status means, in a few words: "oscillates", "the capacitor never
// reaches the threshold", ….
std::string StatusText(AsBuiltStatus status, int mode);

// The capacitor voltage and the output over time: `samples` points evenly
// across `periods` periods from the start of a high phase (mode 3: from the
// trigger, over the pulse and as much again), and a point on each of the
// output's edges in between, the output already switched; in time order.
// The curve is the one the figures come from: the phases' own, or where the
// diodes' stored charge is integrated, the transient's settled cycle (drawn
// straight between its steps), so that it meets the trip levels at the
// edges. Empty when the circuit does not work.
struct WaveformPoint {
  double t = 0;
  double capacitor = 0;  // volts
  bool output = false;
};
std::vector<WaveformPoint> AsBuiltWaveform(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                           int samples, double periods);
