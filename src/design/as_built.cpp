#include "design/as_built.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "design/vector_state.h"

namespace {

// Numeric tolerances, each far below what the figures show (four digits)
// and above what double precision can resolve in its solver:
// - junction voltages to 1e-13 V: a thousandth of a microvolt, while a
//   diode's current changes by 1 % for 0.26 mV;
// - the Lambert W iteration (Fritsch, Shafer and Crowley's, of fourth
//   order) stops after a step of 1e-4 relative: what is left is of the
//   order of its fourth power, rounding (against a residual worked out in
//   extended precision, within 1e-15);
// - the phase-time quadrature to 1e-9 relative (the grid's figures are
//   checked to 3e-3, the search ranks by differences of 1e-6); should 256
//   panels not get there, 1e-6 is still accepted and anything worse is a
//   failure;
// - a cycle with delays has settled when its high and low times move by
//   less than 1e-9 of the period from one cycle to the next;
// - the charge-storage transient keeps each step's local error below 2e-7
//   of the capacitor's charge C·Vcc and has settled at 1e-5 of the period:
//   its figures then lie within about 3e-5 of a ten times finer run, a
//   hundredth of the agreement with ngspice it is held to, at half the
//   steps (a cycle that comes back to its start within a tenth of that
//   settles at once; against runs settled to 1e-9, 1N4148 circuits lie
//   within 8e-6);
// - charge storage is left out where the diodes' stored charge (CJO·Vcc +
//   TT·Vcc/R) is below 1e-4 of the capacitor's swing C·(Vh − Vl): it moves
//   the period by about that fraction (1.1e-4 measured for a 1N4148 at
//   100 nF, 1 kΩ/10 kΩ, estimate 1.8e-4), below the four digits shown and a
//   thirtieth of the agreement with ngspice; the transient costs a
//   millisecond, the phase integrals ten microseconds.
constexpr double kJunctionTolerance = 1e-13;
constexpr double kLambertStep = 1e-4;
constexpr double kQuadratureTolerance = 1e-9;
constexpr double kQuadratureFloor = 1e-6;
constexpr double kSettledLatch = 1e-9;
constexpr double kStepTolerance = 2e-7;
constexpr double kSettledTransient = 1e-5;
constexpr double kNegligibleStorage = 1e-4;
// How far stored charge can move a phase (StoredChargeReachOf), from the
// charges the diodes move over C·(Vh − Vl): 2.5 times D1's at the fall for
// a shorter low phase (but no more than that share plus 0.15), twice CJO
// over C for a longer one, half the junctions' swing at the rise for the
// high phase; plus three times the transit time over the phase and 1e-4
// for the transient's own error (typically 5e-5), these two multiplied by
// how many times ln 2 time constants the phase lasts where that is more
// than one (a phase near its stall). Each factor is about twice the most it
// took over 160,000 random circuits (every listed diode; NE555, TLC555 and
// ICM7555; 1.5, 3.3, 5 and 15 V; 10 Ω to 10 MΩ; 100 pF to 1 μF): no phase
// moved further than 0.8 of its reach, the most an NE555 at 1.5 V, where
// the transient's own error peaks, and a 1N5817 whose charge takes 40 % off
// the low phase.
constexpr double kFallReach = 2.5;
constexpr double kFallRoom = 0.15;
constexpr double kJunctionReach = 2;
constexpr double kRiseReach = 0.5;
constexpr double kTransitReach = 3;
constexpr double kTransientReach = 1e-4;
constexpr double kInfinityReach = std::numeric_limits<double>::infinity();
// Tighter where the low phase's first-order shift is worked out (both
// resistors from kPredictedFrom ohms, the shift's parts s under
// kPredictedShare of the phase, the phase not near its stall): the low
// phase lies within (kPredictionReach + kPredictionGrowth · t) · s of it, t
// being the carriers' part of the shift, the high phase within
// kPredictedRiseReach times the junctions' swing at the rise, and the
// transit time's room on each phase is kPredictedTransitReach times it
// over the phase. Again about twice the most each took over random
// circuits drawn as above, 300,000 of them, 120,000 with both resistors
// from 1 kΩ and C under 1 nF or 100 nF: there no low phase lay further
// from the prediction than 0.36 of its margin with 1N4148, 0.46 with
// 1N4001, 0.49 with 1N5817, and no high phase took more than 0.15 times
// the swing at the rise beyond its transit and transient room.
constexpr double kPredictedFrom = 1000;  // ohms
constexpr double kPredictedShare = 0.2;
// Near its stall (here: longer than four times ln 2 time constants) the
// low phase's end moves with every charge, and the first order misses.
constexpr double kPredictedStall = 4;
constexpr double kPredictionReach = 0.35;
constexpr double kPredictionGrowth = 8;
constexpr double kPredictedRiseReach = 0.3;
constexpr double kPredictedTransitReach = 2;
// Work bounds: past them the evaluation reports NotConverged.
constexpr int kMaxCycles = 200;
constexpr int kMaxTransientSteps = 400000;

constexpr double kBoltzmann = 1.380649e-23;  // J/K
constexpr double kCharge = 1.602176634e-19;  // C
constexpr double kZeroCelsius = 273.15;      // K
// An exponent past this would overflow; the diode's current is then beyond
// anything the circuit can carry, and the brackets below never go there.
constexpr double kMaxExponent = 600;

// w with w + ln w = L, i.e. the Lambert W of e^L, by the iteration of
// Fritsch, Shafer and Crowley (two passes where Newton's method takes four);
// NaN when it does not converge.
double LambertWOfExp(double L) {
  if (L < -8) {
    // The series W(z) = z − z² + 3z³/2 − 8z⁴/3 + 125z⁵/24: with z < e⁻⁸ the
    // next term is below 1e-16 of the sum (a reverse-biased diode).
    const double z = std::exp(L);
    return z * (1 + z * (-1 + z * (1.5 + z * (-8.0 / 3 + z * 125.0 / 24))));
  }
  double w = L > 3 ? L - std::log(L) : std::log1p(std::exp(L));
  for (int pass = 0; pass < 20; ++pass) {
    const double z = L - std::log(w) - w;
    const double q = 2 * (1 + w) * (1 + w + 2 * z / 3);
    const double step = z / (1 + w) * (q - z) / (q - 2 * z);
    w *= 1 + step;
    if (std::fabs(step) <= kLambertStep) return w;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// A Shockley diode behind a series resistance r.
struct SeriesDiode {
  SeriesDiode(double is_ = 0, double nvt_ = 1, double r_ = 0)
      : is(is_), nvt(nvt_), r(r_), scale(r_ > 0 ? std::log(is_ * r_ / nvt_) : 0) {}
  double is;
  double nvt;
  double r;
  double scale;  // ln(IS·r / N·Vt), for the Lambert W form
};

struct BranchCurrent {
  double i = 0;  // amperes, anode to cathode
  double g = 0;  // dI/dV
};

// The current at a voltage v across diode and resistance together. With r:
// I + IS = (N·Vt / r)·W((IS·r / N·Vt)·exp((v + IS·r) / N·Vt)).
BranchCurrent Conduct(const SeriesDiode& d, double v) {
  if (d.r <= 0) {
    const double x = std::min(v / d.nvt, kMaxExponent);
    return {d.is * std::expm1(x), d.is * std::exp(x) / d.nvt};
  }
  const double L = d.scale + (v + d.is * d.r) / d.nvt;
  const double w = LambertWOfExp(L);
  return {d.nvt / d.r * w - d.is, w / (d.r * (1 + w))};
}

// The pin-7 side of the discharge path when the transistor is on: Ra to Vcc
// and the transistor (saturation plus resistance) to ground, as one source
// behind one resistance.
struct Thevenin {
  double v = 0;
  double r = 0;
};
Thevenin DischargeNode(double vcc, double ra, const TimerPart& t) {
  const TimerPart::DischargePoint d = t.DischargeAt(vcc);
  const double rd = d.resistance;
  if (rd <= 0) return {d.saturation, 0};
  return {(vcc * rd + d.saturation * ra) / (ra + rd), ra * rd / (ra + rd)};
}

// One phase of the cycle: the transistor off (the capacitor charges) or on
// (it discharges).
class Phase {
 public:
  virtual ~Phase() = default;
  // The voltage the capacitor heads for.
  virtual double Asymptote() const = 0;
  // Seconds from `from` to `to`, both on this side of the asymptote.
  virtual double Time(double from, double to) const = 0;
  // The voltage `dt` seconds after `from`.
  virtual double Advance(double from, double dt) const = 0;
  // |dV/dt| at v: the phase is fastest where it starts, farthest from V∞.
  virtual double Rate(double v) const = 0;
  // Whether a solver inside failed to converge on the way.
  virtual bool Failed() const { return false; }
};

// I(V) = (V∞ − V) / R.
class LinearPhase final : public Phase {
 public:
  LinearPhase(double vinf, double r, double c) : vinf_(vinf), tau_(r * c) {}
  double Asymptote() const override { return vinf_; }
  double Time(double from, double to) const override {
    return tau_ * std::log((vinf_ - from) / (vinf_ - to));
  }
  double Advance(double from, double dt) const override {
    return vinf_ + (from - vinf_) * std::exp(-dt / tau_);
  }
  double Rate(double v) const override { return std::fabs(vinf_ - v) / tau_; }

 private:
  double vinf_;
  double tau_;
};

// Adaptive Gauss–Kronrod 7/15 on [a, b] (a > b allowed: the signed
// integral). Each panel's error is estimated by |K15 − G7|; the panel with
// the largest estimate is halved until their sum is below rtol·|integral|.
// With all panels spent, the sum if its error is within `floor`, else NaN.
template <typename F>
double Integrate(const F& f, double a, double b, double rtol, double floor) {
  static constexpr double kX[8] = {
      0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
      0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
      0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
      0.207784955007898467600689403773245, 0.0};
  static constexpr double kWK[8] = {
      0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
      0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
      0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
      0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
  static constexpr double kWG[4] = {
      0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
      0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
  struct Panel {
    double a, b, value, error;
  };
  auto rule = [&](double lo, double hi) {
    const double mid = (lo + hi) / 2, half = (hi - lo) / 2;
    const double fc = f(mid);
    double k = kWK[7] * fc, g = kWG[3] * fc;
    for (int j = 0; j < 7; ++j) {
      const double dx = half * kX[j];
      const double sum = f(mid - dx) + f(mid + dx);
      k += kWK[j] * sum;
      if (j % 2 == 1) g += kWG[j / 2] * sum;
    }
    return Panel{lo, hi, k * half, std::fabs((k - g) * half)};
  };
  constexpr int kMaxPanels = 256;
  Panel panels[kMaxPanels];
  int count = 1;
  panels[0] = rule(a, b);
  for (;;) {
    double total = 0, error = 0;
    int worst = 0;
    for (int i = 0; i < count; ++i) {
      total += panels[i].value;
      error += panels[i].error;
      if (panels[i].error > panels[worst].error) worst = i;
    }
    if (!(error > rtol * std::fabs(total))) return total;
    if (count + 1 > kMaxPanels)
      return error <= floor * std::fabs(total) ? total : std::numeric_limits<double>::quiet_NaN();
    const Panel p = panels[worst];
    const double mid = (p.a + p.b) / 2;
    panels[worst] = rule(p.a, mid);
    panels[count++] = rule(mid, p.b);
  }
}

// x in [lo, hi] with f(x) = 0 for f increasing, f(lo) < 0 < f(hi): Newton's
// steps where they stay inside the bracket, halving where they do not. NaN
// when 200 passes do not pin it down (the bracket halves each time Newton
// strays, so this means a function that is not what it should be).
template <typename F>
double SolveIncreasing(const F& f, double lo, double hi, double x) {
  if (!(x >= lo && x <= hi)) x = (lo + hi) / 2;
  for (int pass = 0; pass < 200; ++pass) {
    const auto [value, slope] = f(x);
    if (value == 0) return x;
    const double step = value / slope;
    if (std::fabs(step) <= kJunctionTolerance) return x - step;
    (value < 0 ? lo : hi) = x;
    double next = x - step;
    if (!(next > lo && next < hi) || !std::isfinite(next)) next = lo + (hi - lo) / 2;
    if (hi - lo <= kJunctionTolerance) return next;
    x = next;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// Mode 2 with real diodes. The conducting diode's junction voltage p
// (D1 while charging, D2 while discharging) fixes everything else.
class DiodePhase final : public Phase {
 public:
  DiodePhase(bool charging, const AsBuiltCircuit& circuit, const BuildParts& parts, double iin)
      : charging_(charging),
        c_(circuit.c),
        ra_(circuit.ra),
        vcc_(parts.vcc),
        iin_(iin),
        leak_(parts.timer.dischargeLeakage),
        vsat_(parts.timer.DischargeAt(parts.vcc).saturation),
        rd_(parts.timer.DischargeAt(parts.vcc).resistance) {
    const double nvt = parts.diode.n * kBoltzmann * (parts.temperature + kZeroCelsius) / kCharge;
    // The diode in D1's place and the Rb branch with D2.
    d1_ = SeriesDiode(parts.diode.is, nvt, parts.diode.rs);
    d2_ = SeriesDiode(parts.diode.is, nvt, circuit.rb + parts.diode.rs);
    main_ = charging ? d1_ : d2_;
    sink_ = DischargeNode(parts.vcc, circuit.ra, parts.timer);
    loop_ = charging ? circuit.ra + parts.diode.rs : circuit.rb + parts.diode.rs + sink_.r;
    FindAsymptote();
  }

  double Asymptote() const override { return vinf_; }

  double Time(double from, double to) const override {
    const double pa = ParameterAt(from), pb = ParameterAt(to);
    const double t = c_ * Integrate([this](double u) { return Integrand(u); }, std::log(pa - pinf_),
                                    std::log(pb - pinf_), kQuadratureTolerance, kQuadratureFloor);
    if (!std::isfinite(t)) failed_ = true;
    return t;
  }

  bool Failed() const override { return failed_; }

  double Rate(double v) const override { return std::fabs(At(ParameterAt(v)).i) / c_; }

  double Advance(double from, double dt) const override {
    if (dt <= 0) return from;
    // du/dt = 1/(C·h(u)) with u = ln(p − p∞), by the classical Runge–Kutta
    // rule in steps of a tenth of the local time constant (C·|h|): the
    // overshoot past a trip level is a small part of the swing, and its
    // error is far below the quadrature's.
    double u = std::log(ParameterAt(from) - pinf_);
    // Within a picovolt-scale gap of p∞ the capacitor sits at V∞ for good.
    const double settled = std::log(1e-12 * main_.nvt);
    const double tau = std::fabs(c_ * Integrand(u));
    // |dt/du| is the local time constant, and near p∞ it is constant: a
    // wait four times as long as the way down to the picovolt gap at that
    // pace ends at V∞ (a long comparator delay).
    if (dt > 4 * tau * (u - settled)) return vinf_;
    double count = std::ceil(10 * dt / tau);
    if (!(count >= 2)) count = 2;  // also for a time constant that came out 0 or NaN
    const int steps = static_cast<int>(std::min(count, 400.0));
    const double h = dt / steps;
    auto rate = [this](double x) { return 1 / (c_ * Integrand(x)); };
    for (int i = 0; i < steps; ++i) {
      if (u < settled) return vinf_;
      const double k1 = rate(u);
      const double k2 = rate(u + h / 2 * k1);
      const double k3 = rate(u + h / 2 * k2);
      const double k4 = rate(u + h * k3);
      u += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    }
    return At(pinf_ + std::exp(u)).v;
  }

  struct State {
    double v = 0;      // capacitor voltage
    double dv = 0;     // dV/dp
    double i = 0;      // current into the capacitor
    double drive = 0;  // d|I|/dp: the phase's current grows with p
  };

  State At(double p) const {
    const double x = std::min(p / main_.nvt, kMaxExponent);
    const double im = main_.is * std::expm1(x);             // the conducting diode
    const double imp = main_.is * std::exp(x) / main_.nvt;  // its slope
    const double drop = p + main_.r * im;                   // across it and its series resistance
    const double dropp = 1 + main_.r * imp;
    // The other diode sees the same drop the other way round.
    const BranchCurrent back = Conduct(charging_ ? d2_ : d1_, -drop);
    const double backp = -back.g * dropp;
    State s;
    s.drive = imp - backp;
    if (charging_) {
      // Node 7: Ra brings (Vcc − V7)/Ra = D1 − D2 + leakage.
      const double v7 = vcc_ - ra_ * (im - back.i + leak_);
      const double v7p = -ra_ * (imp - backp);
      s.v = v7 - drop;
      s.dv = v7p - dropp;
      s.i = im - back.i + iin_;
    } else {
      // Node 7: Ra and D2 bring current, D1 and the transistor take it.
      const double in = vcc_ / ra_ + im - back.i;
      const double inp = imp - backp;
      double v7, v7p;
      if (rd_ > 0 && (in - vsat_ / ra_) * rd_ >= 0) {
        v7 = (in + vsat_ / rd_) / (1 / ra_ + 1 / rd_);
        v7p = inp / (1 / ra_ + 1 / rd_);
      } else if (rd_ <= 0 && in - vsat_ / ra_ >= 0) {
        v7 = vsat_;
        v7p = 0;
      } else {  // nothing left for the transistor: pin 7 floats
        v7 = ra_ * in;
        v7p = ra_ * inp;
      }
      s.v = v7 + drop;
      s.dv = v7p + dropp;
      s.i = back.i - im + iin_;
    }
    return s;
  }

 private:
  // dt/du · 1/C with p = p∞ + e^u.
  double Integrand(double u) const {
    const double gap = std::exp(u);
    const State s = At(pinf_ + gap);
    return gap * s.dv / s.i;
  }

  // Where the driving current dies: p∞, and the voltage there. It lies
  // near p = 0, where the conducting diode carries no current.
  void FindAsymptote() {
    auto drive = [this](double p) {
      const State s = At(p);
      return std::pair<double, double>{charging_ ? s.i : -s.i, s.drive};
    };
    double hi = 0;
    for (int i = 0; i < 400 && !(drive(hi).first > 0); ++i) hi += main_.nvt;
    double lo = hi - main_.nvt, step = main_.nvt;
    for (int i = 0; i < 400 && drive(lo).first > 0; ++i) {
      hi = lo;
      step *= 2;
      lo -= step;
    }
    pinf_ = SolveIncreasing(drive, lo, hi, hi);
    if (!std::isfinite(pinf_)) {
      failed_ = true;
      pinf_ = hi;
    }
    vinf_ = At(pinf_).v;
  }

  // p at a capacitor voltage v that the phase reaches: V(p) runs
  // monotonically from V∞ at p∞. The first guess ignores the other diode,
  // the comparator inputs and the leakage: the loop is then one diode behind
  // one resistance, solved exactly.
  double ParameterAt(double v) const {
    const double sign = charging_ ? -1 : 1;  // V falls with p while charging
    auto f = [&](double p) {
      const State s = At(p);
      return std::pair<double, double>{sign * (s.v - v), sign * s.dv};
    };
    const double across = charging_ ? vcc_ - v : v - sink_.v;
    const BranchCurrent guess = Conduct(SeriesDiode(main_.is, main_.nvt, loop_), across);
    double x = main_.nvt * std::log1p(guess.i / main_.is);
    if (!(x > pinf_) || !std::isfinite(x)) x = pinf_ + main_.nvt;
    double lo = pinf_, hi = x;
    double step = main_.nvt;
    for (int i = 0; i < 400 && f(hi).first < 0; ++i) {
      lo = hi;
      hi += step;
      step *= 2;
    }
    const double p = SolveIncreasing(f, lo, hi, x);
    if (!std::isfinite(p)) failed_ = true;
    return p;
  }

  bool charging_;
  double c_, ra_, vcc_, iin_, leak_, vsat_, rd_;
  SeriesDiode d1_, d2_, main_;
  Thevenin sink_;    // pin 7 with the transistor on
  double loop_ = 0;  // the resistance in the conducting loop
  double pinf_ = 0;
  double vinf_ = 0;
  mutable bool failed_ = false;
};

bool Positive(double x) { return x > 0 && std::isfinite(x); }

// One settled cycle of an astable circuit.
struct Cycle {
  AsBuiltStatus status = AsBuiltStatus::NotConverged;
  double high = 0, low = 0;
  double start = 0, peak = 0;  // the capacitor where the high and low phases begin
};

// The latch of the function table: a comparator's change arrives its delay
// after the capacitor crosses its level; while the trigger is asserted the
// output is high, else the threshold makes it low, else it holds.
class Latch {
 public:
  Latch(double tdth, double tdtr, bool trigger, bool output = true)
      : tdth_(tdth), tdtr_(tdtr), trigger_(trigger), high_(output) {}
  // The capacitor crossed the trigger level (or the threshold) at t.
  void Cross(double t, bool trigger, bool asserted) {
    pending_.push_back({t + (trigger ? tdtr_ : tdth_), trigger, asserted});
  }
  double Next() const {
    double next = std::numeric_limits<double>::infinity();
    for (const Effect& e : pending_) next = std::min(next, e.t);
    return next;
  }
  // The comparators' changes due by t applied; the output after them.
  bool Apply(double t) {
    for (size_t i = 0; i < pending_.size();) {
      if (pending_[i].t <= t) {
        (pending_[i].trigger ? trigger_ : threshold_) = pending_[i].asserted;
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    high_ = trigger_ || (!threshold_ && high_);
    return high_;
  }

 private:
  struct Effect {
    double t;
    bool trigger;
    bool asserted;
  };
  double tdth_, tdtr_;
  bool trigger_;
  bool threshold_ = false;
  bool high_;
  std::vector<Effect> pending_;
};

// The output's edges, cycle by cycle, until two cycles agree.
class CycleLog {
 public:
  explicit CycleLog(double start) { cycle_.start = start; }
  void Fall(double t, double v) {
    fall_ = t;
    peak_ = v;
  }
  // True once the cycle that this rise ends agrees with the one before, or
  // (`repeats`) has come back to the state it started from.
  bool Rise(double t, double v, double tolerance, bool repeats = false) {
    bool settled = false;
    if (fall_ > rise_) {
      const double high = fall_ - rise_, low = t - fall_;
      const double period = high + low;
      settled = repeats || (cycles_ > 0 && std::fabs(high - cycle_.high) <= tolerance * period &&
                            std::fabs(low - cycle_.low) <= tolerance * period);
      cycle_.high = high;
      cycle_.low = low;
      cycle_.peak = peak_;
      ++cycles_;
    }
    if (!settled) cycle_.start = v;
    rise_ = t;
    return settled;
  }
  int Cycles() const { return cycles_; }
  Cycle Settled() const {
    Cycle c = cycle_;
    c.status = AsBuiltStatus::Oscillates;
    return c;
  }

 private:
  Cycle cycle_;
  double rise_ = 0, fall_ = -1, peak_ = 0;
  int cycles_ = 0;
};

Cycle Stopped(AsBuiltStatus status) {
  Cycle c;
  c.status = status;
  return c;
}

// The astable circuit with delays: from comparator event to comparator event
// along the phases, each segment starting where the last one ended.
Cycle RunLatch(const Phase& charge, const Phase& discharge, double vh, double vl,
               const TimerPart& timer) {
  const double v0 = timer.triggerDelay > 0 ? discharge.Advance(vl, timer.triggerDelay) : vl;
  Latch latch(timer.thresholdDelay, timer.triggerDelay, v0 < vl);
  CycleLog log(v0);
  double v = v0, segmentStart = 0;
  bool high = true;
  bool crossed[2] = {false, false};  // the trigger level, the threshold, in this segment
  double crossedAt[2] = {0, 0};
  const double levels[2] = {vl, vh};
  for (int event = 0; event < 8 * kMaxCycles; ++event) {
    const Phase& phase = high ? charge : discharge;
    const double vinf = phase.Asymptote();
    double crossing = std::numeric_limits<double>::infinity();
    int which = -1;
    for (int k = 0; k < 2; ++k) {
      const double level = levels[k];
      const bool ahead = high ? (v <= level && vinf > level) : (v >= level && vinf < level);
      if (crossed[k] || !ahead) continue;
      const double t = segmentStart + phase.Time(v, level);
      if (t < crossing) {
        crossing = t;
        which = k;
      }
    }
    if (phase.Failed() || (which >= 0 && !std::isfinite(crossing)))
      return Stopped(AsBuiltStatus::NotConverged);
    const double effect = latch.Next();
    if (which >= 0 && crossing <= effect) {
      crossed[which] = true;
      crossedAt[which] = crossing;
      // Falling through the trigger level asserts the trigger, rising
      // through the threshold asserts the threshold.
      latch.Cross(crossing, which == 0, which == 0 ? !high : high);
      continue;
    }
    if (!std::isfinite(effect))
      return Stopped(high ? AsBuiltStatus::ChargeStalls : AsBuiltStatus::DischargeStalls);
    const bool next = latch.Apply(effect);
    if (next == high) continue;
    v = phase.Advance(v, effect - segmentStart);
    // A switch at the very instant of a crossing (no delay) leaves the
    // capacitor on the level itself, not a rounding off it.
    for (int k = 0; k < 2; ++k)
      if (crossed[k] && crossedAt[k] == effect) v = levels[k];
    segmentStart = effect;
    high = next;
    crossed[0] = crossed[1] = false;
    if (high) {
      if (log.Rise(effect, v, kSettledLatch)) return log.Settled();
      if (log.Cycles() >= kMaxCycles) break;
    } else {
      log.Fall(effect, v);
    }
  }
  return Stopped(AsBuiltStatus::NotConverged);
}

// The astable cycle with delays. Where neither comparator outlasts the
// other's moment (the trigger released before the threshold acts, the
// threshold released before the trigger acts) each phase is its crossing
// plus its delay, in closed form; otherwise the latch is followed.
Cycle DelayedCycle(const Phase& charge, const Phase& discharge, double vh, double vl,
                   const TimerPart& timer) {
  const double tdth = timer.thresholdDelay, tdtr = timer.triggerDelay;
  // Each phase takes at least the gap over its fastest rate; the integral
  // is needed only where that bound does not settle it.
  auto atLeast = [&](const Phase& phase, double from, double to, double needed) {
    return needed <= 0 || needed <= std::fabs(to - from) / phase.Rate(from) ||
           needed <= phase.Time(from, to);
  };
  if (!atLeast(charge, vl, vh, tdtr - tdth) || !atLeast(discharge, vh, vl, tdth - tdtr))
    return RunLatch(charge, discharge, vh, vl, timer);
  Cycle c;
  c.start = discharge.Advance(vl, tdtr);
  c.peak = charge.Advance(vh, tdth);
  c.high = charge.Time(c.start, vh) + tdth;
  c.low = discharge.Time(c.peak, vl) + tdtr;
  c.status = charge.Failed() || discharge.Failed() ? AsBuiltStatus::NotConverged
                                                   : AsBuiltStatus::Oscillates;
  return c;
}

// A junction as SPICE models it: current, conductance, stored charge and
// capacitance at a junction voltage.
struct JunctionPoint {
  double i = 0, g = 0, q = 0, c = 0;
};

class Junction {
 public:
  Junction(const DiodePart& d, double nvt) : d_(d), nvt_(nvt) {
    const double fc = kFc;
    f1_ = d.vj * (1 - std::pow(1 - fc, 1 - d.m)) / (1 - d.m);
    f2_ = std::pow(1 - fc, 1 + d.m);
    f3_ = 1 - fc * (1 + d.m);
    vcrit_ = nvt * std::log(nvt / (std::sqrt(2.0) * d.is));
  }

  JunctionPoint At(double v) const {
    JunctionPoint p;
    const double x = v / nvt_;
    if (x > kLinearAbove) {  // continued as a straight line: Newton stays finite
      const double e = std::exp(kLinearAbove);
      p.i = d_.is * (e * (1 + x - kLinearAbove) - 1);
      p.g = d_.is * e / nvt_;
    } else {
      const double e = std::exp(x);
      p.i = d_.is * (e - 1);
      p.g = d_.is * e / nvt_;
    }
    p.q = d_.tt * p.i;
    p.c = d_.tt * p.g;
    if (d_.cjo > 0) {
      const double knee = kFc * d_.vj;
      if (v < knee) {
        const double arg = 1 - v / d_.vj;
        const double sarg = std::exp(-d_.m * std::log(arg));
        p.q += d_.vj * d_.cjo * (1 - arg * sarg) / (1 - d_.m);
        p.c += d_.cjo * sarg;
      } else {
        p.q +=
            d_.cjo * (f1_ + (f3_ * (v - knee) + d_.m / (2 * d_.vj) * (v * v - knee * knee)) / f2_);
        p.c += d_.cjo / f2_ * (f3_ + d_.m * v / d_.vj);
      }
    }
    return p;
  }

  // SPICE's limit on a Newton step of a junction voltage: above the
  // critical voltage, a step is taken in the current's logarithm.
  double Limit(double next, double previous) const {
    if (next > vcrit_ && std::fabs(next - previous) > 2 * nvt_) {
      if (previous > 0) {
        const double arg = 1 + (next - previous) / nvt_;
        return arg > 0 ? previous + nvt_ * std::log(arg) : vcrit_;
      }
      return nvt_ * std::log(next / nvt_);
    }
    return next;
  }

 private:
  static constexpr double kFc = 0.5;          // SPICE's default FC
  static constexpr double kLinearAbove = 80;  // e^80: beyond any current here
  DiodePart d_;
  double nvt_;
  double f1_ = 0, f2_ = 0, f3_ = 0, vcrit_ = 0;
};

// Mode 2 with diodes that store charge: the capacitor voltage and both
// junction voltages, integrated by variable-step BDF2 with the latch.
class StoredChargeAstable {
 public:
  StoredChargeAstable(const AsBuiltCircuit& circuit, const BuildParts& parts, double iin, double vh,
                      double vl)
      : d1_(parts.diode, Nvt(parts)),
        d2_(parts.diode, Nvt(parts)),
        timer_(parts.timer),
        c_(circuit.c),
        ra_(circuit.ra),
        vcc_(parts.vcc),
        iin_(iin),
        leak_(parts.timer.dischargeLeakage),
        vh_(vh),
        vl_(vl) {
    // A diode without series resistance, or a switch without resistance,
    // gets a milliohm, as the reference netlists give them: nothing the
    // timing shows, and the junction stays a state of its own.
    r1_ = std::max(parts.diode.rs, 1e-3);
    r2_ = circuit.rb + parts.diode.rs;
    const TimerPart::DischargePoint d = parts.timer.DischargeAt(parts.vcc);
    rsw_ = std::max(d.resistance, 1e-3);
    vsat_ = d.saturation;
    tau_ = c_ * (circuit.ra + circuit.rb);
  }

  // The steps the last Run took, rejected ones included: its cost.
  int Steps() const { return steps_; }

  struct Point {
    double x[3] = {0, 0, 0};  // capacitor, D1 junction, D2 junction (volts)
    double q[3] = {0, 0, 0};  // their charges
    double f[3] = {0, 0, 0};  // the currents that move them: dq/dt
    double v[3] = {0, 0, 0};  // and the voltages' slopes: f over the capacitance
  };

  // With `trace`, the capacitor and the output at every step of the settled
  // cycle, from its rise (t = 0) to the next one, both edges included: the
  // very curve the figures come from.
  Cycle Run(std::vector<WaveformPoint>* trace = nullptr) {
    Point now;
    // The run starts late in a discharge, the junctions steady there (D2
    // conducting, D1 reverse-biased): by the trigger level they have
    // forgotten that start, and the first cycle mostly repeats itself.
    now.x[0] = vl_ + kLeadIn * (vh_ - vl_);
    if (!Solve(now.x, 0, nullptr, true, true, now)) return Stopped(AsBuiltStatus::NotConverged);
    Latch latch(timer_.thresholdDelay, timer_.triggerDelay, false, false);
    CycleLog log(vl_);
    bool above[2] = {true, false};  // the capacitor above the trigger level, the threshold
    const double levels[2] = {vl_, vh_};
    bool on = true;  // the discharge transistor
    Point before;    // the point before `now`, for BDF2
    bool second = false;
    double t = 0, h = kFirstStep * tau_, hPrevious = 0;
    double rise = 0;  // where the cycle being traced began
    // Each cycle's start, how far the last cycle strayed from its own, and
    // the capacitor's current at the end of each phase.
    Point start;
    double drift = -1;
    double ends[2] = {0, 0};
    for (steps_ = 0; steps_ < kMaxTransientSteps; ++steps_) {
      if (latch.Next() <= t) {
        const bool high = latch.Apply(t);
        if (high == on) {  // the output changed
          on = !high;
          second = false;  // the circuit changed: start again with one step
          h = kFirstStep * tau_;
          ends[high ? 1 : 0] = std::fabs(now.f[0]);
          if (high) {
            // A charge δ still on its way moves a crossing by about δ over
            // the capacitor's current there: a cycle that comes back to
            // its start within a tenth of the settling tolerance by that
            // measure has settled. Two cycles' agreeing times vouch for it
            // only while the state closes in at least twofold a cycle: what
            // is left of the way is then no more than the last step (a
            // slow approach, as a slow diode's charge makes, can agree from
            // one cycle to the next far from where it ends).
            bool repeats = false, closing = false;
            if (rise > 0) {  // a cycle has begun
              double strayed = 0;
              for (int k = 0; k < 3; ++k) strayed += std::fabs(now.q[k] - start.q[k]);
              repeats = strayed <=
                        kRepeatShare * kSettledTransient * (t - rise) * std::min(ends[0], ends[1]);
              closing = drift >= 0 && strayed <= drift / 2;
              drift = strayed;
            }
            if (log.Rise(t, now.x[0], closing ? kSettledTransient : 0, repeats)) {
              if (trace) trace->push_back({t - rise, now.x[0], true});
              return log.Settled();
            }
            if (log.Cycles() >= kMaxCycles) break;
            if (Accelerate(now)) drift = -1;  // the jump breaks the sequence
            start = now;
            rise = t;
            if (trace) trace->assign(1, {0, now.x[0], true});
          } else {
            log.Fall(t, now.x[0]);
            if (trace) trace->push_back({t - rise, now.x[0], false});
          }
        }
      }
      const double due = latch.Next();
      bool landing = false;
      if (t + h >= due) {
        h = due - t;
        landing = true;
      }
      Point next;
      double error = 0;
      if (!Advance(now, second ? &before : nullptr, h, hPrevious, on, next, error)) {
        h /= 8;
        if (h < 1e-18 * tau_) return Stopped(AsBuiltStatus::NotConverged);
        continue;
      }
      if (error > kStepTolerance) {
        h *= std::max(0.2, 0.9 * std::cbrt(kStepTolerance / error));
        continue;
      }
      // A trip level crossed inside the step: land on it. A step that
      // starts on the level it crosses, as the one after a landing may,
      // leaves it there: landing again would restart the steps from
      // nothing.
      int which = -1;
      double first = 2;
      for (int k = 0; k < 2; ++k) {
        if ((next.x[0] > levels[k]) == above[k]) continue;
        if (std::fabs(now.x[0] - levels[k]) <= kOnLevel) {
          above[k] = !above[k];
          latch.Cross(t, k == 0, k == 0 ? !above[0] : above[1]);
          continue;
        }
        const double f = (levels[k] - now.x[0]) / (next.x[0] - now.x[0]);
        if (f < first) {
          first = f;
          which = k;
        }
      }
      if (which >= 0) {
        double hit = h;
        if (!Land(now, second ? &before : nullptr, h, hPrevious, on, levels[which], next, hit))
          return Stopped(AsBuiltStatus::NotConverged);
        h = hit;
        landing = false;
      }
      before = now;
      now = next;
      second = true;
      hPrevious = h;
      t = landing ? due : t + h;
      if (trace) trace->push_back({t - rise, now.x[0], !on});
      if (which >= 0) {
        above[which] = !above[which];
        latch.Cross(t, which == 0, which == 0 ? !above[0] : above[1]);
      }
      const double grow = error > 0 ? 0.9 * std::cbrt(kStepTolerance / error) : 2.0;
      h *= std::clamp(grow, 0.2, 2.0);
    }
    return Stopped(AsBuiltStatus::NotConverged);
  }

 private:
  // After a switch, the first step is a billionth of RC; steps grow at most
  // twofold, as the local error allows, up to the next comparator event: a
  // capacitor that has settled (a long delay) is crossed in a few steps. A
  // trip level inside a step is found from the step's ends: a phase moves
  // its capacitor one way only.
  static constexpr double kFirstStep = 1e-9;
  // A landing ends within a nanovolt of its level: the crossing is there.
  static constexpr double kOnLevel = 1e-9;
  // Where the run starts: a fifth of the swing above the trigger level.
  // The junctions' memory lasts a few transit times and junction time
  // constants, far less than that tail of a discharge takes wherever the
  // phases outlast them; a tenth left 100–220 pF circuits a cycle short of
  // repeating.
  static constexpr double kLeadIn = 0.2;
  // What part of the settling tolerance a repeating start may cost.
  static constexpr double kRepeatShare = 0.1;

  // A diode's stored charge can take hundreds of cycles to settle when its
  // transit time is long against the period: the charges at each rise then
  // approach their limit geometrically, q_k = q* + r^k·v. From three rises
  // in a row, Aitken's extrapolation jumps to q*; the cycles that follow
  // check the jump.
  // True where it jumped.
  bool Accelerate(Point& now) {
    for (int k = 0; k < 3; ++k) {
      rises_[0][k] = rises_[1][k];
      rises_[1][k] = rises_[2][k];
      rises_[2][k] = now.q[k];
    }
    if (++fresh_ < 3) return false;
    double d1d1 = 0, d2d1 = 0;
    double d2[3];
    for (int k = 0; k < 3; ++k) {
      const double d1 = rises_[1][k] - rises_[0][k];
      d2[k] = rises_[2][k] - rises_[1][k];
      d1d1 += d1 * d1;
      d2d1 += d2[k] * d1;
    }
    const double r = d2d1 / d1d1;
    // Only a slow, steady approach is worth a jump.
    if (!(r > 0.5 && r < 0.999)) return false;
    // The capacitor stays where the rise found it; the junctions jump to
    // the voltages that hold the extrapolated charges.
    double x[3] = {now.x[0], now.x[1], now.x[2]};
    const Junction* junction[3] = {nullptr, &d1_, &d2_};
    for (int k = 1; k < 3; ++k) {
      const double target = now.q[k] + d2[k] * r / (1 - r);
      double v = x[k];
      bool found = false;
      for (int pass = 0; pass < 60 && !found; ++pass) {
        const JunctionPoint p = junction[k]->At(v);
        const double step = (p.q - target) / p.c;
        if (!std::isfinite(step)) return false;
        v -= std::clamp(step, -0.1, 0.1);  // the charge is steep: creep up on it
        found = std::fabs(step) <= kJunctionTolerance;
      }
      if (!found) return false;
      x[k] = v;
    }
    Point jumped;
    double df[3][3], cap[3];
    for (int k = 0; k < 3; ++k) jumped.x[k] = x[k];
    Currents(x, false, jumped.f, df, jumped.q, cap);
    for (int k = 0; k < 3; ++k) jumped.v[k] = cap[k] > 0 ? jumped.f[k] / cap[k] : 0;
    now = jumped;
    fresh_ = 0;
    return true;
  }

  static double Nvt(const BuildParts& parts) {
    return parts.diode.n * kBoltzmann * (parts.temperature + kZeroCelsius) / kCharge;
  }

  // The currents into the three charges and their derivatives.
  void Currents(const double x[3], bool on, double f[3], double df[3][3], double q[3],
                double cap[3]) const {
    const double g1 = 1 / r1_, g2 = 1 / r2_, gs = on ? 1 / rsw_ : 0;
    const double g = 1 / ra_ + g1 + g2 + gs;
    const double b = vcc_ / ra_ - (on ? 0 : leak_) + gs * vsat_;
    const double vd = (b + g1 * (x[0] + x[1]) + g2 * (x[0] - x[2])) / g;
    const double dvd[3] = {(g1 + g2) / g, g1 / g, -g2 / g};
    const double i1 = g1 * (vd - x[0] - x[1]);
    const double i2 = g2 * (x[0] - x[2] - vd);
    const double di1[3] = {g1 * (dvd[0] - 1), g1 * (dvd[1] - 1), g1 * dvd[2]};
    const double di2[3] = {g2 * (1 - dvd[0]), -g2 * dvd[1], g2 * (-1 - dvd[2])};
    const JunctionPoint j1 = d1_.At(x[1]), j2 = d2_.At(x[2]);
    f[0] = i1 - i2 + iin_;
    f[1] = i1 - j1.i;
    f[2] = i2 - j2.i;
    for (int k = 0; k < 3; ++k) {
      df[0][k] = di1[k] - di2[k];
      df[1][k] = di1[k];
      df[2][k] = di2[k];
    }
    df[1][1] -= j1.g;
    df[2][2] -= j2.g;
    q[0] = c_ * x[0];
    q[1] = j1.q;
    q[2] = j2.q;
    cap[0] = c_;
    cap[1] = j1.c;
    cap[2] = j2.c;
  }

  // Newton's method on a0·q(x) + history − f(x) = 0; with `fixCapacitor`
  // the capacitor stays at x[0] and the junctions settle (a0 = 0). On
  // success `out` holds the point.
  bool Solve(double x[3], double a0, const double* history, bool on, bool fixCapacitor,
             Point& out) const {
    const double fixed = x[0];
    for (int pass = 0; pass < 50; ++pass) {
      double f[3], df[3][3], q[3], cap[3];
      Currents(x, on, f, df, q, cap);
      double m[3][4];
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) m[r][k] = (r == k ? a0 * cap[r] : 0) - df[r][k];
        m[r][3] = -(a0 * q[r] + (history ? history[r] : 0) - f[r]);
      }
      if (fixCapacitor) {
        m[0][0] = 1;
        m[0][1] = m[0][2] = 0;
        m[0][3] = fixed - x[0];
      }
      // Gaussian elimination with partial pivoting.
      for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
          if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        if (!(std::fabs(m[pivot][col]) > 0)) return false;
        for (int k = 0; k < 4; ++k) std::swap(m[col][k], m[pivot][k]);
        for (int r = col + 1; r < 3; ++r) {
          const double factor = m[r][col] / m[col][col];
          for (int k = col; k < 4; ++k) m[r][k] -= factor * m[col][k];
        }
      }
      double dx[3];
      for (int r = 2; r >= 0; --r) {
        double sum = m[r][3];
        for (int k = r + 1; k < 3; ++k) sum -= m[r][k] * dx[k];
        dx[r] = sum / m[r][r];
      }
      const double j1 = d1_.Limit(x[1] + dx[1], x[1]);
      const double j2 = d2_.Limit(x[2] + dx[2], x[2]);
      const bool limited = j1 != x[1] + dx[1] || j2 != x[2] + dx[2];
      // Within a nanovolt of the solution (a millionth of the smallest
      // trip-level gap a 1.5 V circuit has, and far above the rounding of
      // the node equations) the point just evaluated is the step's: its
      // currents and charges are already at hand.
      if (!limited && std::fabs(dx[0]) <= 1e-9 && std::fabs(dx[1]) <= 1e-9 &&
          std::fabs(dx[2]) <= 1e-9) {
        for (int k = 0; k < 3; ++k) {
          out.x[k] = x[k];
          out.f[k] = f[k];
          out.q[k] = q[k];
          out.v[k] = cap[k] > 0 ? f[k] / cap[k] : 0;
        }
        return true;
      }
      x[0] += dx[0];
      x[1] = j1;
      x[2] = j2;
      if (!std::isfinite(x[0] + x[1] + x[2])) return false;
    }
    return false;
  }

  // One step of h from `now` (BDF2 with `before`, backward Euler without),
  // and its local error relative to C·Vcc.
  bool Advance(const Point& now, const Point* before, double h, double hPrevious, bool on,
               Point& next, double& error) const {
    double a0, history[3];
    if (before) {
      const double rho = h / hPrevious;
      a0 = (1 + 2 * rho) / ((1 + rho) * h);
      const double a1 = -(1 + rho) / h, a2 = rho * rho / ((1 + rho) * h);
      for (int k = 0; k < 3; ++k) history[k] = a1 * now.q[k] + a2 * before->q[k];
    } else {
      a0 = 1 / h;
      for (int k = 0; k < 3; ++k) history[k] = -now.q[k] / h;
    }
    // Newton starts from the Taylor step on the last two slopes: the step is
    // small against the curve's bends, so a couple of passes finish.
    double x[3] = {now.x[0], now.x[1], now.x[2]};
    if (before)
      for (int k = 0; k < 3; ++k)
        x[k] += h * now.v[k] + h * h / 2 * (now.v[k] - before->v[k]) / hPrevious;
    if (!Solve(x, a0, history, on, false, next)) return false;
    // Local error: backward Euler against the trapezoid; BDF2 against the
    // Taylor prediction from the last two slopes.
    error = 0;
    for (int k = 0; k < 3; ++k) {
      double e;
      if (before) {
        const double slope = (now.f[k] - before->f[k]) / hPrevious;
        const double predicted = now.q[k] + h * now.f[k] + h * h / 2 * slope;
        e = std::fabs(next.q[k] - predicted) / 3;
      } else {
        e = h / 2 * std::fabs(next.f[k] - now.f[k]);
      }
      error = std::max(error, e / (c_ * vcc_));
    }
    return true;
  }

  // The step that ends with the capacitor on `level`, by the Illinois
  // variant of regula falsi on the step length.
  bool Land(const Point& now, const Point* before, double h, double hPrevious, bool on,
            double level, Point& next, double& hit) const {
    double lo = 0, glo = now.x[0] - level;
    double hi = h, ghi = next.x[0] - level;
    int side = 0;
    for (int pass = 0; pass < 60; ++pass) {
      double trial = (lo * ghi - hi * glo) / (ghi - glo);
      if (!(trial > lo && trial < hi)) trial = lo + (hi - lo) / 2;
      Point p;
      double error;
      if (!Advance(now, before, trial, hPrevious, on, p, error)) return false;
      const double g = p.x[0] - level;
      if (std::fabs(g) <= kOnLevel || hi - lo <= 1e-15 * hi) {
        next = p;
        hit = trial;
        return true;
      }
      if ((g > 0) == (ghi > 0)) {
        hi = trial;
        ghi = g;
        if (side == 1) glo /= 2;
        side = 1;
      } else {
        lo = trial;
        glo = g;
        if (side == -1) ghi /= 2;
        side = -1;
      }
    }
    return false;
  }

  Junction d1_, d2_;
  int steps_ = 0;
  double rises_[3][3] = {};
  int fresh_ = 0;
  TimerPart timer_;
  double c_, ra_, vcc_, iin_, leak_, vh_, vl_;
  double r1_ = 0, r2_ = 0, rsw_ = 0, vsat_ = 0, tau_ = 0;
};

}  // namespace

namespace {

// The circuit's trip levels, what the comparator inputs feed into the timing
// node, and the two phases; `use` is called with the phases of an astable
// circuit (charge, discharge). False when the parts make no circuit.
struct Setup {
  double vh = 0, vl = 0;
  double iin = 0;  // into the timing node from pins 2 and 6
  Thevenin pin7;
};

bool Prepare(const AsBuiltCircuit& circuit, const BuildParts& parts, Setup& s) {
  const TimerPart& t = parts.timer;
  const int mode = circuit.mode;
  if (mode < 1 || mode > 4 || !Positive(parts.vcc) || !Positive(circuit.ra) ||
      !Positive(circuit.c) || (mode != 3 && !Positive(circuit.rb)))
    return false;
  s.vh = t.ThresholdVoltage(parts.vcc);
  s.vl = t.TriggerVoltage(parts.vcc);
  if (!(s.vl > 0 && s.vl < s.vh)) return false;
  if (mode == 2 && !parts.diode.ideal &&
      !(Positive(parts.diode.is) && Positive(parts.diode.n) && parts.diode.rs >= 0 &&
        parts.diode.cjo >= 0 && parts.diode.tt >= 0 && parts.diode.m >= 0 && parts.diode.m < 1 &&
        (parts.diode.cjo == 0 || Positive(parts.diode.vj))))
    return false;
  // Pin 2 sits on the timing node in the astable circuits only.
  s.iin = (mode == 3 ? 0 : t.triggerCurrent) - t.thresholdCurrent;
  s.pin7 = DischargeNode(parts.vcc, circuit.ra, t);
  return true;
}

template <typename Use>
void WithPhases(const AsBuiltCircuit& circuit, const BuildParts& parts, const Setup& s,
                const Use& use) {
  const TimerPart& t = parts.timer;
  const double vcc = parts.vcc, ra = circuit.ra, rb = circuit.rb, c = circuit.c;
  const double leak = t.dischargeLeakage, iin = s.iin;
  switch (circuit.mode) {
    case 1: {
      // Charge through Ra and Rb (pin 7 sinking its leakage); discharge
      // through Rb into pin 7.
      const LinearPhase charge(vcc - ra * leak + (ra + rb) * iin, ra + rb, c);
      const LinearPhase discharge(s.pin7.v + (rb + s.pin7.r) * iin, rb + s.pin7.r, c);
      use(charge, discharge);
      break;
    }
    case 2: {
      if (parts.diode.ideal) {
        const LinearPhase charge(vcc + ra * (iin - leak), ra, c);
        const LinearPhase discharge(s.pin7.v + (rb + s.pin7.r) * iin, rb + s.pin7.r, c);
        use(charge, discharge);
      } else {
        const DiodePhase charge(true, circuit, parts, iin);
        const DiodePhase discharge(false, circuit, parts, iin);
        use(charge, discharge);
      }
      break;
    }
    case 3: {
      // Ra charges the capacitor from where pin 7 held it; then pin 7 pulls
      // it back there through the transistor.
      const double hold = s.pin7.v + s.pin7.r * iin;
      const LinearPhase charge(vcc + ra * (iin - leak), ra, c);
      const LinearPhase discharge(hold, s.pin7.r > 0 ? s.pin7.r : ra * 1e-9, c);
      use(charge, discharge);
      break;
    }
    case 4: {
      // Charge through Ra (Rb carries pin 7's leakage); discharge: Ra and
      // the Rb–transistor path divide Vcc.
      const TimerPart::DischargePoint d = t.DischargeAt(vcc);
      const LinearPhase charge(vcc + ra * (iin - leak), ra, c);
      const double rdis = rb + d.resistance;
      const double g = 1 / ra + 1 / rdis;
      const LinearPhase discharge((vcc / ra + d.saturation / rdis + iin) / g, 1 / g, c);
      use(charge, discharge);
      break;
    }
  }
}

// The capacitor's swing between the trip levels, volts.
double Swing(const BuildParts& parts) {
  return parts.timer.ThresholdVoltage(parts.vcc) - parts.timer.TriggerVoltage(parts.vcc);
}

// How many times ln 2 time constants of C·r a phase lasts, at least one: a
// phase that ends near its stall feels every term of the reach more (the
// transit time, and the transient's own error).
double Stall(double phase, double c, double r) {
  constexpr double kLn2 = 0.6931471805599453;
  return std::max(1.0, phase / (c * r * kLn2));
}

}  // namespace

bool StorageMatters(const AsBuiltCircuit& circuit, const BuildParts& parts) {
  const DiodePart& d = parts.diode;
  if (circuit.mode != 2 || !d.StoresCharge()) return false;
  const double swing = Swing(parts);
  const double current = parts.vcc / std::min(circuit.ra, circuit.rb);
  const double stored = d.cjo * parts.vcc + d.tt * current;
  return stored > kNegligibleStorage * circuit.c * swing;
}

StoredCharges StoredChargesOf(double ra, double rb, const BuildParts& parts) {
  const DiodePart& d = parts.diode;
  DiodePart depletion = d;  // the junction's charge without the carriers in transit
  depletion.tt = 0;
  const double nvt = d.n * kBoltzmann * (parts.temperature + kZeroCelsius) / kCharge;
  const Junction junction(depletion, nvt);
  auto held = [&](double v) { return junction.At(v).q; };
  const double vh = parts.timer.ThresholdVoltage(parts.vcc);
  // The most each diode carries as its phase ends, and its forward voltage
  // then: D1 at the threshold (Vcc − Vh across Ra at most), D2 at the
  // trigger level (Vh across Rb at most).
  const double i1 = std::max(0.0, parts.vcc - vh) / ra;
  const double x1 = nvt * std::log1p(i1 / d.is);
  const double x2 = nvt * std::log1p(vh / rb / d.is);
  // At the fall D1's carriers and its junction's swing to reverse leave
  // through pin 7, taken from C; at the rise both junctions swing.
  StoredCharges out{held(x1) + d.tt * i1 - held(-vh), held(x2) - held(-x1) + held(x1) - held(-vh)};
  if (!(std::min(ra, rb) >= kPredictedFrom)) return out;
  // The low phase's shift to first order, in seconds whatever C (charges
  // over the currents that move them, neither of which C changes): D1's
  // carriers and junction leave C at the fall, at the discharge's opening
  // current, and D1's junction, across C while it discharges, adds its
  // charge at each voltage's current (two Gauss–Legendre points).
  // The currents: D1's as the high phase ends (Ra also carries pin 7's
  // leakage), and what leaves C while it discharges: the Rb branch, D1's
  // reverse current, less what the comparator inputs feed in.
  const TimerPart& t = parts.timer;
  const double vl = t.TriggerVoltage(parts.vcc);
  const double fed = t.triggerCurrent - t.thresholdCurrent;
  const Thevenin pin7 = DischargeNode(parts.vcc, ra, t);
  const double at =
      Conduct(SeriesDiode(d.is, nvt, ra + d.rs), parts.vcc - ra * t.dischargeLeakage - vh).i;
  const SeriesDiode branch(d.is, nvt, rb + d.rs + pin7.r);
  auto leaving = [&](double v) { return Conduct(branch, v - pin7.v).i + d.is - fed; };
  const double opening = leaving(vh);
  const double forward = nvt * std::log1p(at / d.is);
  const double fall = -(held(forward) + d.tt * at - held(pin7.v - vh)) / opening;
  // D1's junction as the capacitor sees it: its capacitance averaged over
  // the time the discharge spends at each voltage, a ratio the two points
  // give well even near a stall, where that time crowds at the trigger
  // level.
  const double middle = (vh + vl) / 2, node = (vh - vl) / 2 / std::sqrt(3.0);
  double weighted = 0, time = 0;
  for (const double v : {middle - node, middle + node}) {
    weighted += junction.At(pin7.v - v).c / leaving(v);
    time += 1 / leaving(v);
  }
  const double across = weighted / time;
  if (std::isfinite(fall) && std::isfinite(across) && at > 0 && opening > 0 && leaving(vl) > 0) {
    out.predicted = true;
    out.fallShift = fall;
    out.transitShift = -d.tt * at / opening;
    out.junction = across;
  }
  return out;
}

namespace {

// The reach without the first-order prediction, the most it takes over
// phases anywhere within `phases` (seconds); nothing can be said of a
// phase that may be none.
StoredChargeReach WideReach(const AsBuiltCircuit& circuit, const BuildParts& parts,
                            const PhaseBox& phases, const StoredCharges& charges) {
  StoredChargeReach r;
  if (!(phases.highLeast > 0 && phases.lowLeast > 0)) {
    r.high = r.lowShorter = r.lowLonger = kInfinityReach;
    return r;
  }
  const DiodePart& d = parts.diode;
  const double swing = Swing(parts);
  const double c = circuit.c;
  const double lowStall = Stall(phases.lowMost, c, circuit.rb);
  const double highStall = Stall(phases.highMost, c, circuit.ra);
  const double lowTerms = (kTransitReach * d.tt / phases.lowLeast + kTransientReach) * lowStall;
  const double highTerms = (kTransitReach * d.tt / phases.highLeast + kTransientReach) * highStall;
  // The charge D1 gives up takes its own share of the swing off the low
  // phase at most (it leaves at the phase's largest current), and the
  // factor's room beyond that share is capped: where that share is large,
  // 2.5 times it would say nothing.
  const double share = charges.fall / (c * swing);
  r.lowShorter = std::min(kFallReach * share, share + kFallRoom) + lowTerms;
  r.lowLonger = kJunctionReach * d.cjo / c + lowTerms;
  r.high = kRiseReach * charges.rise / (c * swing) + highTerms;
  return r;
}

}  // namespace

StoredChargeReach StoredChargeReachAtMost(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                          const PhaseBox& phases, const StoredCharges& charges) {
  return WideReach(circuit, parts, phases, charges);
}

StoredChargeReach StoredChargeReachOf(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                      double high, double low, const StoredCharges& charges) {
  if (!StorageMatters(circuit, parts)) return {};
  StoredChargeReach r = WideReach(circuit, parts, {high, high, low, low}, charges);
  if (!charges.predicted || !(high > 0 && low > 0)) return r;
  const DiodePart& d = parts.diode;
  const double swing = Swing(parts);
  const double c = circuit.c;
  const double lowStall = Stall(low, c, circuit.rb);
  const double highStall = Stall(high, c, circuit.ra);
  // Where the first-order shift holds, the low phase lies within its
  // measured reach of it, and neither phase needs the wide room for the
  // transit time.
  const double scale = std::fabs(charges.fallShift) / low + charges.junction / c;
  if (!(scale < kPredictedShare) || lowStall > kPredictedStall) return r;
  const double centre = charges.fallShift / low + charges.junction / c;
  // The first order's error grows with the carriers' share: how they leave
  // D1 at the fall is the second order.
  const double transit = std::fabs(charges.transitShift) / low;
  const double spread = (kPredictionReach + kPredictionGrowth * transit) * scale +
                        (kPredictedTransitReach * d.tt / low + kTransientReach) * lowStall;
  r.lowShorter = std::min(r.lowShorter, spread - centre);
  r.lowLonger = std::min(r.lowLonger, centre + spread);
  r.high =
      std::min(r.high, kPredictedRiseReach * charges.rise / (c * swing) +
                           (kPredictedTransitReach * d.tt / high + kTransientReach) * highStall);
  return r;
}

StoredChargeReach StoredChargeReachOf(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                      double high, double low) {
  if (!StorageMatters(circuit, parts)) return {};
  return StoredChargeReachOf(circuit, parts, high, low,
                             StoredChargesOf(circuit.ra, circuit.rb, parts));
}

bool ScalesWithCapacitor(const AsBuiltCircuit& circuit, const BuildParts& parts) {
  return parts.timer.thresholdDelay == 0 && parts.timer.triggerDelay == 0 &&
         !StorageMatters(circuit, parts);
}

BuildParts WithoutChargeStorage(BuildParts parts) {
  parts.diode.cjo = 0;
  parts.diode.tt = 0;
  return parts;
}

namespace {

// The figures; with `trace`, where the diodes' stored charge is integrated,
// also the transient's settled cycle (see StoredChargeAstable::Run).
AsBuiltFigures Evaluate(const AsBuiltCircuit& circuit, const BuildParts& parts,
                        std::vector<WaveformPoint>* trace) {
  ClearUpperVectorState();
  AsBuiltFigures out;
  Setup s;
  if (!Prepare(circuit, parts, s)) return out;
  const TimerPart& t = parts.timer;
  out.thresholdVoltage = s.vh;
  out.triggerVoltage = s.vl;
  WithPhases(circuit, parts, s, [&](const Phase& charge, const Phase& discharge) {
    if (circuit.mode == 3) {
      const double hold = discharge.Asymptote();
      out.startVoltage = hold;
      if (!(hold < s.vh)) {
        out.status = AsBuiltStatus::HoldTooHigh;
        return;
      }
      if (!(charge.Asymptote() > s.vh)) {
        out.status = AsBuiltStatus::ChargeStalls;
        return;
      }
      out.high = charge.Time(hold, s.vh) + t.thresholdDelay;
      out.period = out.high;
      out.frequency = 1 / out.high;
      out.peakVoltage = charge.Advance(s.vh, t.thresholdDelay);
      out.status = AsBuiltStatus::Oscillates;
      return;
    }
    if (charge.Failed() || discharge.Failed()) {
      out.status = AsBuiltStatus::NotConverged;
      return;
    }
    if (!(charge.Asymptote() > s.vh)) {
      out.status = AsBuiltStatus::ChargeStalls;
      return;
    }
    if (!(discharge.Asymptote() < s.vl)) {
      out.status = AsBuiltStatus::DischargeStalls;
      return;
    }
    Cycle cycle;
    if (StorageMatters(circuit, parts)) {
      StoredChargeAstable astable(circuit, parts, s.iin, s.vh, s.vl);
      cycle = astable.Run(trace);
      out.transientSteps = astable.Steps();
    } else if (t.thresholdDelay > 0 || t.triggerDelay > 0) {
      cycle = DelayedCycle(charge, discharge, s.vh, s.vl, t);
    } else {
      cycle.status = AsBuiltStatus::Oscillates;
      cycle.start = s.vl;
      cycle.peak = s.vh;
      cycle.high = charge.Time(s.vl, s.vh);
      cycle.low = discharge.Time(s.vh, s.vl);
    }
    out.status = cycle.status;
    if (cycle.status != AsBuiltStatus::Oscillates) return;
    out.startVoltage = cycle.start;
    out.peakVoltage = cycle.peak;
    out.high = cycle.high;
    out.low = cycle.low;
    out.period = out.high + out.low;
    out.frequency = 1 / out.period;
    out.duty = out.high / out.period * 100;
  });
  if (out.status == AsBuiltStatus::Oscillates) {
    if (!(std::isfinite(out.period) && out.period > 0 && out.high > 0) ||
        (circuit.mode != 3 && !(out.low > 0)))
      out.status = AsBuiltStatus::NotConverged;
    else if (out.period > kLongestPeriod || out.period < kShortestPeriod)
      out.status = AsBuiltStatus::Impractical;
  }
  return out;
}

}  // namespace

AsBuiltFigures EvaluateAsBuilt(const AsBuiltCircuit& circuit, const BuildParts& parts) {
  return Evaluate(circuit, parts, nullptr);
}

std::optional<SupplyWarning> CheckSupply(const BuildParts& parts) {
  if (parts.timer.SupplyInRange(parts.vcc)) return std::nullopt;
  return SupplyWarning{parts.vcc, parts.timer.supplyMin, parts.timer.supplyMax, parts.timer.name};
}

std::string SupplyWarningText(const SupplyWarning& w) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer,
                "Vcc %g V lies outside the %s's datasheet range %g-%g V: the figures as built "
                "are extrapolated",
                w.vcc, w.timer.c_str(), w.min, w.max);
  return buffer;
}

std::vector<WaveformPoint> AsBuiltWaveform(const AsBuiltCircuit& circuit, const BuildParts& parts,
                                           int samples, double periods) {
  std::vector<WaveformPoint> points;
  std::vector<WaveformPoint> cycle;  // the transient's settled cycle, where there is one
  const AsBuiltFigures f = Evaluate(circuit, parts, &cycle);
  Setup s;
  if (!f.Works() || samples < 2 || !(periods > 0) || !Prepare(circuit, parts, s)) return points;
  const double span = f.period * periods;
  const bool mono = circuit.mode == 3;
  // The instants inside a cycle (mode 3: since the trigger) that round to an
  // edge are taken as the edge itself, the output already switched.
  const double snap = 1e-12 * f.period;
  WithPhases(circuit, parts, s, [&](const Phase& charge, const Phase& discharge) {
    // The capacitor `at` seconds into the cycle's high phase (or, with `high`
    // false, into its low phase). The transient's steps of the high phase
    // come first, up to the fall (whose instant holds a point on each side),
    // those of the low one after.
    const auto fall =
        std::find_if(cycle.begin(), cycle.end(), [](const WaveformPoint& p) { return !p.output; });
    auto capacitor = [&](double at, bool high) {
      if (fall == cycle.begin() || fall == cycle.end())
        return high ? charge.Advance(f.startVoltage, at) : discharge.Advance(f.peakVoltage, at);
      // Straight between the steps.
      const auto begin = high ? cycle.begin() : fall, end = high ? fall : cycle.end();
      const double t = high ? at : f.high + at;
      const auto next =
          std::upper_bound(begin, end, t, [](double x, const WaveformPoint& p) { return x < p.t; });
      if (next == begin) return begin->capacitor;
      if (next == end) return (end - 1)->capacitor;
      const WaveformPoint& a = *(next - 1);
      return a.capacitor + (next->capacitor - a.capacitor) * (t - a.t) / (next->t - a.t);
    };
    // The point at `time`; on an edge, with `arriving`, the one just before
    // it: the output not yet switched, the capacitor at the end of the phase.
    auto point = [&](double time, bool arriving) {
      WaveformPoint p;
      p.t = time;
      double phase = time;
      if (!mono) {
        phase -= std::floor(time / f.period) * f.period;
        if (f.period - phase <= snap) phase = 0;
      }
      if (arriving && !mono && phase <= snap) {
        p.output = false;
        p.capacitor = capacitor(f.low, false);
      } else if (arriving) {
        p.output = true;
        p.capacitor = capacitor(f.high, true);
      } else {
        p.output = phase < f.high - snap;
        p.capacitor = p.output ? capacitor(phase, true) : capacitor(phase - f.high, false);
      }
      return p;
    };
    // The output's edges within the span: each gets two points at its
    // instant, the output before and after it, so that the curve meets the
    // swing's ends (the trip levels, without delays) where the timer
    // switches.
    std::vector<double> edges;
    for (int k = 0; k <= (mono ? 0 : static_cast<int>(periods) + 1); ++k) {
      for (double t : {k * f.period, k * f.period + f.high})
        if (t > 0 && t <= span + snap) edges.push_back(t);
    }
    size_t next = 0;
    for (int i = 0; i < samples; ++i) {
      const double time = span * i / (samples - 1);
      for (; next < edges.size() && edges[next] <= time + snap; ++next) {
        // An edge on a sample's instant (within rounding) is taken there.
        const bool between = edges[next] < time - snap;
        points.push_back(point(between ? edges[next] : time, true));
        if (between) points.push_back(point(edges[next], false));
      }
      points.push_back(point(time, false));
    }
  });
  return points;
}

AsBuiltFigures EvaluateIdeal(const AsBuiltCircuit& circuit) {
  return EvaluateAsBuilt(circuit, BuildParts{});
}

std::string StatusText(AsBuiltStatus status, int mode) {
  switch (status) {
    case AsBuiltStatus::Oscillates:
      return mode == 3 ? "the pulse ends" : "oscillates";
    case AsBuiltStatus::ChargeStalls:
      return mode == 3 ? "the pulse never ends: the capacitor never reaches the threshold"
                       : "no oscillation: the capacitor never reaches the threshold";
    case AsBuiltStatus::DischargeStalls:
      return "no oscillation: the capacitor never falls to the trigger level";
    case AsBuiltStatus::HoldTooHigh:
      return "no pulse: pin 7 cannot hold the capacitor below the threshold";
    case AsBuiltStatus::Impractical:
      return mode == 3 ? "impractical: the pulse is longer than a day or shorter than a nanosecond"
                       : "impractical: the period is longer than a day or shorter than a "
                         "nanosecond";
    case AsBuiltStatus::NotConverged:
      return "no figures: the calculation did not settle for these parts";
    case AsBuiltStatus::InvalidParts:
      break;
  }
  return "no figures: a part or the supply is not positive";
}
