#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "design/as_built.h"

// How far a batch of boards built to one design strays: the resistors and
// the capacitor within their tolerances (and their temperature
// coefficients), the timer from chip to chip and with temperature (its
// datasheet's figures, TimerPart), the supply over a range. Every board is
// the circuit as built (EvaluateAsBuilt), so the supply, the timer's input
// currents and discharge transistor and real diodes act as the model has
// them.
//
//   SpreadRequest q;
//   q.mode = 1; q.ra = 1000; q.rb = 6800; q.c = 100e-9;
//   q.parts.timer = *FindTimerPart("NE555");
//   q.supply = {4.5, 5.5};
//   q.temperature = {0, 70};
//   const SpreadResult r = EvaluateSpread(q);
//   // r.timing.min … r.timing.max, r.timing.p50, r.budget[…]
//
// Two answers:
// - the worst case: the extremes over every cause at once. The period grows
//   with Ra, Rb and C and the duty ratio moves one way with Ra and the other
//   with Rb in every mode, so these are weighed exactly at the corners of the
//   part tolerances; the one interior extreme, mode 4's highest frequency
//   (at a fixed Rb it peaks where Rb/Ra is about 0.383), is found by a
//   golden-section search over Ra. The supply and the temperature move the
//   circuit through the model, which promises no monotonicity there: each
//   range is weighed at 9 evenly spaced points, its ends among them, and an
//   extreme found inside a range is refined by golden section between the
//   neighbouring points. The timer's initial error and drift scale the
//   whole period (a datasheet gives the error of the timing interval, not
//   how it splits between the two phases), so they move the frequency and
//   leave the duty ratio alone.
// - the distribution: `samples` boards drawn from a seeded generator
//   (std::mt19937_64, whose sequence the standard fixes, with our own
//   transforms to uniform and normal numbers, so a seed gives the same
//   batch on every platform), each part uniform within its tolerance or
//   normal with the tolerance at 3σ, cut off at the tolerance, as a maker's
//   final test does. Each board gets its own supply and temperature,
//   uniform over the ranges: the histogram is the batch over its operating
//   range. Mode 2 with real diodes goes through an interpolant of the model
//   (spread.cpp says what it relies on): checked against it to 1e-10 where
//   the diodes' stored charge is left out; where it counts, every board of
//   the model is a transient, and the interpolant (the model without stored
//   charge plus an interpolated correction) is held to 1e-4 of the high
//   time and the period, three times the transient's own accuracy. The
//   worst case then screens its boards through it and weighs the extremes
//   it finds by the model itself. The Surrogate note gives the largest
//   error found against the model.
//
// The budget: the worst case of each cause alone, the others at nominal.
//
// Temperature acts three ways: the timer's drift (its datasheet's figure,
// measured with the timer alone drifting), the parts' coefficients, and
// the model's own dependence (the diodes' thermal voltage); none of these
// counts another. Drift and coefficients are taken from 25 °C, the
// datasheets' reference, with their sign unknown: each board draws it.
//
// Figures counted once: a chip's spread is its datasheet's initial timing
// error, not the range of its trip levels as well; the trip-level limits
// are production test limits far wider than the timing error the same
// datasheet measures, and they move together, so the timing error is the
// figure that describes a batch. The datasheet's supply sensitivity is not
// added to the model's own supply dependence (it describes the same thing);
// a note sets the two side by side.
enum class SpreadShape {
  Uniform,  // anywhere within the tolerance, equally likely
  Normal,   // the tolerance at 3σ, cut off there
};

// Which of the timer's datasheet figures to use where both are given.
enum class TimerFigureBasis {
  Maximum,  // the guaranteed maximum; the typical figure where only that is given
  Typical,  // the typical figure; the maximum where only that is given
};

// The largest batch a request may ask for.
inline constexpr int kMostSamples = 1'000'000;

struct SpreadRange {
  double low = 0;
  double high = 0;
};

struct SpreadRequest {
  int mode = 1;
  double ra = 0;     // ohms
  double rb = 0;     // ohms; unused in mode 3
  double c = 0;      // farads
  BuildParts parts;  // the nominal board: supply, timer, diodes, temperature

  double resistorTolerance = 0.01;  // fractions: 0.01 for ±1 %
  double capacitorTolerance = 0.1;
  SpreadShape shape = SpreadShape::Uniform;

  std::optional<SpreadRange> supply;       // volts; none: parts.vcc only; one voltage: that supply
  std::optional<SpreadRange> temperature;  // °C; none: no temperature effects at all
  // The parts' temperature coefficients, ±ppm/°C from 25 °C, each part's
  // own sign drawn like its tolerance. None by default.
  double resistorTempco = 0;
  double capacitorTempco = 0;

  TimerFigureBasis basis = TimerFigureBasis::Maximum;
  // The user's own figures for the timer, replacing its datasheet's:
  // initial error (fraction) and drift (fraction per °C).
  std::optional<double> timerError;
  std::optional<double> timerDrift;

  int samples = 10000;  // up to kMostSamples
  std::uint64_t seed = 1;
  int bins = 40;
  // Evaluate every board by the model, never through the interpolant.
  bool direct = false;
};

struct SpreadHistogram {
  double low = 0;   // the first bin's lower edge
  double high = 0;  // the last bin's upper edge
  std::vector<int> counts;
};

// One figure: the frequency in hertz (mode 3: the period in seconds), or
// the duty ratio in percent.
struct FigureSpread {
  double nominal = 0;
  double min = 0;  // worst case
  double max = 0;
  double p01 = 0;  // the batch
  double p50 = 0;
  double p99 = 0;
  SpreadHistogram histogram;
  // A worst-case bound that means nothing because a board may stop: near
  // there the frequency and the duty ratio fall towards 0 (min), the pulse
  // grows without bound (mode 3: max).
  bool openLow = false;
  bool openHigh = false;
};

// The axis a histogram of the figure is drawn over: the worst case where it
// is bounded, else the batch's own extremes; a narrow band around the one
// value when every board came out alike.
SpreadRange HistogramAxis(const FigureSpread& figure);

enum class SpreadCause { Resistors, Capacitor, TimerChip, Supply, Temperature };

// The worst case of one cause alone. `present` is false when the request
// gives that cause nothing to vary (its min and max are then the nominal).
struct BudgetLine {
  SpreadCause cause = SpreadCause::Resistors;
  bool present = false;
  double timingMin = 0, timingMax = 0;
  double dutyMin = 0, dutyMax = 0;
};

enum class SpreadNoteKind {
  TimerErrorTypicalOnly,  // value: the figure used (fraction)
  TimerErrorMaximumOnly,  // value: the figure used; no typical figure given
  TimerErrorNone,         // the datasheet gives no initial error
  TimerErrorUser,         // value: the user's figure
  TimerDriftTypicalOnly,  // value: per °C
  TimerDriftNone,
  TimerDriftUser,
  SupplyThroughModel,  // value: the model's spread over the supply range, fraction of the nominal
                       // timing; other: the datasheet's sensitivity times the range (0: none)
  MayStop,             // some corner does not oscillate: the minimum means nothing
  SamplesFailed,       // value: how many samples did not oscillate
  Surrogate,           // value: the largest relative error found against the model
  BatchCut,            // value: the boards weighed, other: the boards asked for (stored
                       // charge without an interpolant: each board a transient)
};

struct SpreadNote {
  SpreadNoteKind kind;
  double value = 0;
  double other = 0;
};

enum class SpreadStatus {
  Ok,
  InvalidRequest,  // a part, a tolerance, a range or the sample count is out of bounds
  NominalFails,    // the nominal board does not oscillate
};

struct SpreadResult {
  SpreadStatus status = SpreadStatus::InvalidRequest;
  std::string error;  // for InvalidRequest: which input, in English
  int mode = 1;
  FigureSpread timing;  // frequency (mode 3: period)
  FigureSpread duty;    // modes 1, 2, 4
  // A worst-case corner stops oscillating: near there the frequency and the
  // duty ratio fall towards 0 (mode 3: the pulse grows without bound), so
  // timing.min and duty.min are 0 (mode 3: timing.max is infinite).
  bool mayStop = false;
  double timerError = 0;           // the chip-to-chip figure used (fraction)
  double timerDrift = 0;           // per °C
  std::vector<BudgetLine> budget;  // one line per cause, in SpreadCause order
  int samples = 0;                 // drawn
  int failing = 0;         // of them, boards that do not oscillate (left out of the percentiles)
  bool surrogate = false;  // the batch was evaluated through the interpolant (see spread.cpp)
  std::vector<SpreadNote> notes;

  bool ok() const { return status == SpreadStatus::Ok; }
};

SpreadResult EvaluateSpread(const SpreadRequest& request);

// A note in English, for the command line and the logs.
std::string SpreadNoteText(const SpreadNote& note);
const char* SpreadCauseName(SpreadCause cause);

// The generator behind the batch, exposed for tests: uniform on [0, 1) from
// the top 53 bits, and a standard normal number by Box–Muller.
class SpreadRandom {
 public:
  explicit SpreadRandom(std::uint64_t seed);
  double Uniform();
  double Normal();
  // A number in [−1, 1]: uniform, or normal with ±1 at 3σ, cut off at ±1.
  double Within(SpreadShape shape);

 private:
  std::mt19937_64 engine_;
  double spare_ = 0;
  bool hasSpare_ = false;
};
