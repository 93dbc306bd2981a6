#include "design/spread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "design/cores.h"

namespace {

// The datasheets state drift and temperature coefficients from 25 °C.
constexpr double kReferenceTemperature = 25;
// Points across a supply or temperature range in the worst case.
constexpr int kRangePoints = 9;

// One board: the parts as factors of their nominal values, its supply and
// temperature, and the timer's scale of the whole period.
struct Board {
  double ra = 1, rb = 1, c = 1;
  double vcc = 0;
  double temperature = 0;
  double period = 1;  // the chip's initial error and drift
};

struct Times {
  double high = 0;
  double period = 0;
};

// Which causes a worst case or a batch lets vary.
struct Causes {
  bool resistors = false;
  bool capacitor = false;
  bool chip = false;
  bool supply = false;
  bool temperature = false;
};

class StoredChargeInterpolant;

struct Context {
  const SpreadRequest& q;
  double timerError = 0;
  double timerDrift = 0;
  // The request's parts, for one thread: copying the part names for every
  // board would cost more than evaluating a linear circuit.
  mutable BuildParts scratch = q.parts;
  // Mode 2 with diodes that store charge: the interpolant the worst case
  // screens its candidate boards through (a transient each would cost a
  // millisecond, and the worst case weighs some 1,600 boards); the extremes
  // it finds are then weighed by the model itself.
  const StoredChargeInterpolant* screen = nullptr;
  // The boards the model has weighed for the worst case: its budget lines
  // meet the same corners again.
  mutable std::vector<std::pair<Board, std::optional<Times>>> weighed{};
  // The largest relative error of the screen against the model at them.
  mutable double screenError = 0;
  // Where set, the worst case only lists the boards it would weigh by the
  // model, so that they can be weighed at once, on every core.
  std::vector<Board>* listing = nullptr;

  // The circuit as built at the board's parts and conditions, before the
  // timer's scale; none when it does not oscillate. `parts` is a copy of
  // the request's that only this thread uses.
  std::optional<Times> Circuit(const Board& b, BuildParts& parts) const {
    AsBuiltCircuit circuit{q.mode, q.ra * b.ra, q.mode == 3 ? 0 : q.rb * b.rb, q.c * b.c};
    parts.vcc = b.vcc;
    parts.temperature = b.temperature;
    const AsBuiltFigures f = EvaluateAsBuilt(circuit, parts);
    if (!f.Works()) return std::nullopt;
    return Times{f.high, f.period};
  }

  std::optional<Times> Circuit(const Board& b) const { return Circuit(b, scratch); }

  // The model at a board, once per board.
  std::optional<Times> Weighed(const Board& b) const {
    for (const auto& [board, times] : weighed)
      if (board.ra == b.ra && board.rb == b.rb && board.c == b.c && board.vcc == b.vcc &&
          board.temperature == b.temperature)
        return times;
    weighed.emplace_back(b, Circuit(b));
    return weighed.back().second;
  }

  Board Nominal() const {
    Board b;
    b.vcc = q.parts.vcc;
    b.temperature = q.parts.temperature;
    return b;
  }

  // The frequency (mode 3: the period) of times scaled by the timer.
  double Timing(const Times& t, double scale) const {
    return q.mode == 3 ? t.period * scale : 1 / (t.period * scale);
  }
};

double Duty(const Times& t) { return t.high / t.period * 100; }

std::vector<double> RangePoints(const SpreadRange& r) {
  std::vector<double> points;
  if (!(r.high > r.low)) return {r.low};
  for (int i = 0; i < kRangePoints; ++i)
    points.push_back(r.low + (r.high - r.low) * i / (kRangePoints - 1));
  return points;
}

struct Extremes {
  double timingMin = std::numeric_limits<double>::infinity();
  double timingMax = -std::numeric_limits<double>::infinity();
  double dutyMin = std::numeric_limits<double>::infinity();
  double dutyMax = -std::numeric_limits<double>::infinity();
  bool mayStop = false;
};

// The largest f(x) for x in [lo, hi] by golden section, f having one peak
// there; `at` receives where.
template <typename F>
double GoldenMax(const F& f, double lo, double hi, double& at) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
  double f1 = f(m1), f2 = f(m2);
  for (int i = 0; i < 60 && hi - lo > 1e-12 * (std::fabs(lo) + std::fabs(hi)); ++i) {
    if (f1 < f2) {
      lo = m1;
      m1 = m2;
      f1 = f2;
      m2 = lo + g * (hi - lo);
      f2 = f(m2);
    } else {
      hi = m2;
      m2 = m1;
      f2 = f1;
      m1 = hi - g * (hi - lo);
      f1 = f(m1);
    }
  }
  at = f1 < f2 ? m2 : m1;
  return std::max(f1, f2);
}

// The model at each board, the boards shared among up to four cores: with
// stored charge each is a transient of a fraction of a millisecond to a
// few. The results come in the boards' order whatever the threads.
std::vector<std::optional<Times>> WeighAll(const Context& x, const std::vector<Board>& boards) {
  std::vector<std::optional<Times>> out(boards.size());
  RunShares(CoresFor(boards.size()), [&](size_t first, size_t step) {
    BuildParts parts = x.q.parts;
    for (size_t i = first; i < boards.size(); i += step) out[i] = x.Circuit(boards[i], parts);
  });
  return out;
}

// The board through the context's screen (defined with it, below).
std::optional<Times> Screened(const Context& x, const Board& b);

// The worst case over the causes let vary: corners of the part boxes at
// each point of the supply and temperature ranges, the timer's scale at its
// two ends, and mode 4's interior frequency peak. An extreme found inside a
// range (not at its ends) is then refined by golden section between the
// neighbouring points, first along the supply, then the temperature.
// Through a screen, each extreme's board is then weighed by the model, and
// that figure is the one given.
Extremes WorstCase(const Context& x, const Causes& on) {
  const SpreadRequest& q = x.q;
  Extremes e;
  const std::vector<double> supplies =
      on.supply && q.supply ? RangePoints(*q.supply) : std::vector<double>{q.parts.vcc};
  const std::vector<double> temperatures = on.temperature && q.temperature
                                               ? RangePoints(*q.temperature)
                                               : std::vector<double>{q.parts.temperature};
  const bool hasDuty = q.mode != 3;

  // The part boxes and the timer's scale at a temperature.
  struct Box {
    double rLow, rHigh, cLow, cHigh, kLow, kHigh;
  };
  auto boxAt = [&](double t) {
    const double away = on.temperature && q.temperature ? std::fabs(t - kReferenceTemperature) : 0;
    const double rt = on.resistors ? q.resistorTolerance : 0;
    const double rc = q.resistorTempco * 1e-6 * away;
    const double ct = on.capacitor ? q.capacitorTolerance : 0;
    const double cc = q.capacitorTempco * 1e-6 * away;
    const double err = on.chip ? x.timerError : 0;
    const double drift = x.timerDrift * away;
    return Box{(1 - rt) * (1 - rc), (1 + rt) * (1 + rc),     (1 - ct) * (1 - cc),
               (1 + ct) * (1 + cc), (1 - err) * (1 - drift), (1 + err) * (1 + drift)};
  };
  // A corner: each part at its low (0) or high (1) end.
  struct Corner {
    int a, r, k;
  };
  // The lowest and highest timing the timer's scale allows, and the duty
  // ratio, of a corner at a supply and temperature.
  auto figures = [&](const Corner& c, double vcc, double t, BuildParts& parts,
                     bool byModel = false) -> std::optional<std::array<double, 3>> {
    const Box box = boxAt(t);
    Board b;
    b.vcc = vcc;
    b.temperature = t;
    b.ra = c.a ? box.rHigh : box.rLow;
    b.rb = c.r ? box.rHigh : box.rLow;
    b.c = c.k ? box.cHigh : box.cLow;
    std::optional<Times> times;
    if (!x.screen) {
      times = x.Circuit(b, parts);
    } else if (!byModel) {
      times = Screened(x, b);
    } else if (x.listing) {
      x.listing->push_back(b);
      times = Screened(x, b);
    } else {
      times = x.Weighed(b);
      const std::optional<Times> screened = Screened(x, b);
      if (times && screened)
        x.screenError =
            std::max({x.screenError, std::fabs(screened->high - times->high) / times->high,
                      std::fabs(screened->period - times->period) / times->period});
    }
    if (!times) return std::nullopt;
    const double t1 = x.Timing(*times, box.kLow), t2 = x.Timing(*times, box.kHigh);
    return std::array<double, 3>{std::min(t1, t2), std::max(t1, t2), Duty(*times)};
  };

  // Each extreme (timing min, timing max, duty min, duty max) as a value to
  // maximise, with where it was found.
  struct Found {
    double score = -std::numeric_limits<double>::infinity();
    Corner corner{0, 0, 0};
    size_t supply = 0, temperature = 0;
    double vcc = 0, t = 0;
  };
  std::array<Found, 4> found;
  auto score = [](int which, const std::array<double, 3>& f) {
    switch (which) {
      case 0:
        return -f[0];
      case 1:
        return f[1];
      case 2:
        return -f[2];
      default:
        return f[2];
    }
  };
  const int extremes = hasDuty ? 4 : 2;

  for (size_t ti = 0; ti < temperatures.size(); ++ti) {
    const double t = temperatures[ti];
    const Box box = boxAt(t);
    for (size_t vi = 0; vi < supplies.size(); ++vi) {
      const double vcc = supplies[vi];
      // A part without spread has one corner, not two alike.
      const int raCorners = box.rHigh > box.rLow ? 2 : 1;
      const int rbCorners = q.mode == 3 ? 1 : raCorners;
      const int cCorners = box.cHigh > box.cLow ? 2 : 1;
      for (int a = 0; a < raCorners; ++a)
        for (int r = 0; r < rbCorners; ++r)
          for (int k = 0; k < cCorners; ++k) {
            const Corner c{a, r, k};
            const std::optional<std::array<double, 3>> f = figures(c, vcc, t, x.scratch);
            if (!f) {
              e.mayStop = true;
              continue;
            }
            for (int w = 0; w < extremes; ++w) {
              if (score(w, *f) > found[static_cast<size_t>(w)].score)
                found[static_cast<size_t>(w)] = {score(w, *f), c, vi, ti, vcc, t};
            }
          }
      if (q.mode == 4 && box.rHigh > box.rLow) {
        // The fastest board has the lowest Rb and C; its Ra lies where the
        // frequency peaks, by golden section in ln Ra (one peak, no other
        // turning point).
        Board b;
        b.vcc = vcc;
        b.temperature = t;
        b.rb = box.rLow;
        b.c = box.cLow;
        auto frequency = [&](double lnRa) {
          b.ra = std::exp(lnRa);
          const std::optional<Times> times = x.Circuit(b);
          return times ? 1 / times->period : 0.0;
        };
        double at = 0;
        const double best = GoldenMax(frequency, std::log(box.rLow), std::log(box.rHigh), at);
        if (best > 0) e.timingMax = std::max(e.timingMax, best / box.kLow);
      }
    }
  }

  // Each extreme refined on its own: `parts` is the model's scratch and
  // `stops` says whether a board on the way did not run.
  auto refine = [&](int w, BuildParts& parts, bool& stops) {
    Found& f = found[static_cast<size_t>(w)];
    if (!std::isfinite(f.score)) return;
    auto along = [&](bool bySupply) {
      const std::vector<double>& points = bySupply ? supplies : temperatures;
      const size_t i = bySupply ? f.supply : f.temperature;
      if (i == 0 || i + 1 >= points.size()) return;
      auto value = [&](double v) {
        const std::optional<std::array<double, 3>> r =
            figures(f.corner, bySupply ? v : f.vcc, bySupply ? f.t : v, parts);
        if (!r) stops = true;
        return r ? score(w, *r) : -std::numeric_limits<double>::infinity();
      };
      double at = 0;
      const double best = GoldenMax(value, points[i - 1], points[i + 1], at);
      if (best > f.score) {
        f.score = best;
        (bySupply ? f.vcc : f.t) = at;
      }
    };
    along(true);
    along(false);
    if (x.screen) {
      const std::optional<std::array<double, 3>> r = figures(f.corner, f.vcc, f.t, parts, true);
      if (r)
        f.score = score(w, *r);
      else
        stops = true;
    }
  };
  // By the model itself (no screen), each golden section is dozens of
  // evaluations, with real diodes up to milliseconds each: the extremes,
  // which share nothing, are refined on the cores at once. A screen records
  // the boards it weighs, so it keeps to this thread.
  const bool ranges = supplies.size() > 1 || temperatures.size() > 1;
  const bool shared = !x.screen && q.mode == 2 && !q.parts.diode.ideal && ranges;
  std::array<bool, 4> stops{};
  // The helpers' scratch outlives them: RunShares joins them before it
  // returns.
  std::vector<BuildParts> scratch(static_cast<size_t>(extremes), q.parts);
  RunShares(shared ? CoresFor(static_cast<size_t>(extremes)) : 1, [&](size_t first, size_t step) {
    for (size_t w = first; w < static_cast<size_t>(extremes); w += step)
      refine(static_cast<int>(w), shared && w > 0 ? scratch[w] : x.scratch, stops[w]);
  });
  for (bool s : stops) e.mayStop = e.mayStop || s;
  if (std::isfinite(found[0].score)) e.timingMin = -found[0].score;
  if (std::isfinite(found[1].score)) e.timingMax = std::max(e.timingMax, found[1].score);
  if (hasDuty && std::isfinite(found[2].score)) {
    e.dutyMin = -found[2].score;
    e.dutyMax = found[3].score;
  }
  return e;
}

// A batch evaluated through an interpolant of the model instead of the
// model itself: for mode 2 with real diodes whose stored charge the model
// leaves out, where one evaluation takes microseconds (with stored charge,
// StoredChargeInterpolant below builds on it). It relies on two facts:
// - without switching delays every phase time of the model is C times an
//   integral that does not contain C, so the times are exactly
//   proportional to C and C leaves the interpolant;
// - the high and low times are analytic in Ra, Rb, C, the supply and the
//   temperature over the small box a batch spans (their nearest
//   singularities, a part → 0 and the supply where the diodes' drop eats
//   the swing, lie several box widths away), so a tensor Chebyshev
//   interpolant on a few points per varying input meets the model to far
//   below its own quadrature tolerance (1e-9).
// Each input gets the fewest points (3 to 13) that reproduce the model
// along that input alone; then the whole interpolant is compared with the
// model at points off its nodes, and it is used only when every node
// oscillates and every check agrees to kSurrogateTolerance; otherwise each
// board is evaluated by the model.
constexpr int kMaxNodes = 13;
constexpr int kMaxDims = 5;
constexpr int kChecks = 16;
constexpr double kSurrogateTolerance = 1e-10;

class Surrogate {
 public:
  // Inputs: 0 Ra, 1 Rb, 2 C, 3 supply, 4 temperature (Board's order).
  struct Dim {
    int input;
    double low, high;
    int nodes = 0;
  };

  // The interpolant over `dims`, or none when it would cost more than
  // `budget` evaluations of the model or fails its check to `tolerance`.
  static std::optional<Surrogate> Build(const Context& x, std::vector<Dim> dims, bool scaleByC,
                                        const Board& base, int budget, double& worstError,
                                        double tolerance = kSurrogateTolerance) {
    if (dims.size() > static_cast<size_t>(kMaxDims)) return std::nullopt;
    int spent = 0;
    for (Dim& d : dims) {
      d.nodes = NodesAlong(x, d, base, spent, tolerance);
      if (d.nodes == 0) return std::nullopt;
    }
    Surrogate s(dims, scaleByC, base);
    const int total = s.Count();
    if (spent + total + kChecks > budget) return std::nullopt;
    s.high_.resize(static_cast<size_t>(total));
    s.low_.resize(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
      Board b = base;
      int rest = i;
      for (const Dim& d : dims) {
        Set(b, d.input, Node(d, rest % d.nodes));
        rest /= d.nodes;
      }
      const std::optional<Times> t = x.Circuit(b);
      if (!t) return std::nullopt;
      s.high_[static_cast<size_t>(i)] = t->high;
      s.low_[static_cast<size_t>(i)] = t->period - t->high;
    }
    SpreadRandom check(0x5eed);
    worstError = 0;
    for (int i = 0; i < kChecks; ++i) {
      Board b = base;
      for (const Dim& d : dims) Set(b, d.input, d.low + (d.high - d.low) * check.Uniform());
      const std::optional<Times> t = x.Circuit(b);
      if (!t) return std::nullopt;
      const Times a = s.At(b);
      const double error = std::max(std::fabs(a.high - t->high) / t->high,
                                    std::fabs(a.period - t->period) / t->period);
      worstError = std::max(worstError, error);
      if (!(error <= tolerance)) return std::nullopt;
    }
    return s;
  }

  Times At(const Board& b) const {
    // Barycentric weights along each input (second-kind Chebyshev points).
    std::array<std::array<double, kMaxNodes>, kMaxDims> w{};
    for (size_t d = 0; d < dims_.size(); ++d)
      Weights(dims_[d], nodes_[d], Get(b, dims_[d].input), w[d]);
    // Contract the tables one input at a time, the first input innermost;
    // the first pass reads the tables, the later ones its own results.
    int count = Count();
    if (dims_.empty()) {
      const double scale = scaleByC_ ? b.c / base_.c : 1;
      return {high_[0] * scale, (high_[0] + low_[0]) * scale};
    }
    std::vector<double>& a = buffer_;
    a.resize(static_cast<size_t>(2 * count / dims_[0].nodes));
    for (size_t d = 0; d < dims_.size(); ++d) {
      const int n = dims_[d].nodes;
      const int outer = count / n;
      const std::array<double, kMaxNodes>& wd = w[d];
      for (int o = 0; o < outer; ++o) {
        double h = 0, l = 0;
        if (d == 0) {
          const double* hi = high_.data() + o * n;
          const double* lo = low_.data() + o * n;
          for (int j = 0; j < n; ++j) {
            h += wd[static_cast<size_t>(j)] * hi[j];
            l += wd[static_cast<size_t>(j)] * lo[j];
          }
        } else {
          const double* in = a.data() + 2 * o * n;
          for (int j = 0; j < n; ++j) {
            h += wd[static_cast<size_t>(j)] * in[2 * j];
            l += wd[static_cast<size_t>(j)] * in[2 * j + 1];
          }
        }
        a[static_cast<size_t>(2 * o)] = h;
        a[static_cast<size_t>(2 * o + 1)] = l;
      }
      count = outer;
    }
    const double scale = scaleByC_ ? b.c / base_.c : 1;
    return {a[0] * scale, (a[0] + a[1]) * scale};
  }

 private:
  Surrogate(const std::vector<Dim>& dims, bool scaleByC, const Board& base)
      : dims_(dims), scaleByC_(scaleByC), base_(base), nodes_(dims.size()) {
    for (size_t d = 0; d < dims_.size(); ++d)
      for (int j = 0; j < dims_[d].nodes; ++j)
        nodes_[d][static_cast<size_t>(j)] = Node(dims_[d], j);
  }

  int Count() const {
    int n = 1;
    for (const Dim& d : dims_) n *= d.nodes;
    return n;
  }

  static double Node(const Dim& d, int j) {
    const double x = std::cos(std::numbers::pi * j / (d.nodes - 1));
    return (d.low + d.high) / 2 + (d.high - d.low) / 2 * x;
  }

  // `nodes`: Node(d, j) for each j, worked out once rather than at every
  // board.
  static void Weights(const Dim& d, const std::array<double, kMaxNodes>& nodes, double v,
                      std::array<double, kMaxNodes>& w) {
    double sum = 0;
    for (int j = 0; j < d.nodes; ++j) {
      const double diff = v - nodes[static_cast<size_t>(j)];
      if (diff == 0) {
        w.fill(0);
        w[static_cast<size_t>(j)] = 1;
        return;
      }
      const double sign = (j % 2) ? -1.0 : 1.0;
      const double end = (j == 0 || j == d.nodes - 1) ? 0.5 : 1.0;
      w[static_cast<size_t>(j)] = sign * end / diff;
      sum += w[static_cast<size_t>(j)];
    }
    for (int j = 0; j < d.nodes; ++j) w[static_cast<size_t>(j)] /= sum;
  }

  // The fewest points along one input, the others at the base board, that
  // reproduce the model there to a tenth of the tolerance; 0 if none do.
  static int NodesAlong(const Context& x, Dim d, const Board& base, int& spent, double tolerance) {
    for (int n = 3; n <= kMaxNodes; n += 2) {
      d.nodes = n;
      std::array<double, kMaxNodes> highs{}, periods{};
      bool works = true;
      for (int j = 0; j < n && works; ++j) {
        Board b = base;
        Set(b, d.input, Node(d, j));
        const std::optional<Times> t = x.Circuit(b);
        ++spent;
        works = t.has_value();
        if (works) {
          highs[static_cast<size_t>(j)] = t->high;
          periods[static_cast<size_t>(j)] = t->period;
        }
      }
      if (!works) return 0;
      bool good = true;
      for (double at : {0.13, 0.41, 0.67, 0.94}) {
        Board b = base;
        const double v = d.low + (d.high - d.low) * at;
        Set(b, d.input, v);
        const std::optional<Times> t = x.Circuit(b);
        ++spent;
        if (!t) return 0;
        std::array<double, kMaxNodes> w{}, nodes{};
        for (int j = 0; j < n; ++j) nodes[static_cast<size_t>(j)] = Node(d, j);
        Weights(d, nodes, v, w);
        double high = 0, period = 0;
        for (int j = 0; j < n; ++j) {
          high += w[static_cast<size_t>(j)] * highs[static_cast<size_t>(j)];
          period += w[static_cast<size_t>(j)] * periods[static_cast<size_t>(j)];
        }
        if (!(std::fabs(high - t->high) <= tolerance / 10 * t->high &&
              std::fabs(period - t->period) <= tolerance / 10 * t->period)) {
          good = false;
          break;
        }
      }
      if (good) return n;
    }
    return 0;
  }

  friend class StoredChargeInterpolant;

  static double& Ref(Board& b, int input) {
    switch (input) {
      case 0:
        return b.ra;
      case 1:
        return b.rb;
      case 2:
        return b.c;
      case 3:
        return b.vcc;
      default:
        return b.temperature;
    }
  }
  static void Set(Board& b, int input, double v) { Ref(b, input) = v; }
  static double Get(const Board& b, int input) { return Ref(const_cast<Board&>(b), input); }

  std::vector<Dim> dims_;
  bool scaleByC_;
  Board base_;
  std::vector<std::array<double, kMaxNodes>> nodes_;  // each input's, as Node gives them
  std::vector<double> high_, low_;
  mutable std::vector<double> buffer_;  // one batch at a time per interpolant
};

// Mode 2 with diodes that store charge (CJO, TT): every evaluation of the
// model is a transient of a fraction of a millisecond to a few, so neither
// the batch nor the worst case can afford one per board. The stored charge
// moves each phase by about the charge the diodes give up or take at a
// switching instant over the phase's current then (Δt ≈ Q/I); in seconds
// that shift changes gently over the small box a batch spans (measured for
// a 1N4148 and a 1N4001 at 1 to 100 nF, 10 kΩ/22 kΩ: by under a tenth of
// itself across ±10 % of C, ±10 % of the supply or 0–70 °C, about a
// hundredth across ±1 % of Ra or Rb; it does follow C, by a few per cent at
// 10 nF and nearly in proportion at 100 nF, where the shift is mostly the
// transient's own scatter, so C stays an input of the correction even where
// the times without storage scale with it). So a board's times are the
// model without stored charge (the phase integrals, through a Surrogate
// where one can be built) plus a correction Δhigh, Δlow = (times with
// storage) − (times without): along each varying input a parabola through
// the box's two ends and its centre, the inputs' parts summed or, where the
// sum misses a check and the shift keeps its sign, multiplied (parabolas
// through its logarithm: a shift Q/I whose charge and current both move
// with the supply is nearer a product than a sum, as with a 1N5817 at
// 1 nF). That costs 1 + 2 × inputs transients; what it leaves out, the
// cross terms, are products of those fractions of a shift that is itself at
// most a few per cent of the period. Then kCorrectionChecks more
// transients weigh the whole against the model off its nodes: four corners
// of the box (all inputs low, all high, and the two alternations, where
// the cross terms weigh most) and two points inside. It is used only when
// every node oscillates and every check agrees to kCorrectionTolerance;
// otherwise each board is evaluated by the model (with 1 MΩ and 100 pF,
// say, where the supply and the temperature move the shift together).
//
// kCorrectionTolerance is 1e-4 of the high time and of the period: the
// share the model itself lets go when it leaves a diode's stored charge out
// (kNegligibleStorage in as_built.cpp), below the four digits the figures
// show, and three times the transient's own accuracy (within about 3e-5 of
// the period of a ten times finer run), so that the step-size scatter of
// the transients at the nodes and checks cannot fail a sound fit. A tighter
// figure would test the transient, not the interpolant.
constexpr int kCorrectionChecks = 6;
constexpr double kCorrectionTolerance = 1e-4;
// The times without stored charge beneath the correction need only be
// close to a hundredth of its tolerance: fewer nodes, a quicker board.
constexpr double kBareTolerance = kCorrectionTolerance / 100;
// Boards the worst case and its budget lines weigh: 81 supply and
// temperature points of 8 corners, golden-section refinements of 4
// extremes, each cause alone again.
constexpr int kScreenedBoards = 1600;
// Boards a batch weighs by the model where stored charge counts and no
// interpolant meets its tolerance: at 0.1–1.5 ms a transient, shared among
// the cores, under a second even with the slowest listed diode (a command
// answers within two seconds).
constexpr int kModelBoards = 500;

class StoredChargeInterpolant {
 public:
  using Dim = Surrogate::Dim;

  // The interpolant over `dims` around `base`, the times without stored
  // charge coming from `bare` (the model with CJO = TT = 0) or, where given,
  // its surrogate; none when a node or a check does not oscillate.
  // `worstError`: the largest relative error at the checks; `met`: whether
  // it lies within kCorrectionTolerance.
  static std::optional<StoredChargeInterpolant> Build(const Context& model, const Context& bare,
                                                      std::optional<Surrogate> bareSurrogate,
                                                      const std::vector<Dim>& dims, Board base,
                                                      double& worstError, bool& met) {
    for (const Dim& d : dims) Surrogate::Set(base, d.input, (d.low + d.high) / 2);
    StoredChargeInterpolant s(bare, std::move(bareSurrogate), dims);
    // The boards the model weighs, all at once: the centre, each input's
    // low and high end, then the checks.
    std::vector<Board> boards{base};
    for (const Dim& d : dims) {
      boards.push_back(base);
      Surrogate::Set(boards.back(), d.input, d.low);
      boards.push_back(base);
      Surrogate::Set(boards.back(), d.input, d.high);
    }
    const size_t firstCheck = boards.size();
    SpreadRandom check(0x5eed);
    // Nothing varies: the one board is a node, and exact.
    const int checks = dims.empty() ? 0 : kCorrectionChecks;
    for (int i = 0; i < checks; ++i) {
      Board b = base;
      for (size_t j = 0; j < dims.size(); ++j) {
        const Dim& d = dims[j];
        // Corners: all low, all high, low-high-…, high-low-…; then inside.
        double u = 0;
        if (i < 4)
          u = i == 0 ? 0 : i == 1 ? 1 : static_cast<double>((j + static_cast<size_t>(i)) % 2);
        else
          u = check.Uniform();
        Surrogate::Set(b, d.input, d.low + (d.high - d.low) * u);
      }
      boards.push_back(b);
    }
    const std::vector<std::optional<Times>> full = WeighAll(model, boards);
    // The shifts at the nodes: the model with stored charge less without.
    std::vector<std::array<double, 2>> shift(firstCheck);
    for (size_t i = 0; i < firstCheck; ++i) {
      const std::optional<Times> without = s.Bare(boards[i]);
      if (!full[i] || !without) return std::nullopt;
      shift[i] = {full[i]->high - without->high,
                  (full[i]->period - full[i]->high) - (without->period - without->high)};
    }
    // The shifts summed along the inputs, else multiplied (their logarithms
    // summed): a shift Q/I whose charge and current both move with the
    // supply is nearer a product of its inputs' parts than a sum.
    // Where neither meets the tolerance, the nearer one still screens the
    // worst case (whose extremes the model weighs again); `met` says which.
    double nearest = std::numeric_limits<double>::infinity();
    bool nearestProduct = false;
    for (const bool product : {false, true}) {
      s.Fit(shift, product);
      double worst = 0;
      for (size_t i = firstCheck; i < boards.size(); ++i) {
        const std::optional<Times>& t = full[i];
        const std::optional<Times> a = s.At(boards[i]);
        if (!t || !a) return std::nullopt;
        const double error = std::max(std::fabs(a->high - t->high) / t->high,
                                      std::fabs(a->period - t->period) / t->period);
        worst = std::max(worst, error);
      }
      if (!(worst <= kCorrectionTolerance)) {
        if (worst < nearest) {
          nearest = worst;
          nearestProduct = product;
        }
        continue;
      }
      worstError = worst;
      met = true;
      return s;
    }
    if (!std::isfinite(nearest)) return std::nullopt;
    s.Fit(shift, nearestProduct);
    worstError = nearest;
    met = false;
    return s;
  }

  std::optional<Times> At(const Board& b) const {
    std::optional<Times> t = Bare(b);
    if (!t) return t;
    std::array<double, 2> shift = centre_;
    for (size_t i = 0; i < dims_.size(); ++i) {
      const Dim& d = dims_[i];
      const double u = (Surrogate::Get(b, d.input) - (d.low + d.high) / 2) / ((d.high - d.low) / 2);
      for (size_t k = 0; k < 2; ++k) shift[k] += (along_[i].slope[k] + along_[i].curve[k] * u) * u;
    }
    for (size_t k = 0; k < 2; ++k)
      if (product_[k]) shift[k] = sign_[k] * std::exp(shift[k]);
    return Times{t->high + shift[0], t->period + shift[0] + shift[1]};
  }

 private:
  // The correction along one input: {high, low} each.
  struct Along {
    std::array<double, 2> slope{}, curve{};
  };

  StoredChargeInterpolant(const Context& bare, std::optional<Surrogate> bareSurrogate,
                          const std::vector<Dim>& dims)
      : bare_(&bare), surrogate_(std::move(bareSurrogate)), dims_(dims) {}

  std::optional<Times> Bare(const Board& b) const {
    return surrogate_ ? std::optional<Times>(surrogate_->At(b)) : bare_->Circuit(b);
  }

  // Along each input p(u) = Δ(centre) + slope·u + curve·u², u from −1
  // (low) to 1 (high), through the shifts at the nodes (the centre, then
  // each input's low and high end) or, with `product` and where a shift
  // keeps one sign at every node, through their logarithms.
  void Fit(const std::vector<std::array<double, 2>>& at, bool product) {
    along_.assign(dims_.size(), {});
    for (size_t k = 0; k < 2; ++k) {
      sign_[k] = at[0][k] < 0 ? -1 : 1;
      product_[k] = product && std::all_of(at.begin(), at.end(),
                                           [&](const auto& v) { return v[k] * sign_[k] > 0; });
      auto value = [&](size_t i) { return product_[k] ? std::log(at[i][k] * sign_[k]) : at[i][k]; };
      centre_[k] = value(0);
      for (size_t i = 0; i < dims_.size(); ++i) {
        const double low = value(1 + 2 * i), high = value(2 + 2 * i);
        along_[i].slope[k] = (high - low) / 2;
        along_[i].curve[k] = (high + low) / 2 - centre_[k];
      }
    }
  }

  const Context* bare_;
  std::optional<Surrogate> surrogate_;
  std::vector<Dim> dims_;
  std::array<double, 2> centre_{};
  std::vector<Along> along_;
  // Whether the high and the low time's shift is fitted as a product, and
  // its sign then.
  std::array<bool, 2> product_{};
  std::array<double, 2> sign_{};
};

std::optional<Times> Screened(const Context& x, const Board& b) { return x.screen->At(b); }

// The q-quantile of sorted values, interpolating between neighbours.
double Quantile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double at = p * static_cast<double>(sorted.size() - 1);
  const size_t i = static_cast<size_t>(at);
  if (i + 1 >= sorted.size()) return sorted.back();
  return sorted[i] + (sorted[i + 1] - sorted[i]) * (at - static_cast<double>(i));
}

void Describe(std::vector<double>& values, int bins, FigureSpread& out) {
  std::sort(values.begin(), values.end());
  out.p01 = Quantile(values, 0.01);
  out.p50 = Quantile(values, 0.50);
  out.p99 = Quantile(values, 0.99);
  if (values.empty() || bins < 1) return;
  SpreadHistogram& h = out.histogram;
  h.low = values.front();
  h.high = values.back();
  h.counts.assign(static_cast<size_t>(bins), 0);
  const double width = (h.high - h.low) / bins;
  for (double v : values) {
    int bin = width > 0 ? static_cast<int>((v - h.low) / width) : 0;
    bin = std::clamp(bin, 0, bins - 1);
    ++h.counts[static_cast<size_t>(bin)];
  }
}

bool Finite(double x) { return std::isfinite(x); }

std::string Validate(const SpreadRequest& q) {
  if (q.mode < 1 || q.mode > 4) return "mode must be 1 to 4";
  if (!(Finite(q.ra) && q.ra > 0)) return "Ra must be a positive resistance";
  if (q.mode != 3 && !(Finite(q.rb) && q.rb > 0)) return "Rb must be a positive resistance";
  if (!(Finite(q.c) && q.c > 0)) return "C must be a positive capacitance";
  if (!(q.resistorTolerance >= 0 && q.resistorTolerance < 1))
    return "the resistor tolerance must lie from 0 to under 100 %";
  if (!(q.capacitorTolerance >= 0 && q.capacitorTolerance < 1))
    return "the capacitor tolerance must lie from 0 to under 100 %";
  if (q.supply && !(Finite(q.supply->low) && q.supply->low > 0 && Finite(q.supply->high) &&
                    q.supply->high >= q.supply->low))
    return "the supply range must be two positive voltages, the lower first";
  if (q.temperature && !(Finite(q.temperature->low) && q.temperature->low >= -273.15 &&
                         Finite(q.temperature->high) && q.temperature->high >= q.temperature->low))
    return "the temperature range must be two temperatures in °C, the lower first";
  // A coefficient that reverses a part's sign over the range is no coefficient.
  if (!(q.resistorTempco >= 0 && q.resistorTempco < 1e4) ||
      !(q.capacitorTempco >= 0 && q.capacitorTempco < 1e4))
    return "the temperature coefficients must lie from 0 to under 10000 ppm/°C";
  if (q.timerError && !(*q.timerError >= 0 && *q.timerError < 1))
    return "the timer's initial error must lie from 0 to under 100 %";
  if (q.timerDrift && !(*q.timerDrift >= 0 && *q.timerDrift < 1e-2))
    return "the timer's drift must lie from 0 to under 10000 ppm/°C";
  if (q.samples < 0 || q.samples > kMostSamples) return "samples must lie from 0 to 1,000,000";
  if (q.bins < 1 || q.bins > 10'000) return "bins must lie from 1 to 10,000";
  if (q.temperature) {
    const double away = std::max(std::fabs(q.temperature->low - kReferenceTemperature),
                                 std::fabs(q.temperature->high - kReferenceTemperature));
    if (q.resistorTempco * 1e-6 * away >= 1 || q.capacitorTempco * 1e-6 * away >= 1 ||
        q.timerDrift.value_or(0) * away >= 1)
      return "a temperature coefficient reverses a part over the temperature range";
  }
  return {};
}

// The figure to use from a datasheet's typical and maximum.
double Pick(const TimerPart::RatedFigure& f, TimerFigureBasis basis, bool& typicalOnly,
            bool& maximumOnly) {
  typicalOnly = f.typical > 0 && f.maximum <= 0;
  maximumOnly = f.maximum > 0 && f.typical <= 0;
  if (basis == TimerFigureBasis::Typical) return f.typical > 0 ? f.typical : f.maximum;
  return f.maximum > 0 ? f.maximum : f.typical;
}

}  // namespace

SpreadRandom::SpreadRandom(std::uint64_t seed) : engine_(seed) {}

double SpreadRandom::Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

double SpreadRandom::Normal() {
  if (hasSpare_) {
    hasSpare_ = false;
    return spare_;
  }
  // 1 − U lies in (0, 1], so the logarithm is finite.
  const double radius = std::sqrt(-2 * std::log(1 - Uniform()));
  const double angle = 2 * std::numbers::pi * Uniform();
  spare_ = radius * std::sin(angle);
  hasSpare_ = true;
  return radius * std::cos(angle);
}

double SpreadRandom::Within(SpreadShape shape) {
  if (shape == SpreadShape::Uniform) return 2 * Uniform() - 1;
  for (;;) {
    const double z = Normal() / 3;
    if (std::fabs(z) <= 1) return z;
  }
}

SpreadResult EvaluateSpread(const SpreadRequest& request) {
  SpreadResult out;
  out.mode = request.mode;
  out.error = Validate(request);
  if (!out.error.empty()) return out;
  // A supply "range" of one voltage is that supply.
  SpreadRequest q = request;
  if (q.supply && !(q.supply->high > q.supply->low)) {
    q.parts.vcc = q.supply->low;
    q.supply.reset();
  }

  // The timer's figures: the user's own, else its datasheet's for the
  // circuit at hand.
  Context x{q};
  const TimerPart& timer = q.parts.timer;
  const bool mono = q.mode == 3;
  bool typicalOnly = false, maximumOnly = false;
  if (q.timerError) {
    x.timerError = *q.timerError;
    out.notes.push_back({SpreadNoteKind::TimerErrorUser, x.timerError});
  } else {
    const TimerPart::RatedFigure& f =
        mono ? timer.initialErrorMonostable : timer.initialErrorAstable;
    x.timerError = Pick(f, q.basis, typicalOnly, maximumOnly);
    if (!f.Given() && timer.kind != "ideal")
      out.notes.push_back({SpreadNoteKind::TimerErrorNone});
    else if (typicalOnly)
      out.notes.push_back({SpreadNoteKind::TimerErrorTypicalOnly, x.timerError});
    else if (maximumOnly)
      out.notes.push_back({SpreadNoteKind::TimerErrorMaximumOnly, x.timerError});
  }
  if (q.temperature) {
    if (q.timerDrift) {
      x.timerDrift = *q.timerDrift;
      out.notes.push_back({SpreadNoteKind::TimerDriftUser, x.timerDrift});
    } else {
      const TimerPart::RatedFigure& f = mono ? timer.driftMonostable : timer.driftAstable;
      x.timerDrift = Pick(f, q.basis, typicalOnly, maximumOnly);
      if (!f.Given() && timer.kind != "ideal")
        out.notes.push_back({SpreadNoteKind::TimerDriftNone});
      else if (typicalOnly)
        out.notes.push_back({SpreadNoteKind::TimerDriftTypicalOnly, x.timerDrift});
    }
    const double away = std::max(std::fabs(q.temperature->low - kReferenceTemperature),
                                 std::fabs(q.temperature->high - kReferenceTemperature));
    if (x.timerDrift * away >= 1) {
      out.error = "the timer's drift reverses its timing over the temperature range";
      return out;
    }
  }
  out.timerError = x.timerError;
  out.timerDrift = x.timerDrift;

  const std::optional<Times> nominal = x.Weighed(x.Nominal());
  if (!nominal) {
    out.status = SpreadStatus::NominalFails;
    return out;
  }
  out.status = SpreadStatus::Ok;
  out.timing.nominal = x.Timing(*nominal, 1);
  out.duty.nominal = mono ? 0 : Duty(*nominal);

  const bool ranged = q.supply && q.supply->high > q.supply->low;
  const bool heated = q.temperature.has_value();
  // The batch. Every board draws the same ten numbers in the same order,
  // whichever causes are on, so a seed gives the same parts whatever else
  // the request varies.
  SpreadRandom random(q.seed);
  std::vector<Board> boards(static_cast<size_t>(q.samples));
  const double rt = q.resistorTolerance, ct = q.capacitorTolerance;
  for (Board& b : boards) {
    const double za = random.Within(q.shape), zb = random.Within(q.shape);
    const double zc = random.Within(q.shape), zk = random.Within(q.shape);
    const double zd = random.Within(q.shape), zta = random.Within(q.shape);
    const double ztb = random.Within(q.shape), ztc = random.Within(q.shape);
    const double uv = random.Uniform(), ut = random.Uniform();
    b.vcc = ranged ? q.supply->low + (q.supply->high - q.supply->low) * uv : q.parts.vcc;
    b.temperature = heated ? q.temperature->low + (q.temperature->high - q.temperature->low) * ut
                           : q.parts.temperature;
    const double away = heated ? b.temperature - kReferenceTemperature : 0;
    b.ra = (1 + rt * za) * (1 + q.resistorTempco * 1e-6 * zta * away);
    b.rb = (1 + rt * zb) * (1 + q.resistorTempco * 1e-6 * ztb * away);
    b.c = (1 + ct * zc) * (1 + q.capacitorTempco * 1e-6 * ztc * away);
    b.period = (1 + x.timerError * zk) * (1 + x.timerDrift * zd * away);
  }

  // Mode 2 with real diodes: the batch through an interpolant of the model
  // where one can be built, and with stored charge the worst case screened
  // through it too.
  std::optional<Surrogate> surrogate;
  std::optional<StoredChargeInterpolant> stored;
  bool screenOnly = false;
  bool storage = false;  // the stored charge counts at the box's smallest C
  SpreadRequest bareRequest = q;
  bareRequest.parts = WithoutChargeStorage(q.parts);
  Context bare{bareRequest};
  double worstError = 0;
  if (q.mode == 2 && !q.parts.diode.ideal && !q.direct) {
    const double away = heated ? std::max(std::fabs(q.temperature->low - kReferenceTemperature),
                                          std::fabs(q.temperature->high - kReferenceTemperature))
                               : 0;
    const double rSpan = (1 + rt) * (1 + q.resistorTempco * 1e-6 * away);
    const double rLow = (1 - rt) * (1 - q.resistorTempco * 1e-6 * away);
    const double cSpan = (1 + ct) * (1 + q.capacitorTempco * 1e-6 * away);
    const double cLow = (1 - ct) * (1 - q.capacitorTempco * 1e-6 * away);
    const AsBuiltCircuit smallest{q.mode, q.ra * rLow, q.rb * rLow, q.c * cLow};
    // Where the stored charge counts at the box's smallest C, where it
    // weighs most, the correction for it is interpolated.
    storage = StorageMatters(smallest, q.parts);
    // The times are C times a function of the rest where no delay and no
    // stored charge that counts breaks it.
    const bool scaleByC = ScalesWithCapacitor(smallest, storage ? bare.q.parts : q.parts);
    // The supply and the temperature span their ranges and the nominal
    // board's own, which the budget lines weigh the other causes at (a
    // range of one temperature is that temperature, not the nominal one).
    auto span = [](const SpreadRange& r, double nominal) {
      return SpreadRange{std::min(r.low, nominal), std::max(r.high, nominal)};
    };
    std::vector<Surrogate::Dim> dims, corrected;
    if (rSpan > rLow) {
      dims.push_back({0, rLow, rSpan});
      dims.push_back({1, rLow, rSpan});
    }
    if (cSpan > cLow) corrected.push_back({2, cLow, cSpan});
    if (!scaleByC && cSpan > cLow) dims.push_back({2, cLow, cSpan});
    if (ranged) {
      const SpreadRange v = span(*q.supply, q.parts.vcc);
      dims.push_back({3, v.low, v.high});
    }
    if (heated) {
      const SpreadRange t = span(*q.temperature, q.parts.temperature);
      if (t.high > t.low) dims.push_back({4, t.low, t.high});
    }
    for (const Surrogate::Dim& d : dims)
      if (d.input != 2) corrected.push_back(d);
    std::sort(corrected.begin(), corrected.end(),
              [](const Surrogate::Dim& a, const Surrogate::Dim& b) { return a.input < b.input; });
    const Board base = x.Nominal();
    if (storage) {
      // The worst case and its budget lines screen some 1,600 boards through
      // the surrogate besides the batch's: worth it even for a small batch.
      double bareError = 0;
      std::optional<Surrogate> inner = Surrogate::Build(
          bare, dims, scaleByC, base, static_cast<int>(boards.size()) / 4 + kScreenedBoards,
          bareError, kBareTolerance);
      bool met = false;
      stored = StoredChargeInterpolant::Build(x, bare, std::move(inner), corrected, base,
                                              worstError, met);
      if (stored) x.screen = &*stored;
      // A fit that misses its tolerance only screens the worst case: the
      // batch is then weighed by the model, as many boards as the time
      // allows (kModelBoards).
      if (stored && !met) {
        screenOnly = true;
        worstError = 0;
      }
    } else if (!boards.empty()) {
      // Worth it while the model's evaluations it costs stay well below one
      // per board.
      surrogate = Surrogate::Build(x, dims, scaleByC, base, static_cast<int>(boards.size()) / 4,
                                   worstError);
    }
  }

  // The worst case of everything at once, then each cause alone.
  Causes all{q.resistorTolerance > 0, q.capacitorTolerance > 0, x.timerError > 0, ranged, heated};
  auto alone = [&](SpreadCause cause) {
    Causes one;
    switch (cause) {
      case SpreadCause::Resistors:
        one.resistors = all.resistors;
        break;
      case SpreadCause::Capacitor:
        one.capacitor = all.capacitor;
        break;
      case SpreadCause::TimerChip:
        one.chip = all.chip;
        break;
      case SpreadCause::Supply:
        one.supply = all.supply;
        break;
      case SpreadCause::Temperature:
        one.temperature = all.temperature;
        break;
    }
    return one;
  };
  if (x.screen) {
    // Screened, the extremes each worst case would weigh by the model are
    // known before any is weighed: weigh them all at once.
    std::vector<Board> listed, wanted;
    x.listing = &listed;
    WorstCase(x, all);
    for (int i = 0; i < 5; ++i) WorstCase(x, alone(static_cast<SpreadCause>(i)));
    x.listing = nullptr;
    for (const Board& b : listed) {
      auto same = [&](const Board& o) {
        return o.ra == b.ra && o.rb == b.rb && o.c == b.c && o.vcc == b.vcc &&
               o.temperature == b.temperature;
      };
      if (std::none_of(wanted.begin(), wanted.end(), same) &&
          std::none_of(x.weighed.begin(), x.weighed.end(),
                       [&](const auto& w) { return same(w.first); }))
        wanted.push_back(b);
    }
    const std::vector<std::optional<Times>> times = WeighAll(x, wanted);
    for (size_t i = 0; i < wanted.size(); ++i) x.weighed.emplace_back(wanted[i], times[i]);
  }
  const Extremes worst = WorstCase(x, all);
  out.mayStop = worst.mayStop;
  out.timing.openLow = out.duty.openLow = worst.mayStop && !mono;
  out.timing.openHigh = worst.mayStop && mono;
  out.timing.min = worst.mayStop && !mono ? 0 : worst.timingMin;
  out.timing.max =
      worst.mayStop && mono ? std::numeric_limits<double>::infinity() : worst.timingMax;
  out.duty.min = mono || worst.mayStop ? 0 : worst.dutyMin;
  out.duty.max = mono ? 0 : worst.dutyMax;
  if (worst.mayStop) out.notes.push_back({SpreadNoteKind::MayStop});

  for (int i = 0; i < 5; ++i) {
    BudgetLine line;
    line.cause = static_cast<SpreadCause>(i);
    const Causes one = alone(line.cause);
    line.present = one.resistors || one.capacitor || one.chip || one.supply || one.temperature;
    const Extremes e = WorstCase(x, one);
    line.timingMin = e.mayStop && !mono ? 0 : e.timingMin;
    line.timingMax = e.mayStop && mono ? std::numeric_limits<double>::infinity() : e.timingMax;
    line.dutyMin = mono || e.mayStop ? 0 : e.dutyMin;
    line.dutyMax = mono ? 0 : e.dutyMax;
    out.budget.push_back(line);
  }
  if (ranged) {
    const BudgetLine& s = out.budget[static_cast<size_t>(SpreadCause::Supply)];
    const TimerPart::RatedFigure& f =
        mono ? timer.supplySensitivityMonostable : timer.supplySensitivityAstable;
    const double model = (s.timingMax - s.timingMin) / out.timing.nominal;
    const double sheet =
        Pick(f, q.basis, typicalOnly, maximumOnly) * (q.supply->high - q.supply->low);
    out.notes.push_back({SpreadNoteKind::SupplyThroughModel, model, sheet});
  }

  const bool interpolated = surrogate || (stored && !screenOnly);
  if (interpolated)
    out.notes.push_back({SpreadNoteKind::Surrogate, std::max(worstError, x.screenError)});
  out.surrogate = interpolated;
  // Boards weighed by the model one transient each (stored charge, no
  // interpolant to be had): the first kModelBoards of the seeded batch.
  if (storage && !interpolated && boards.size() > static_cast<size_t>(kModelBoards)) {
    out.notes.push_back({SpreadNoteKind::BatchCut, static_cast<double>(kModelBoards),
                         static_cast<double>(boards.size())});
    boards.resize(static_cast<size_t>(kModelBoards));
  }

  // Each board by the model or the interpolant, into its own slot: the
  // order of the results, and so every figure, is the same whatever the
  // number of threads. The model's boards of mode 2 with real diodes take
  // microseconds each; they are shared among the cores.
  std::vector<std::optional<Times>> results(boards.size());
  const bool slow = q.mode == 2 && !q.parts.diode.ideal && !interpolated;
  RunShares(slow && boards.size() >= 64 ? CoresFor(boards.size()) : 1,
            [&](size_t first, size_t step) {
              BuildParts parts = q.parts;
              for (size_t i = first; i < boards.size(); i += step)
                results[i] = surrogate               ? surrogate->At(boards[i])
                             : stored && !screenOnly ? stored->At(boards[i])
                                                     : x.Circuit(boards[i], parts);
            });

  std::vector<double> timings, duties;
  timings.reserve(boards.size());
  if (!mono) duties.reserve(boards.size());
  for (size_t i = 0; i < boards.size(); ++i) {
    const std::optional<Times>& t = results[i];
    if (!t) {
      ++out.failing;
      continue;
    }
    timings.push_back(x.Timing(*t, boards[i].period));
    if (!mono) duties.push_back(Duty(*t));
  }
  out.samples = static_cast<int>(boards.size());
  if (out.failing > 0)
    out.notes.push_back({SpreadNoteKind::SamplesFailed, static_cast<double>(out.failing)});
  Describe(timings, q.bins, out.timing);
  if (!mono) Describe(duties, q.bins, out.duty);
  return out;
}

const char* SpreadCauseName(SpreadCause cause) {
  switch (cause) {
    case SpreadCause::Resistors:
      return "resistors";
    case SpreadCause::Capacitor:
      return "capacitor";
    case SpreadCause::TimerChip:
      return "timer chip-to-chip";
    case SpreadCause::Supply:
      return "supply";
    case SpreadCause::Temperature:
      return "temperature";
  }
  return "";
}

SpreadRange HistogramAxis(const FigureSpread& f) {
  const SpreadHistogram& h = f.histogram;
  SpreadRange axis{f.openLow || !std::isfinite(f.min) ? h.low : std::min(f.min, h.low),
                   f.openHigh || !std::isfinite(f.max) ? h.high : std::max(f.max, h.high)};
  if (!(axis.high > axis.low)) {
    // Every board alike: a narrow band around the one value.
    const double pad = std::max(std::fabs(axis.low) * 1e-3, 1e-12);
    axis.low -= pad;
    axis.high += pad;
  }
  return axis;
}

std::string SpreadNoteText(const SpreadNote& note) {
  auto percent = [](double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %%", fraction * 100);
    return std::string(text);
  };
  auto ppm = [](double perDegree) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g ppm/°C", perDegree * 1e6);
    return std::string(text);
  };
  switch (note.kind) {
    case SpreadNoteKind::TimerErrorTypicalOnly:
      return "timer initial error: typical figure only (" + percent(note.value) +
             "), used as the bound";
    case SpreadNoteKind::TimerErrorMaximumOnly:
      return "timer initial error: guaranteed maximum only (" + percent(note.value) +
             "), no typical figure given";
    case SpreadNoteKind::TimerErrorNone:
      return "timer initial error: the datasheet gives none; not counted";
    case SpreadNoteKind::TimerErrorUser:
      return "timer initial error: your figure (" + percent(note.value) + ")";
    case SpreadNoteKind::TimerDriftTypicalOnly:
      return "timer drift: typical figure only (" + ppm(note.value) + "), used as the bound";
    case SpreadNoteKind::TimerDriftNone:
      return "timer drift: the datasheet gives none; not counted";
    case SpreadNoteKind::TimerDriftUser:
      return "timer drift: your figure (" + ppm(note.value) + ")";
    case SpreadNoteKind::SupplyThroughModel:
      return "supply: through the circuit model (" + percent(note.value) + " over the range)" +
             (note.other > 0 ? "; the datasheet's sensitivity would give " + percent(note.other)
                             : std::string());
    case SpreadNoteKind::MayStop:
      return "some boards stop oscillating: the lower bound is open";
    case SpreadNoteKind::SamplesFailed:
      return std::to_string(static_cast<long long>(note.value)) +
             " boards of the batch do not oscillate";
    case SpreadNoteKind::BatchCut:
      return "batch of the first " + std::to_string(static_cast<long long>(note.value)) + " of " +
             std::to_string(static_cast<long long>(note.other)) +
             " boards: each is a transient of the diodes' stored charge, and no interpolant "
             "met its tolerance here";
    case SpreadNoteKind::Surrogate: {
      char text[96];
      std::snprintf(text, sizeof text,
                    "batch through an interpolant of the model (checked to %.1e)", note.value);
      return text;
    }
  }
  return {};
}
