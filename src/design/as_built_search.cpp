#include "design/as_built_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "design/advice.h"
#include "design/circuit.h"
#include "design/cores.h"

namespace {

std::optional<Figures> RankedFigures(int mode, const AsBuiltFigures& f) {
  if (!f.Works()) return std::nullopt;
  Figures figures;
  figures.timing = static_cast<float>(mode == 3 ? f.period : f.frequency);
  figures.duty = mode == 3 ? 0 : f.duty;
  return figures;
}

}  // namespace

FigureModel AsBuiltFigureModel(int mode, const BuildParts& parts) {
  return [mode, parts](float ra, float rb, float c) {
    return RankedFigures(mode, EvaluateAsBuilt({mode, ra, rb, c}, parts));
  };
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// With C = 1 F the phase times come out as C·(a time per farad) would, but
// the real capacitor's product is rounded at another place: R·C·ln(…) against
// C·(R·ln(…)), C·∫ against ∫. Those differ by a few units in the last place
// of a double (below 1e-15); the figure as a float is then rounded once more,
// by at most 2^-24 ≈ 6e-8 of itself. These margins cover both with room, so
// a combination judged out by the unit figures is out by its real ones.
constexpr double kTimingSlack = 2e-7;
constexpr double kDutySlack = 1e-12;
// The integrals of the diode phases are converged to 1e-9 of themselves; a
// bound built from other resistor sets' phase times is widened by a hundred
// times that.
constexpr double kIntegralSlack = 1e-7;
// Anchor rows lie this far apart in 1/Ra, as a fraction of 1/ohmsLow: with
// an NE555 at 5 V pin 7's pull-up then shifts the low time by about half a
// percent between them. Only the speed depends on it: closer anchors cost
// whole rows, looser ones let more resistor sets through to be weighed.
constexpr double kAnchorStep = 0.2;

// Whether every phase time is the capacitor times a time per farad that the
// resistors alone fix. A switching delay breaks it: during the delay the
// capacitor runs past the trip level by an amount its time constant sets.
// Any capacitance or stored charge of the parts themselves would break it
// too; Search::ScalesAsProbed checks the model for such a term.
bool WithoutDelays(const BuildParts& parts) {
  return parts.timer.thresholdDelay == 0 && parts.timer.triggerDelay == 0;
}

// How closely a circuit with a real capacitor must follow C times its
// per-farad figures to count as scaling: a few units in the last place of a
// double, far below any physical term.
constexpr double kScalingTolerance = 1e-13;

// One resistor set with a 1 F capacitor: its period per farad and its duty
// ratio, which no capacitor changes.
struct PerFarad {
  AsBuiltStatus status = AsBuiltStatus::InvalidParts;
  double high = 0;
  double low = 0;
  double period = 0;
  double duty = 0;

  bool Works() const {
    return status == AsBuiltStatus::Oscillates && std::isfinite(period) && period > 0;
  }
};

// The combinations that may belong in the list, known by bounds on their
// rank from the per-farad figures: the `size` smallest upper bounds make a
// threshold that no member of the final list exceeds, and only what may lie
// under it is weighed as built at the end.
class Bounds {
 public:
  explicit Bounds(int size) : size_(static_cast<size_t>(std::max(size, 1))) {}

  double Threshold() const { return uppers_.size() < size_ ? kInfinity : uppers_.front(); }

  void Add(int ai, int bi, int ci, double low, double high) {
    if (!(low <= Threshold())) return;
    if (high < Threshold() || uppers_.size() < size_) {
      uppers_.push_back(high);
      std::push_heap(uppers_.begin(), uppers_.end());
      if (uppers_.size() > size_) {
        std::pop_heap(uppers_.begin(), uppers_.end());
        uppers_.pop_back();
      }
    }
    kept_.push_back({ai, bi, ci, low});
    // Drop what fell above the threshold now and then, so the list stays short.
    if (kept_.size() >= 4 * size_ + 64) Prune();
  }

  struct Kept {
    int ai, bi, ci;
    double low;
  };
  const std::vector<Kept>& Prune() {
    const double threshold = Threshold();
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](const Kept& k) { return !(k.low <= threshold); }),
                kept_.end());
    return kept_;
  }

 private:
  size_t size_;
  std::vector<double> uppers_;  // a max-heap of the smallest upper bounds
  std::vector<Kept> kept_;
};

// The search. Where the circuit scales with C, one evaluation with a 1 F
// capacitor gives a resistor set's duty ratio and, for every capacitor, its
// timing up to the rounding that kTimingSlack covers; each combination then
// has a lower and an upper bound on its rank. A combination is dropped only
// when its lower bound exceeds the threshold, the `top`-th smallest upper
// bound so far; that threshold never falls below the final list's last rank,
// so nothing that belongs in the list is dropped. What remains is weighed as
// built, exactly as weighing every combination would, and ranked by the same
// list. Whole resistor sets are dropped by the same rule, with bounds on
// their figures that hold for every capacitor: the duty ratio's order along
// Rb (with a duty target), the period's bounds of BoundRows (real diodes),
// or the warning's margin alone. Without the shortcut, each resistor set's
// capacitors are weighed as built from the one nearest the target outward.
class Search {
 public:
  Search(const DesignTarget& target, const DesignSpace& space, int top, const BuildParts& parts)
      : target_(target),
        space_(space),
        parts_(parts),
        model_(AsBuiltFigureModel(target.mode, parts)),
        top_(top),
        list_(top),
        bounds_(top) {}

  std::vector<Candidate> Run() {
    const int mode = target_.mode;
    const int rbCount = mode == 3 ? 1 : static_cast<int>(space_.rb.size());
    if (!WithoutDelays(parts_) || !ScalesAsProbed()) {
      for (int ai : RaOrder())
        for (int bi = 0; bi < rbCount; ++bi) AlongCapacitors(ai, mode == 3 ? -1 : bi);
      return Settled(target_, space_, model_, list_);
    }
    Seed();
    if (mode == 3) {
      for (int ai : RaOrder()) ForEachCapacitor(ai, -1, Unit(ai, -1));
    } else if (target_.duty) {
      for (int ai : RaOrder()) DutyRow(ai);
    } else if (mode == 2 && !parts_.diode.ideal) {
      BracketedPairs();
    } else {
      for (int ai : RaOrder())
        for (int bi = 0; bi < rbCount; ++bi) ForEachCapacitor(ai, bi, Unit(ai, bi));
    }
    for (const Bounds::Kept& k : bounds_.Prune())
      list_.Offer(Weigh(target_, space_, model_, k.ai, k.bi, k.ci));
    return Settled(target_, space_, model_, list_);
  }

 private:
  // The model itself, asked at the smallest capacitor of the space (where a
  // capacitance or charge of the other parts would weigh most): the ideal
  // search's best resistor sets must give C times their per-farad period
  // and the same duty ratio.
  bool ScalesAsProbed() const {
    const float c = space_.c.front();
    for (const Candidate& x : DesignSearch(target_, space_, 3)) {
      const float rb = x.rb < 0 ? 0 : space_.rb[x.rb];
      const PerFarad unit = Unit(x.ra, x.rb);
      const AsBuiltFigures real = EvaluateAsBuilt({target_.mode, space_.ra[x.ra], rb, c}, parts_);
      const bool runs = real.Works() || real.status == AsBuiltStatus::Impractical;
      if (unit.Works() != runs) return false;
      if (!unit.Works()) continue;
      const double expected = c * unit.period;
      if (!(std::fabs(real.period - expected) <= kScalingTolerance * expected)) return false;
      if (!(std::fabs(real.duty - unit.duty) <= kScalingTolerance * unit.duty)) return false;
    }
    return true;  // none that runs: the parts' own figures decide
  }

  // Resistor sets that are nearly right first, so that the threshold is
  // tight from the start: the ideal search's best, aimed at the target
  // corrected by how far its best design runs from the ideal as built
  // (real diodes make mode 2 run a fifth slower).
  void Seed() {
    done_.assign(space_.ra.size() * std::max<size_t>(space_.rb.size(), 1), false);
    DesignTarget aim = target_;
    for (int pass = 0; pass < 3; ++pass) {
      const std::vector<Candidate> ideal = DesignSearch(aim, space_, top_);
      for (const Candidate& x : ideal) ForEachCapacitor(x.ra, x.rb, Unit(x.ra, x.rb));
      if (ideal.empty() || pass == 2) break;
      const Candidate& best = ideal.front();
      const std::optional<Figures> built =
          model_(space_.ra[best.ra], best.rb < 0 ? 0 : space_.rb[best.rb], space_.c[best.c]);
      if (!built || !(built->timing > 0) || !(best.timing > 0)) break;
      aim.timing *= static_cast<double>(best.timing) / built->timing;
      if (aim.duty && built->duty > 0 && best.duty > 0) {
        const double duty = *aim.duty * best.duty / built->duty;
        if (duty > (target_.mode == 1 ? 50 : 0) && duty < 100) aim.duty = duty;
      }
    }
  }

  size_t PairIndex(int ai, int bi) const {
    return static_cast<size_t>(ai) * std::max<size_t>(space_.rb.size(), 1) +
           static_cast<size_t>(std::max(bi, 0));
  }

  // Ra from the middle of the usual range outward, where good designs lie.
  std::vector<int> RaOrder() const {
    std::vector<int> order(space_.ra.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    auto distance = [&](int i) { return std::fabs(std::log(space_.ra[i] / 1e4)); };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return distance(a) < distance(b); });
    return order;
  }

  // A period of seconds per farad lies far outside the practical periods; the
  // model still gives its figures, and each real capacitor is judged by
  // Practical.
  PerFarad Unit(int ai, int bi) const {
    const AsBuiltFigures f = EvaluateAsBuilt(
        {target_.mode, space_.ra[ai], bi < 0 ? 0.0 : double{space_.rb[bi]}, 1.0}, parts_);
    return {f.status == AsBuiltStatus::Impractical ? AsBuiltStatus::Oscillates : f.status, f.high,
            f.low, f.period, f.duty};
  }

  // Whether a period that is `period` up to kTimingSlack lies among the
  // practical ones (kShortestPeriod … kLongestPeriod): surely, surely not,
  // or too near an end to tell without weighing.
  enum class Sure { Yes, No, Maybe };
  static Sure Practical(double period) {
    const double low = period * (1 - kTimingSlack), high = period * (1 + kTimingSlack);
    if (low >= kShortestPeriod && high <= kLongestPeriod) return Sure::Yes;
    if (high < kShortestPeriod || low > kLongestPeriod) return Sure::No;
    return Sure::Maybe;
  }

  bool Warned(int ai, int bi) const {
    return ResistorsWarned(target_.mode, space_.ra[ai], bi < 0 ? 0 : space_.rb[bi]);
  }

  // How far below its true size the duty error may be, from the per-farad
  // duty ratio.
  double DutyErrorAtLeast(double duty) const {
    const double d = *target_.duty;
    return std::fabs(duty - d) / d - kDutySlack * std::fabs(duty) / d;
  }

  // Every capacitor that can still bring this resistor set into the list.
  // The frequency falls as C grows (mode 3: the period rises), so the timing
  // error grows steadily from where it changes sign; the walk goes outward
  // from there while the error's lower bound stays within the threshold.
  void ForEachCapacitor(int ai, int bi, const PerFarad& unit) {
    // Each combination's bounds count once towards the threshold.
    if (done_[PairIndex(ai, bi)]) return;
    done_[PairIndex(ai, bi)] = true;
    if (!unit.Works()) return;
    const double add = Warned(ai, bi) ? kWarnedMargin : 0;
    double dutyLow = 0, dutyHigh = 0;
    if (target_.duty) {
      dutyLow = DutyErrorAtLeast(unit.duty);
      dutyHigh = dutyLow + 2 * kDutySlack * std::fabs(unit.duty) / *target_.duty;
    }
    if (dutyLow + add > bounds_.Threshold()) return;
    const bool monostable = target_.mode == 3;
    const double t = target_.timing;
    // The timing over the target.
    auto ratio = [&](int ci) {
      const double c = space_.c[ci];
      return monostable ? c * unit.period / t : 1 / (c * unit.period) / t;
    };
    auto errorAtLeast = [&](int ci) {
      const double r = ratio(ci);
      return r > 1 ? r * (1 - kTimingSlack) - 1 : 1 - r * (1 + kTimingSlack);
    };
    const int count = static_cast<int>(space_.c.size());
    int lo = 0, hi = count;  // the first capacitor at or past the target
    while (lo < hi) {
      const int middle = lo + (hi - lo) / 2;
      if (monostable ? ratio(middle) < 1 : ratio(middle) > 1)
        lo = middle + 1;
      else
        hi = middle;
    }
    auto errorAtMost = [&](int ci) {
      const double r = ratio(ci);
      return r > 1 ? r * (1 + kTimingSlack) - 1 : 1 - r * (1 - kTimingSlack);
    };
    auto consider = [&](int ci) {
      const double low = std::max(errorAtLeast(ci), dutyLow) + add;
      if (low > bounds_.Threshold()) return false;
      // An impractical period does not run as far as the list goes; one too
      // near the ends to tell is weighed, but vouches for no threshold.
      const Sure practical = Practical(space_.c[ci] * unit.period);
      if (practical != Sure::No)
        bounds_.Add(ai, bi, ci, low,
                    practical == Sure::Yes ? std::max(errorAtMost(ci), dutyHigh) + add : kInfinity);
      return true;
    };
    for (int ci = lo - 1; ci >= 0 && consider(ci); --ci) {
    }
    for (int ci = lo; ci < count && consider(ci); ++ci) {
    }
  }

  // With a duty target the per-farad duty ratio prunes whole resistor sets:
  // at a fixed Ra it falls as Rb grows (the low phase lengthens), so only the
  // Rb near where it crosses the target can come within the threshold. A
  // circuit whose low phase never ends counts as 0 %, one whose high phase
  // never ends as 100 %; any other failure has the whole row weighed.
  void DutyRow(int ai) {
    const int count = static_cast<int>(space_.rb.size());
    if (count == 0) return;
    // An Ra outside the practical range warns whatever Rb is: the row has a
    // chance only while the threshold leaves room for the margin. The rows
    // come from the middle outward, so the threshold is tight by then.
    if (ResistorsWarned(3, space_.ra[ai], 0) && kWarnedMargin > bounds_.Threshold()) return;
    rowUnits_.assign(static_cast<size_t>(count), PerFarad{});
    rowKnown_.assign(static_cast<size_t>(count), false);
    bool plain = true;
    auto unit = [&](int bi) -> const PerFarad& {
      if (!rowKnown_[bi]) {
        rowUnits_[bi] = Unit(ai, bi);
        rowKnown_[bi] = true;
      }
      return rowUnits_[bi];
    };
    auto duty = [&](int bi) {
      const PerFarad& u = unit(bi);
      switch (u.status) {
        case AsBuiltStatus::Oscillates:
          if (std::isfinite(u.duty)) return u.duty;
          break;
        case AsBuiltStatus::DischargeStalls:
          return 0.0;
        case AsBuiltStatus::ChargeStalls:
          return 100.0;
        default:
          break;
      }
      plain = false;
      return 0.0;
    };
    const double target = *target_.duty;
    // The first Rb whose duty ratio is at or below the target, galloping out
    // from where the previous row crossed, at the same Rb/Ra.
    int hint = count / 2;
    if (rowHint_ >= 0)
      hint = static_cast<int>(
          std::lower_bound(space_.rb.begin(), space_.rb.end(),
                           space_.rb[rowHint_] / space_.ra[rowRa_] * space_.ra[ai]) -
          space_.rb.begin());
    hint = std::clamp(hint, 0, count - 1);
    auto atOrBelow = [&](int bi) { return duty(bi) <= target; };
    int below, above;  // atOrBelow(below) false (or -1), atOrBelow(above) true (or count)
    if (atOrBelow(hint)) {
      above = hint;
      below = hint - 1;
      for (int step = 1; below >= 0 && atOrBelow(below); step *= 2) {
        above = below;
        below = std::max(above - step, -1);
      }
    } else {
      below = hint;
      above = hint + 1;
      for (int step = 1; above < count && !atOrBelow(above); step *= 2) {
        below = above;
        above = std::min(below + step, count);
      }
    }
    while (above - below > 1) {
      const int middle = below + (above - below) / 2;
      (atOrBelow(middle) ? above : below) = middle;
    }
    rowHint_ = std::min(above, count - 1);
    rowRa_ = ai;
    if (!plain) {
      for (int bi = 0; bi < count; ++bi) ForEachCapacitor(ai, bi, unit(bi));
      return;
    }
    // |duty error| grows outward from the crossing on both sides.
    for (int bi = above - 1; bi >= 0; --bi) {
      const double at = DutyErrorAtLeast(duty(bi));
      if (!plain || at > bounds_.Threshold()) break;
      ForEachCapacitor(ai, bi, unit(bi));
    }
    for (int bi = above; bi < count; ++bi) {
      const double at = DutyErrorAtLeast(duty(bi));
      if (!plain || at > bounds_.Threshold()) break;
      ForEachCapacitor(ai, bi, unit(bi));
    }
    if (!plain)
      for (int bi = 0; bi < count; ++bi) ForEachCapacitor(ai, bi, unit(bi));
  }

  // Mode 2 with real diodes and any duty ratio: each resistor set costs an
  // integral, so most are judged by bounds on their period per farad first.
  // Two facts of the circuit give them. The high phase feels Rb only through
  // D2's reverse current, which a larger Rb lessens, so the high time rises
  // with Rb, by parts per million at most; and the low phase feels Ra only
  // through pin 7, which Ra pulls up against the discharge transistor, so
  // the low time falls as Ra grows. So for Ra between two anchor rows a < b
  // weighed whole, and Rb between two columns weighed in its own row:
  //   high(Ra, Rb) lies between high(Ra, first column) and high(Ra, last),
  //   low(Ra, Rb) lies between low(b, Rb) and low(a, Rb),
  // each widened by kIntegralSlack for the integrals' own error. A resistor
  // set whose period bounds keep every capacitor beyond the threshold is
  // never weighed. The bounds serve the Ra inside the practical range (below
  // it pin 7's pull-up moves the low time too much from row to row); the
  // other rows carry the warning's margin and are weighed only while the
  // threshold leaves room for it.
  void BracketedPairs() {
    const int rbCount = static_cast<int>(space_.rb.size());
    const PracticalLimits limits;
    auto firstFrom = [&](const std::vector<float>& v, float ohms) {
      return static_cast<int>(std::lower_bound(v.begin(), v.end(), ohms) - v.begin());
    };
    auto endAt = [&](const std::vector<float>& v, float ohms) {
      return static_cast<int>(std::upper_bound(v.begin(), v.end(), ohms) - v.begin());
    };
    const int r0 = firstFrom(space_.ra, limits.ohmsLow), r1 = endAt(space_.ra, limits.ohmsHigh);
    const int p0 = firstFrom(space_.rb, limits.ohmsLow), p1 = endAt(space_.rb, limits.ohmsHigh);
    // Anchor rows close enough in 1/Ra that pin 7 moves the low time little
    // between them (the pull-up's share goes as 1/Ra).
    const double step = r0 < r1 ? kAnchorStep / space_.ra[std::min(r0, r1 - 1)] : 0;
    BoundRows(r0, r1, p0, p1, [&](int a, int i) {
      return 1 / double{space_.ra[a]} - 1 / double{space_.ra[i]} > step;
    });
    // Below the practical range only while the warning's margin leaves the
    // rows a chance, with anchors an octave apart: looser bounds, but most
    // of these resistor sets still miss by far.
    if (kWarnedMargin <= bounds_.Threshold())
      BoundRows(0, r0, 0, rbCount, [&](int a, int i) { return space_.ra[i] > 2 * space_.ra[a]; });
    // Everything not yet bounded out: what the bounds could not judge, then
    // the warned resistor sets while the margin leaves them a chance.
    for (const bool warned : {false, true})
      for (int ai : RaOrder())
        for (int bi = 0; bi < rbCount; ++bi) {
          if (done_[PairIndex(ai, bi)] || Warned(ai, bi) != warned) continue;
          if (warned && kWarnedMargin > bounds_.Threshold()) continue;
          ForEachCapacitor(ai, bi, Unit(ai, bi));
        }
  }

  // The bounds over rows [r0, r1): the practical Rb [p0, p1) first, the
  // others while the warning's margin leaves them a chance. `farApart(a, i)`:
  // whether row i lies too far from anchor row a to share its bounds.
  template <typename FarApart>
  void BoundRows(int r0, int r1, int p0, int p1, const FarApart& farApart) {
    const int rbCount = static_cast<int>(space_.rb.size());
    if (r1 - r0 < 2 || rbCount < 2) return;
    std::vector<int> anchors{r0};
    for (int i = r0 + 1; i < r1 - 1; ++i)
      if (farApart(anchors.back(), i + 1)) anchors.push_back(i);
    anchors.push_back(r1 - 1);
    // Anchor cells are weighed when a bound first needs them.
    const size_t cells = static_cast<size_t>(rbCount);
    std::vector<PerFarad> anchor(anchors.size() * cells);
    std::vector<bool> known(anchors.size() * cells, false);
    auto cell = [&](size_t k, int j) -> const PerFarad& {
      const size_t at = k * cells + static_cast<size_t>(j);
      if (!known[at]) {
        anchor[at] = Unit(anchors[k], j);
        known[at] = true;
        ForEachCapacitor(anchors[k], j, anchor[at]);
      }
      return anchor[at];
    };
    // Where an anchor row's low phase stops ending: from there on the
    // capacitor never falls to the trigger level (a larger Rb only adds
    // to what the input currents hold it up by).
    std::vector<int> stallFrom(anchors.size());
    for (size_t k = 0; k < anchors.size(); ++k) {
      int lo = 0, hi = rbCount;
      while (lo < hi) {
        const int middle = lo + (hi - lo) / 2;
        if (cell(k, middle).status == AsBuiltStatus::DischargeStalls)
          hi = middle;
        else
          lo = middle + 1;
      }
      stallFrom[k] = lo;
    }
    // Pin 7 sits higher with a smaller Ra: a row between two anchors
    // stalls where the larger Ra's row does, and runs where the smaller
    // Ra's row runs. Rb in [from, to).
    auto block = [&](int from, int to) {
      for (size_t k = 0; k + 1 < anchors.size(); ++k) {
        const int sure = stallFrom[k];
        const int stall = stallFrom[k + 1];
        for (int i = anchors[k] + 1; i < anchors[k + 1]; ++i) {
          for (int j = std::max(stall, from); j < to; ++j) done_[PairIndex(i, j)] = true;
          const int lo = from;
          const int hi = std::min(to, sure) - 1;
          if (lo > hi) continue;
          const PerFarad first = Unit(i, lo);
          const PerFarad last = Unit(i, hi);
          ForEachCapacitor(i, lo, first);
          ForEachCapacitor(i, hi, last);
          if (!first.Works() || !last.Works()) continue;  // weighed below
          const double highLow = std::min(first.high, last.high);
          const double highHigh = std::max(first.high, last.high);
          for (int j = lo + 1; j < hi; ++j) {
            if (done_[PairIndex(i, j)]) continue;
            const PerFarad& a = cell(k, j);
            const PerFarad& b = cell(k + 1, j);
            if (!a.Works() || !b.Works()) continue;  // weighed below
            const double add = Warned(i, j) ? kWarnedMargin : 0;
            const double low = (highLow + std::min(a.low, b.low)) * (1 - kIntegralSlack);
            const double high = (highHigh + std::max(a.low, b.low)) * (1 + kIntegralSlack);
            if (PeriodErrorAtLeast(low, high) + add > bounds_.Threshold())
              done_[PairIndex(i, j)] = true;
            else
              ForEachCapacitor(i, j, Unit(i, j));
          }
        }
      }
    };
    block(p0, p1);
    // The warned Rb only while the margin leaves them a chance.
    if (kWarnedMargin <= bounds_.Threshold()) {
      block(0, p0);
      block(p1, rbCount);
    }
  }

  // The smallest timing error any capacitor can give a period per farad
  // within [low, high].
  double PeriodErrorAtLeast(double low, double high) const {
    const double t = target_.timing;
    auto fastest = [&](int ci) { return 1 / (space_.c[ci] * low) / t; };
    auto slowest = [&](int ci) { return 1 / (space_.c[ci] * high) / t; };
    auto at = [&](int ci) {
      const double above = slowest(ci) * (1 - kTimingSlack) - 1;
      if (above > 0) return above;
      return std::max(0.0, 1 - fastest(ci) * (1 + kTimingSlack));
    };
    const int count = static_cast<int>(space_.c.size());
    int lo = 0, hi = count;  // the first capacitor not entirely too fast
    while (lo < hi) {
      const int middle = lo + (hi - lo) / 2;
      if (slowest(middle) * (1 - kTimingSlack) > 1)
        lo = middle + 1;
      else
        hi = middle;
    }
    double least = kInfinity;
    if (lo > 0) least = at(lo - 1);
    if (lo < count) least = std::min(least, at(lo));
    return least;
  }

  // Without the per-farad shortcut (a switching delay): each capacitor is
  // weighed as built. The frequency still falls as C grows (mode 3: the
  // period rises), so the target is found by bisection on the capacitors and
  // the walk outward stops where the timing error alone exceeds the
  // threshold. A circuit that fails at one capacitor has all of them weighed.
  void AlongCapacitors(int ai, int bi) {
    const int count = static_cast<int>(space_.c.size());
    if (count == 0) return;
    const bool monostable = target_.mode == 3;
    columnCache_.assign(static_cast<size_t>(count), Candidate{});
    columnKnown_.assign(static_cast<size_t>(count), false);
    bool plain = true;
    auto at = [&](int ci) -> const Candidate& {
      if (!columnKnown_[ci]) {
        columnCache_[ci] = Weigh(target_, space_, model_, ai, bi, ci);
        columnKnown_[ci] = true;
        if (!std::isfinite(columnCache_[ci].worst)) plain = false;
      }
      return columnCache_[ci];
    };
    auto before = [&](int ci) {
      const double e = at(ci).timingError;
      return monostable ? e < 0 : e > 0;
    };
    int lo = 0, hi = count;
    while (lo < hi) {
      const int middle = lo + (hi - lo) / 2;
      if (before(middle))
        lo = middle + 1;
      else
        hi = middle;
    }
    if (plain) {
      for (int ci = lo - 1; ci >= 0 && plain; --ci) {
        if (std::fabs(at(ci).timingError) > list_.Threshold()) break;
        list_.Offer(at(ci));
      }
      for (int ci = lo; ci < count && plain; ++ci) {
        if (std::fabs(at(ci).timingError) > list_.Threshold()) break;
        list_.Offer(at(ci));
      }
    }
    if (!plain)
      for (int ci = 0; ci < count; ++ci) list_.Offer(at(ci));
  }

  const DesignTarget& target_;
  const DesignSpace& space_;
  const BuildParts& parts_;
  FigureModel model_;
  int top_;
  DesignList list_;
  Bounds bounds_;
  std::vector<bool> done_;  // resistor sets whose capacitors were considered
  std::vector<PerFarad> rowUnits_;
  std::vector<bool> rowKnown_;
  int rowHint_ = -1;  // where the previous row, of Ra rowRa_, crossed
  int rowRa_ = 0;
  std::vector<Candidate> columnCache_;
  std::vector<bool> columnKnown_;
};

// Mode 2 with diodes that store charge (CJO, TT): every evaluation is a
// transient of a millisecond or so, so the search runs on the same parts
// without stored charge (microseconds, and C-scaling without delays) and
// weighs the full model only where the stored charge could bring a
// combination into the list. The bound: each phase with stored charge lies
// within its reach of the phase without (StoredChargeReachOf, per phase and
// per combination, measured on the model; exactly the phase without where
// the model leaves the stored charge out). With switching delays, which
// that measure did not cover, the reach is the older and looser
// kStorageReach · Q / (C·(Vh − Vl)) on both phases, Q being the charge the
// diodes can hold, CJO·Vcc + TT·Vcc/min(Ra, Rb): over every listed timer
// and diode, 5 V and 15 V, 10 Ω … 10 MΩ, 100 pF … 1 μF the shift never
// exceeded 4 Q/(C·(Vh − Vl)), and kStorageReach takes twice that. Where the
// bound holds, and the frequency falls as C grows (which bounds the small
// capacitors where the charge rivals the swing by their neighbours), the
// search is exact:
// 1. the best rows of the space without stored charge (from bounds on each
//    resistor pair's figures per farad), weighed with it, give a rank that
//    the final list's last row cannot exceed;
// 2. every combination whose rank could lie within it (its figures without
//    stored charge, widened by the bound) is kept;
// 3. they are weighed with the full model, the most promising first, until
//    the next one's lower bound exceeds the list's last rank.
// Step 3 costs a transient per survivor: with 1N4148 over E24 × E6 from
// 10 Ω to 10 MΩ and 100 pF to 1000 μF thirty to three hundred and fifty
// (0.2–0.4 ms each), with slow diodes or at the ends of the range many
// thousands, and a slow diode's transient costs ten times a fast one's. So
// step 3 stops after a budget of full evaluations and of transient steps;
// the list then holds the best of the rows step 1 found and the most
// promising survivors, and the report says the ranking was not proven.
// Where every phase scales with C, what no target changes is kept for the
// next search over the same space and parts (BoundedSpace): the pairs'
// sketch, their exact bounds where a target needed them, and the
// transients.
constexpr double kStorageReach = 8;

// Combinations weighed with stored charge at once, shared among the cores:
// each is a transient of its own, and the list is offered them in order
// afterwards, so the answer is the one weighing them one by one gives.
constexpr size_t kWeighedAtOnce = 8;
// Resistor pairs bounded exactly at once as the weighing reaches them, shared
// among the cores: a millisecond's work, small beside what the pairs left
// out save.
constexpr size_t kBoundedAtOnce = 128;

// On a budget, a space of more resistor pairs than this (E96 over six
// decades is 330,000) is answered by the seeded list: its sketch alone
// takes a tenth of a second, and the transients its bounds leave to weigh
// run past the budget anyway.
constexpr double kMostPairsBounded = 40000;

// The most combinations whose bounds a bounded space keeps (16 bytes each,
// besides 40 bytes a pair): past it the next search starts them afresh.
// Only the pairs some target could bring into its list are bounded, a few
// thousand over E24 × E6 from 10 Ω to 10 MΩ and 100 pF to 1000 μF.
constexpr size_t kMostCombinationsKept = 4'000'000;

// Sketch anchor rows below the practical range lie an octave apart: pin 7's
// pull-up moves the low time a lot from row to row there, and these
// resistor pairs carry the warning's margin anyway.
constexpr double kSketchOctave = 2;

// The transients a bounded space remembers (about 150 bytes each) before it
// starts afresh.
constexpr size_t kMostRemembered = 50000;

struct Cell {
  int ra, rb, c;
};

using Weighed = std::map<std::array<float, 3>, AsBuiltFigures>;

// A float no larger (Down) or no smaller (Up) than x: bounds kept as floats
// stay bounds.
// Beyond the floats' range a bound goes to the nearest end or infinity.
constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
constexpr double kLargestFloat = std::numeric_limits<float>::max();
float Down(double x) {
  if (x > kLargestFloat) return static_cast<float>(kLargestFloat);
  if (x < -kLargestFloat) return -kFloatInfinity;
  const float f = static_cast<float>(x);
  return f > x ? std::nextafter(f, -kFloatInfinity) : f;
}
float Up(double x) {
  if (x > kLargestFloat) return kFloatInfinity;
  if (x < -kLargestFloat) return static_cast<float>(-kLargestFloat);
  const float f = static_cast<float>(x);
  return f < x ? std::nextafter(f, kFloatInfinity) : f;
}

// What the bounded search works out for one space and one set of parts
// whatever the target. First a sketch of every resistor pair: bounds on
// its phase times per farad without stored charge, from a few rows and
// columns weighed whole (StoredChargeSearch::Sketch), and the most charge
// its diodes move at the edges, per Ra. A target then bounds each pair
// from its sketch, and only a pair that could enter its list is bounded
// exactly: its figures per farad, and each capacitor's bounds with stored
// charge; those are kept for the next target, and so are the transients
// run. Typing targets into the designer asks the same space again and
// again, so the last one asked is kept.
struct BoundedSpace {
  std::vector<float> ra, rb, c;
  BuildParts parts;
  std::mutex busy;  // one search at a time works on it
  // The sketch, per pair: whether it runs, and its high and low times per
  // farad within [highLeast, highMost] and [lowLeast, lowMost].
  bool sketched = false;
  std::vector<char> runs;
  std::vector<float> highLeast, highMost, lowLeast, lowMost;
  // Per Ra, charges no smaller than any of its pairs' (StoredChargesOf).
  std::vector<StoredCharges> charges;
  // The pairs bounded exactly: their place in the lists below (-1: not
  // yet), their figures per farad, and per capacitor the frequency with
  // stored charge within [slowest, fastest] and the duty ratio within
  // [dutyLeast, dutyMost] percent.
  std::vector<int> slot;
  std::vector<PerFarad> units;
  std::vector<float> slowest, fastest, dutyLeast, dutyMost;
  Weighed weighed;  // the transients run, by Ra, Rb and C
};

// The space kept for the next search.
struct KeptSpace {
  std::mutex lock;
  std::shared_ptr<BoundedSpace> last;
};
KeptSpace& Kept() {
  static KeptSpace kept;
  return kept;
}

std::shared_ptr<BoundedSpace> BoundedSpaceFor(const DesignSpace& space, const BuildParts& parts) {
  KeptSpace& kept = Kept();
  const std::lock_guard held(kept.lock);
  std::shared_ptr<BoundedSpace>& last = kept.last;
  if (last && last->ra == space.ra && last->rb == space.rb && last->c == space.c &&
      last->parts == parts)
    return last;
  auto fresh = std::make_shared<BoundedSpace>();
  fresh->ra = space.ra;
  fresh->rb = space.rb;
  fresh->c = space.c;
  fresh->parts = parts;
  last = fresh;
  return fresh;
}

// Each cell weighed with the full model; what the model gave is kept in
// `weighed`. A transient `remembered` already holds is taken from there:
// the model gives the same figures every time.
std::vector<Candidate> WeighAll(const DesignTarget& target, const DesignSpace& space,
                                const BuildParts& parts, const std::vector<Cell>& cells,
                                Weighed& weighed, Weighed* remembered, long long& steps) {
  auto key = [&](const Cell& cell) {
    return std::array<float, 3>{space.ra[cell.ra], cell.rb < 0 ? 0 : space.rb[cell.rb],
                                space.c[cell.c]};
  };
  std::vector<AsBuiltFigures> figures(cells.size());
  std::vector<size_t> missing;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (remembered) {
      const auto known = remembered->find(key(cells[i]));
      if (known != remembered->end()) {
        figures[i] = known->second;
        continue;
      }
    }
    missing.push_back(i);
  }
  // Each core takes the next transient as it finishes one: their costs
  // differ tenfold.
  std::atomic<size_t> next{0};
  RunShares(CoresFor(missing.size()), [&](size_t, size_t) {
    for (size_t m; (m = next.fetch_add(1)) < missing.size();) {
      const size_t i = missing[m];
      const std::array<float, 3> k = key(cells[i]);
      figures[i] = EvaluateAsBuilt({target.mode, k[0], k[1], k[2]}, parts);
    }
  });
  if (remembered) {
    if (remembered->size() + missing.size() > kMostRemembered) remembered->clear();
    for (const size_t i : missing) remembered->emplace(key(cells[i]), figures[i]);
  }
  std::vector<Candidate> out(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const FigureModel given = [&](float, float, float) {
      return RankedFigures(target.mode, figures[i]);
    };
    out[i] = Weigh(target, space, given, cells[i].ra, cells[i].rb, cells[i].c);
    weighed.emplace(key(cells[i]), figures[i]);
    // Counted whether run now or remembered, so that where the budget
    // ends, and with it the answer, does not depend on earlier searches.
    steps += figures[i].transientSteps;
  }
  return out;
}

class StoredChargeSearch {
 public:
  StoredChargeSearch(const DesignTarget& target, const DesignSpace& space, int top,
                     const BuildParts& parts, int budget, AsBuiltSearchReport* report)
      : budget_(budget),
        report_(report),
        target_(target),
        space_(space),
        top_(top),
        parts_(parts),
        plain_(WithoutChargeStorage(parts)),
        model_(AsBuiltFigureModel(target.mode, parts)),
        list_(top),
        swing_(parts.timer.ThresholdVoltage(parts.vcc) - parts.timer.TriggerVoltage(parts.vcc)),
        scales_(parts.timer.thresholdDelay == 0 && parts.timer.triggerDelay == 0 && swing_ > 0),
        prove_(budget == std::numeric_limits<int>::max()) {}

  std::vector<Candidate> Run() {
    const double pairs = static_cast<double>(space_.ra.size()) * space_.rb.size();
    if (scales_ && (prove_ || pairs <= kMostPairsBounded)) return RunBounded();
    // With switching delays no phase time scales with C: bounding every
    // combination takes an evaluation of each (minutes over E96), so on a
    // budget the answer is the seeded list, not proven; so it is over more
    // pairs than kMostPairsBounded.
    // 1. A rank the list's last row cannot exceed: real combinations, weighed
    // with the full model.
    std::vector<Cell> seeds;
    for (const Candidate& x : AsBuiltDesignSearch(target_, space_, Seeds(top_), Seeding()))
      seeds.push_back({x.ra, x.rb, x.c});
    const double ceiling = Seed(seeds);
    if (!prove_) {
      Report(false, evaluations_);
      return Settled(target_, space_, model_, list_);
    }
    // 2. Every combination that may lie within it.
    std::vector<Kept> kept;
    PairBounds b;
    for (int ai = 0; ai < static_cast<int>(space_.ra.size()); ++ai) {
      for (int bi = 0; bi < static_cast<int>(space_.rb.size()); ++bi) {
        const double add = Margin(ai, bi);
        if (add > ceiling) continue;
        BoundPair(ai, bi, nullptr, b);
        for (int ci = 0; ci < static_cast<int>(space_.c.size()); ++ci) {
          if (!(b.highs[ci] >= 0)) continue;
          const double low =
              Least(b.slowest[ci], b.fastest[ci], b.dutyLeast[ci], b.dutyMost[ci]) + add;
          if (low <= ceiling) kept.push_back({ai, bi, ci, low});
        }
      }
    }
    // 3. The full model, the most promising first.
    return WeighKept(kept);
  }

 private:
  struct Kept {
    int ra, rb, c;
    double low;
  };
  // The heap order of the kept combinations: the least rank on top, ties
  // by Ra, Rb and C, so that the weighing's order is the same on every run.
  static bool Later(const Kept& a, const Kept& b) {
    return std::tie(a.low, a.ra, a.rb, a.c) > std::tie(b.low, b.ra, b.rb, b.c);
  }
  // A pair that may enter the list, and the least rank its sketch allows.
  struct Entry {
    size_t pair;
    double least;
  };

  // Bounds on one combination's figures with stored charge: the frequency
  // within [slowest, fastest], the duty ratio within [dutyLeast, dutyMost]
  // percent.
  struct FigureBounds {
    double slowest = 0, fastest = kInfinity, dutyLeast = -kInfinity, dutyMost = kInfinity;
  };

  // One resistor pair's bounds at each capacitor: the frequency with stored
  // charge within [slowest, fastest], the duty ratio within [dutyLeast,
  // dutyMost]; highs < 0 where the circuit without stored charge does not
  // run.
  struct PairBounds {
    std::vector<double> slowest, fastest, dutyLeast, dutyMost, highs;
  };

  // Mode 2 with a warning on its resistors ranks this much worse.
  double Margin(int ai, int bi) const {
    return ResistorsWarned(2, space_.ra[ai], space_.rb[bi]) ? kWarnedMargin : 0;
  }

  // A resistor pair's figures per farad without stored charge.
  PerFarad Unit(int ai, int bi) const {
    const AsBuiltFigures f = EvaluateAsBuilt({2, space_.ra[ai], space_.rb[bi], 1.0}, plain_);
    return {f.status == AsBuiltStatus::Impractical ? AsBuiltStatus::Oscillates : f.status, f.high,
            f.low, f.period, f.duty};
  }

  // The least rank a combination can have from its bounds, before the
  // warning's margin.
  double Least(double slowest, double fastest, double dutyLeast, double dutyMost) const {
    const double timing = LeastError(slowest, fastest, target_.timing);
    return target_.duty ? std::max(timing, LeastError(dutyLeast, dutyMost, *target_.duty)) : timing;
  }

  // The frequency with stored charge within [fastest, slowest] of each
  // capacitor; where the bound says nothing (the charge rivals the
  // capacitor's swing), the frequency's fall as C grows bounds it by its
  // neighbours: no faster than the next smaller C allows, no slower than the
  // next larger one. `unit`: the pair's figures per farad where every phase
  // scales with C; without it each capacitor is evaluated.
  void BoundPair(int ai, int bi, const PerFarad* unit, PairBounds& b) const {
    const double ra = space_.ra[ai], rb = space_.rb[bi];
    const size_t count = space_.c.size();
    b.slowest.assign(count, 0);
    b.fastest.assign(count, kInfinity);
    b.dutyLeast.assign(count, -kInfinity);
    b.dutyMost.assign(count, kInfinity);
    b.highs.assign(count, -1);
    const double stored =
        parts_.diode.cjo * parts_.vcc + parts_.diode.tt * parts_.vcc / std::min(ra, rb);
    const StoredCharges charges = StoredChargesOf(ra, rb, parts_);
    for (size_t ci = 0; ci < count; ++ci) {
      const double c = space_.c[ci];
      double high, period;
      if (unit) {
        high = c * unit->high;
        period = c * unit->period;
      } else {
        const AsBuiltFigures f = EvaluateAsBuilt({2, ra, rb, c}, plain_);
        if (!(f.Works() || f.status == AsBuiltStatus::Impractical)) continue;
        high = f.high;
        period = f.period;
      }
      b.highs[ci] = high;
      const double low = period - high;
      const FigureBounds f =
          BoundsOf({high, high, low, low}, ReachOf(ra, rb, c, high, low, stored, charges));
      b.slowest[ci] = f.slowest;
      b.fastest[ci] = f.fastest;
      b.dutyLeast[ci] = f.dutyLeast;
      b.dutyMost[ci] = f.dutyMost;
    }
    for (size_t ci = count - 1; ci-- > 0;)
      b.slowest[ci] = std::max(b.slowest[ci], b.slowest[ci + 1]);
    for (size_t ci = 1; ci < count; ++ci)
      b.fastest[ci] = std::min(b.fastest[ci], b.fastest[ci - 1]);
  }

  // Weighs the seeds with the full model into the list; the rank the list's
  // last row cannot exceed.
  double Seed(const std::vector<Cell>& seeds) {
    // A wider list than asked for: should the budget end the weighing
    // early, these are the rows the answer falls back on.
    DesignList seeded(top_);
    for (const Candidate& full :
         WeighAll(target_, space_, parts_, seeds, weighed_, remembered_, steps_)) {
      seeded.Offer(full);
      list_.Offer(full);
      ++evaluations_;
    }
    return seeded.Threshold();
  }

  // Every phase scales with C: the pairs' bounds, which no target changes,
  // come from the space kept for the last search (BoundedSpaceFor): its
  // sketch, and each pair's exact bounds the first time a target needs them.
  std::vector<Candidate> RunBounded() {
    const std::shared_ptr<BoundedSpace> shared = BoundedSpaceFor(space_, parts_);
    BoundedSpace& bounded = *shared;
    const std::lock_guard working(bounded.busy);
    remembered_ = &bounded.weighed;
    if (!bounded.sketched) Sketch(bounded);
    if (bounded.slowest.size() > kMostCombinationsKept) {
      bounded.slot.assign(bounded.slot.size(), -1);
      bounded.units.clear();
      for (std::vector<float>* v :
           {&bounded.slowest, &bounded.fastest, &bounded.dutyLeast, &bounded.dutyMost})
        v->clear();
    }
    // 1. Seeds, weighed with the full model.
    const double ceiling = Seed(ChooseSeeds(bounded));
    // 2. Every combination that may lie within it, weighed with the full
    // model the most promising first. The pairs whose sketch leaves them a
    // chance get their exact bounds (once per space) only when the weighing
    // reaches the least rank the sketch allows them: by then the list's
    // last rank has fallen past most of them.
    return WeighKept({}, &bounded, Entering(bounded, ceiling));
  }

  // The combinations of a pair bounded exactly whose least rank lies within
  // `threshold`, into the heap `kept`: along C both bounds on the frequency
  // fall, so they make one run of capacitors, found by bisection.
  void Keep(const BoundedSpace& bounded, size_t p, double threshold,
            std::vector<Kept>& kept) const {
    const size_t count = space_.c.size();
    const size_t at = static_cast<size_t>(bounded.slot[p]);
    if (!bounded.units[at].Works()) return;
    const int ai = static_cast<int>(p / space_.rb.size()),
              bi = static_cast<int>(p % space_.rb.size());
    const double add = Margin(ai, bi);
    const double timing = target_.timing;
    const float* slowest = &bounded.slowest[at * count];
    const float* fastest = &bounded.fastest[at * count];
    const float* least = &bounded.dutyLeast[at * count];
    const float* most = &bounded.dutyMost[at * count];
    // Too slow for every capacitor from here on down…
    auto tooSlow = [&](size_t ci) {
      return slowest[ci] > timing && slowest[ci] / timing - 1 + add > threshold;
    };
    // …too fast for every one from here on up.
    auto tooFast = [&](size_t ci) {
      return fastest[ci] < timing &&
             1 - std::max(double{fastest[ci]}, 0.0) / timing + add > threshold;
    };
    size_t from = 0, to = count;
    while (from < to) {  // the first capacitor not too slow
      const size_t mid = from + (to - from) / 2;
      if (tooSlow(mid))
        from = mid + 1;
      else
        to = mid;
    }
    size_t end = count;
    for (size_t lo = from; lo < end;) {  // the first one too fast
      const size_t mid = lo + (end - lo) / 2;
      if (tooFast(mid))
        end = mid;
      else
        lo = mid + 1;
    }
    for (size_t ci = from; ci < end; ++ci) {
      const double low = Least(slowest[ci], fastest[ci], least[ci], most[ci]) + add;
      if (low <= threshold) {
        kept.push_back({ai, bi, static_cast<int>(ci), low});
        std::push_heap(kept.begin(), kept.end(), Later);
      }
    }
  }

  // The seeds: each pair's capacitors on either side of the target, by its
  // sketch; the most promising of them bounded exactly, and those whose
  // bounds promise the least rank weighed with the full model. (At small
  // capacitors the stored charge moves a design by up to percents, and
  // the seeds' worst rank is the ceiling.) The pairs without the warning
  // first; the others seed only where those are too few.
  std::vector<Cell> ChooseSeeds(BoundedSpace& bounded) const {
    const size_t count = space_.c.size();
    struct Guess {
      double rank;
      size_t order;
      Cell cell;
      bool operator<(const Guess& o) const {
        return rank < o.rank || (rank == o.rank && order < o.order);
      }
    };
    const size_t seedCount = static_cast<size_t>(top_);
    const size_t guessCount = 4 * seedCount;
    auto offer = [](std::vector<Guess>& heap, size_t size, const Guess& g) {
      if (heap.size() < size || g < heap.front()) {
        heap.push_back(g);
        std::push_heap(heap.begin(), heap.end());
        if (heap.size() > size) {
          std::pop_heap(heap.begin(), heap.end());
          heap.pop_back();
        }
      }
    };
    std::vector<Guess> best;  // a max-heap of the best guesses so far
    auto guess = [&](bool warned) {
      for (int ai = 0; ai < static_cast<int>(space_.ra.size()); ++ai) {
        for (int bi = 0; bi < static_cast<int>(space_.rb.size()); ++bi) {
          const size_t p = PairOf(ai, bi);
          const double add = Margin(ai, bi);
          if ((add > 0) != warned || !bounded.runs[p]) continue;
          const auto [high, period] = SketchMiddle(bounded, p);
          const double wanted = 1 / (target_.timing * period);
          const auto next = std::lower_bound(space_.c.begin(), space_.c.end(), wanted);
          const int at = static_cast<int>(next - space_.c.begin());
          for (int ci = std::max(0, at - 1); ci <= std::min(at, static_cast<int>(count) - 1);
               ++ci) {
            const double timing = 1 / (space_.c[ci] * period) / target_.timing - 1;
            const double duty = target_.duty ? 100 * high / period / *target_.duty - 1 : 0;
            offer(best, guessCount,
                  {std::max(std::fabs(timing), std::fabs(duty)) + add,
                   p * count + static_cast<size_t>(ci),
                   {ai, bi, ci}});
          }
        }
      }
    };
    guess(false);
    if (best.size() < guessCount) guess(true);
    std::vector<size_t> guessed;
    for (const Guess& g : best) guessed.push_back(PairOf(g.cell.ra, g.cell.rb));
    std::sort(guessed.begin(), guessed.end());
    guessed.erase(std::unique(guessed.begin(), guessed.end()), guessed.end());
    Prepare(bounded, guessed);
    std::vector<Guess> promised;
    for (const Guess& g : best) {
      const size_t at = static_cast<size_t>(bounded.slot[PairOf(g.cell.ra, g.cell.rb)]);
      if (!bounded.units[at].Works()) continue;
      const size_t k = at * count + static_cast<size_t>(g.cell.c);
      double most = std::max(std::fabs(bounded.slowest[k] / target_.timing - 1),
                             std::fabs(bounded.fastest[k] / target_.timing - 1));
      if (target_.duty)
        most = std::max({most, std::fabs(bounded.dutyLeast[k] / *target_.duty - 1),
                         std::fabs(bounded.dutyMost[k] / *target_.duty - 1)});
      offer(promised, seedCount, {most + Margin(g.cell.ra, g.cell.rb), g.order, g.cell});
    }
    std::sort_heap(promised.begin(), promised.end());
    std::vector<Cell> seeds;
    for (const Guess& g : promised) seeds.push_back(g.cell);
    return seeds;
  }

  size_t PairOf(int ai, int bi) const {
    return static_cast<size_t>(ai) * space_.rb.size() + static_cast<size_t>(bi);
  }

  // The middle of pair p's sketch: its high time and its period per farad.
  static std::pair<double, double> SketchMiddle(const BoundedSpace& s, size_t p) {
    const double high = (double{s.highLeast[p]} + s.highMost[p]) / 2;
    return {high, high + (double{s.lowLeast[p]} + s.lowMost[p]) / 2};
  }

  // Each cell's figures per farad without stored charge, shared among the
  // cores.
  std::vector<PerFarad> Units(const std::vector<std::pair<int, int>>& cells) const {
    std::vector<PerFarad> out(cells.size());
    RunShares(CoresFor(cells.size()), [&](size_t first, size_t step) {
      for (size_t k = first; k < cells.size(); k += step)
        out[k] = Unit(cells[k].first, cells[k].second);
    });
    return out;
  }

  // The sketch of every pair, from few evaluations, by two facts of the
  // circuit (those BracketedPairs uses; the integrals' own error widens
  // each bound by kIntegralSlack):
  // - the high time rises with Rb (through D2's reverse current only), so
  //   a row's ends bound it for every Rb between them;
  // - the low time falls as Ra grows (pin 7's pull-up), so two anchor rows
  //   weighed whole bound it for every row between them.
  // Anchor rows lie kAnchorStep apart in 1/Ra from the practical range up
  // (pin 7 then moves the low time by about half a percent between them)
  // and an octave apart below it; any row that does not run at its
  // smallest Rb, and its neighbours, is an anchor too (a stall costs no
  // integral). Between two anchors a row runs where the smaller Ra's row
  // runs and stops where the larger one's low phase stops; where the two
  // disagree, or an anchor stops for another reason, the pair is weighed.
  void Sketch(BoundedSpace& s) const {
    const int n = static_cast<int>(space_.ra.size()), m = static_cast<int>(space_.rb.size());
    const size_t pairs = static_cast<size_t>(n) * static_cast<size_t>(m);
    s.runs.assign(pairs, 0);
    for (std::vector<float>* v : {&s.highLeast, &s.highMost, &s.lowLeast, &s.lowMost})
      v->assign(pairs, 0);
    s.slot.assign(pairs, -1);
    auto record = [&](int ai, int bi, double highLeast, double highMost, double lowLeast,
                      double lowMost) {
      const size_t p = PairOf(ai, bi);
      s.runs[p] = 1;
      s.highLeast[p] = Down(highLeast * (1 - kIntegralSlack));
      s.highMost[p] = Up(highMost * (1 + kIntegralSlack));
      s.lowLeast[p] = Down(lowLeast * (1 - kIntegralSlack));
      s.lowMost[p] = Up(lowMost * (1 + kIntegralSlack));
    };
    auto exact = [&](int ai, int bi, const PerFarad& u) {
      if (u.Works()) record(ai, bi, u.high, u.high, u.low, u.low);
    };
    // The most charge each row's diodes move: the fall's does not depend on
    // Rb, and the rise's is largest at the smallest Rb (D2 then carries the
    // most current as the low phase ends).
    s.charges.resize(static_cast<size_t>(n));
    for (int ai = 0; ai < n; ++ai)
      s.charges[static_cast<size_t>(ai)] =
          StoredChargesOf(space_.ra[ai], space_.rb.front(), parts_);
    std::vector<std::pair<int, int>> cells;
    for (int ai = 0; ai < n; ++ai) cells.push_back({ai, 0});
    const std::vector<PerFarad> probe = Units(cells);
    const PracticalLimits limits;
    auto farApart = [&](int a, int i) {
      const double from = space_.ra[a], to = space_.ra[i];
      return from < limits.ohmsLow ? to > kSketchOctave * from
                                   : 1 / from - 1 / to > kAnchorStep / limits.ohmsLow;
    };
    std::vector<int> anchors;
    for (int i = 0; i < n; ++i) {
      const bool edge = i == 0 || i == n - 1 || !probe[i].Works() || !probe[i - 1].Works() ||
                        !probe[i + 1].Works();
      if (edge || farApart(anchors.back(), i + 1)) anchors.push_back(i);
    }
    cells.clear();
    for (const int a : anchors)
      for (int bi = 0; bi < m; ++bi) cells.push_back({a, bi});
    const std::vector<PerFarad> anchor = Units(cells);
    auto cell = [&](size_t k, int bi) -> const PerFarad& {
      return anchor[k * static_cast<size_t>(m) + static_cast<size_t>(bi)];
    };
    for (size_t k = 0; k < anchors.size(); ++k)
      for (int bi = 0; bi < m; ++bi) exact(anchors[k], bi, cell(k, bi));
    // The rows between: each one's far end, where the smaller Ra's row
    // last runs.
    std::vector<int> runsTo(anchors.size(), 0);
    for (size_t k = 0; k < anchors.size(); ++k)
      while (runsTo[k] < m && cell(k, runsTo[k]).Works()) ++runsTo[k];
    cells.clear();
    for (size_t k = 0; k + 1 < anchors.size(); ++k)
      for (int i = anchors[k] + 1; i < anchors[k + 1]; ++i)
        if (runsTo[k] > 1) cells.push_back({i, runsTo[k] - 1});
    const std::vector<PerFarad> ends = Units(cells);
    std::vector<std::pair<int, int>> weigh;
    size_t next = 0;
    for (size_t k = 0; k + 1 < anchors.size(); ++k) {
      for (int i = anchors[k] + 1; i < anchors[k + 1]; ++i) {
        const int sure = runsTo[k];
        const PerFarad& first = probe[i];
        const PerFarad& last = sure > 1 ? ends[next++] : first;
        exact(i, 0, first);
        if (sure > 1) exact(i, sure - 1, last);
        const bool ends_run = first.Works() && last.Works();
        for (int bi = 1; bi < m; ++bi) {
          if (bi == sure - 1) continue;
          const PerFarad& larger = cell(k + 1, bi);
          if (bi < sure && ends_run && larger.Works()) {
            const PerFarad& smaller = cell(k, bi);
            record(i, bi, std::min(first.high, last.high), std::max(first.high, last.high),
                   std::min(smaller.low, larger.low), std::max(smaller.low, larger.low));
          } else if (bi < sure || larger.status != AsBuiltStatus::DischargeStalls) {
            weigh.push_back({i, bi});
          }
        }
      }
    }
    const std::vector<PerFarad> weighed = Units(weigh);
    for (size_t w = 0; w < weigh.size(); ++w) exact(weigh[w].first, weigh[w].second, weighed[w]);
    s.sketched = true;
  }

  // The pairs whose sketch leaves some capacitor a chance to lie within
  // `ceiling`, with the least rank it allows any of them, in order of that
  // rank: the exact bounds of a pair lie within those its sketch gives (the
  // same rounding outward, a wider reach, phases within the sketch's), so
  // no pair left out would have had a combination kept, and none of a
  // pair's combinations ranks above the least its sketch allows.
  std::vector<Entry> Entering(const BoundedSpace& s, double ceiling) const {
    const size_t rbCount = space_.rb.size(), pairs = s.runs.size();
    const int count = static_cast<int>(space_.c.size());
    const double timing = target_.timing;
    constexpr double slack = kTimingSlack + kIntegralSlack;
    const size_t threads = CoresFor(pairs / 4096 + 1);
    std::vector<std::vector<Entry>> shares(threads);
    RunShares(threads, [&](size_t first, size_t step) {
      const size_t from = pairs * first / step, to = pairs * (first + 1) / step;
      for (size_t p = from; p < to; ++p) {
        if (!s.runs[p]) continue;
        const int ai = static_cast<int>(p / rbCount), bi = static_cast<int>(p % rbCount);
        const double add = Margin(ai, bi);
        if (add > ceiling) continue;
        const double ra = space_.ra[ai], rb = space_.rb[bi];
        const StoredCharges& charges = s.charges[static_cast<size_t>(ai)];
        auto at = [&](int ci) {
          const double c = space_.c[ci];
          const PhaseBox phases{c * s.highLeast[p], c * s.highMost[p], c * s.lowLeast[p],
                                c * s.lowMost[p]};
          const StoredChargeReach r =
              StoredChargeReachAtMost({2, ra, rb, c}, parts_, phases, charges);
          FigureBounds f =
              BoundsOf(phases, {r.high + slack, r.lowShorter + slack, r.lowLonger + slack});
          f.slowest = Down(f.slowest);
          f.fastest = Up(f.fastest);
          f.dutyLeast = Down(f.dutyLeast);
          f.dutyMost = Up(f.dutyMost);
          return f;
        };
        // The capacitor where the period's middle meets the target: from
        // there both bounds run past it the same way as C moves.
        const double middle = SketchMiddle(s, p).second;
        const int crossing = static_cast<int>(
            std::lower_bound(space_.c.begin(), space_.c.end(), 1 / (timing * middle)) -
            space_.c.begin());
        int lo = crossing;
        while (lo > 0) {
          const double slowest = at(lo - 1).slowest;
          if (slowest > timing && slowest / timing - 1 + add > ceiling) break;
          --lo;
        }
        double least = kInfinity;
        for (int ci = lo; ci < count; ++ci) {
          const FigureBounds f = at(ci);
          if (f.fastest < timing && 1 - std::max(f.fastest, 0.0) / timing + add > ceiling) break;
          least = std::min(least, Least(f.slowest, f.fastest, f.dutyLeast, f.dutyMost) + add);
        }
        if (least <= ceiling) shares[first].push_back({p, least});
      }
    });
    std::vector<Entry> out;
    for (const std::vector<Entry>& share : shares)
      out.insert(out.end(), share.begin(), share.end());
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
      return a.least < b.least || (a.least == b.least && a.pair < b.pair);
    });
    return out;
  }

  // Works out the exact bounds of every pair in `pairs` not yet bounded:
  // its figures per farad and each capacitor's bounds with stored charge,
  // shared among the cores.
  void Prepare(BoundedSpace& bounded, const std::vector<size_t>& pairs) const {
    const size_t rbCount = space_.rb.size(), count = space_.c.size();
    std::vector<size_t> pending;
    for (const size_t p : pairs) {
      if (bounded.slot[p] >= 0) continue;
      bounded.slot[p] = static_cast<int>(bounded.units.size());
      bounded.units.emplace_back();
      pending.push_back(p);
    }
    const size_t combinations = bounded.units.size() * count;
    for (std::vector<float>* v :
         {&bounded.slowest, &bounded.fastest, &bounded.dutyLeast, &bounded.dutyMost})
      v->resize(combinations);
    RunShares(CoresFor(pending.size()), [&](size_t first, size_t step) {
      PairBounds b;
      for (size_t k = first; k < pending.size(); k += step) {
        const size_t p = pending[k];
        const int ai = static_cast<int>(p / rbCount), bi = static_cast<int>(p % rbCount);
        const size_t at = static_cast<size_t>(bounded.slot[p]);
        const PerFarad unit = Unit(ai, bi);
        bounded.units[at] = unit;
        if (!unit.Works()) continue;
        BoundPair(ai, bi, &unit, b);
        for (size_t ci = 0; ci < count; ++ci) {
          bounded.slowest[at * count + ci] = Down(b.slowest[ci]);
          bounded.fastest[at * count + ci] = Up(b.fastest[ci]);
          bounded.dutyLeast[at * count + ci] = Down(b.dutyLeast[ci]);
          bounded.dutyMost[at * count + ci] = Up(b.dutyMost[ci]);
        }
      }
    });
  }

  // Step 3: the kept combinations weighed with the full model, the most
  // promising first, until the next one's lower bound exceeds the list's
  // last rank or the budget ends. The pairs `entering` (in order of their
  // least rank) are bounded exactly in `bounded` as the weighing reaches
  // their rank, and their combinations join the kept ones.
  std::vector<Candidate> WeighKept(std::vector<Kept> kept, BoundedSpace* bounded = nullptr,
                                   const std::vector<Entry>& entering = {}) {
    std::make_heap(kept.begin(), kept.end(), Later);
    size_t nextPair = 0;
    bool proven = true;
    int spent = 0;
    for (;;) {
      // A list longer than the space leaves the threshold infinite: the
      // weighing ends with the combinations.
      const bool pairsLeft = nextPair < entering.size();
      if (!pairsLeft && kept.empty()) break;
      const double threshold = list_.Threshold();
      const double pairLeast = pairsLeft ? entering[nextPair].least : kInfinity;
      const double keptLeast = kept.empty() ? kInfinity : kept.front().low;
      if (!(std::min(pairLeast, keptLeast) <= threshold)) break;
      if (pairsLeft && pairLeast <= keptLeast) {
        // The next pairs ahead of every kept combination, bounded at once.
        std::vector<size_t> pairs;
        for (; nextPair < entering.size() && pairs.size() < kBoundedAtOnce &&
               entering[nextPair].least <= std::min(keptLeast, threshold);
             ++nextPair)
          pairs.push_back(entering[nextPair].pair);
        Prepare(*bounded, pairs);
        for (const size_t p : pairs) Keep(*bounded, p, threshold, kept);
        continue;
      }
      if (spent >= budget_ || (!prove_ && steps_ >= kStoredChargeSteps)) {
        proven = false;
        break;
      }
      // The next few, as many as the budget leaves and as lie within the
      // list's last rank now (and ahead of every pair not yet bounded),
      // weighed at once; each then passes the same test it would have one
      // by one.
      std::vector<Kept> batch;
      const size_t most = std::min(kWeighedAtOnce, static_cast<size_t>(budget_ - spent));
      while (batch.size() < most && !kept.empty() &&
             kept.front().low <= std::min(threshold, pairLeast)) {
        std::pop_heap(kept.begin(), kept.end(), Later);
        batch.push_back(kept.back());
        kept.pop_back();
      }
      std::vector<Cell> cells;
      for (const Kept& k : batch) cells.push_back({k.ra, k.rb, k.c});
      const std::vector<Candidate> weighed =
          WeighAll(target_, space_, parts_, cells, weighed_, remembered_, steps_);
      size_t used = 0;
      while (used < batch.size() && !(batch[used].low > list_.Threshold())) {
        list_.Offer(weighed[used]);
        ++spent;
        ++used;
      }
      if (used < batch.size()) break;
    }
    Report(proven, evaluations_ + spent);
    return Settled(target_, space_, model_, list_);
  }

  void Report(bool proven, int evaluations) {
    if (!report_) return;
    report_->proven = proven;
    report_->fullEvaluations = evaluations;
    report_->weighed = std::move(weighed_);
  }

  // How far each phase with stored charge may lie from the phase without:
  // StoredChargeReachOf where every phase scales with C, the bound above
  // with switching delays; each widened by the slack of the per-farad
  // figures and of the integrals.
  struct PhaseReach {
    double high = kInfinity, lowShorter = kInfinity, lowLonger = kInfinity;
  };
  PhaseReach ReachOf(double ra, double rb, double c, double high, double low, double stored,
                     const StoredCharges& charges) const {
    constexpr double slack = kTimingSlack + kIntegralSlack;
    if (!scales_) {
      // Where the charge rivals the capacitor's swing it says nothing.
      const double e = kStorageReach * stored / (c * swing_) + slack;
      if (!(e < 1)) return {};
      return {e, e, e};
    }
    const StoredChargeReach r = StoredChargeReachOf({2, ra, rb, c}, parts_, high, low, charges);
    return {r.high + slack, r.lowShorter + slack, r.lowLonger + slack};
  }

  // One combination's bounds from its phases without stored charge, each
  // within [least, most] seconds, and how far stored charge reaches.
  static FigureBounds BoundsOf(const PhaseBox& phases, const PhaseReach& e) {
    FigureBounds f;
    const double highLeast = phases.highLeast * std::max(0.0, 1 - e.high);
    const double lowLeast = phases.lowLeast * std::max(0.0, 1 - e.lowShorter);
    const double highMost = phases.highMost * (1 + e.high);
    const double lowMost = phases.lowMost * (1 + e.lowLonger);
    const double shortest = highLeast + lowLeast;
    if (shortest > 0) f.fastest = 1 / shortest;
    f.slowest = 1 / (highMost + lowMost);
    // The duty ratio with each phase within its reach.
    if (std::isfinite(highMost + lowMost) && highLeast + lowMost > 0 && highMost + lowLeast > 0) {
      f.dutyLeast = 100 * highLeast / (highLeast + lowMost);
      f.dutyMost = 100 * highMost / (highMost + lowLeast);
    }
    return f;
  }

  // The least |x/target − 1| for x in [low, high]; 0 when the bound leaves
  // no interval (a relative reach of 1 or more).
  static double LeastError(double low, double high, double target) {
    if (low > target) return low / target - 1;
    if (high < target) return 1 - std::max(high, 0.0) / target;
    return 0;
  }

  // The rows without stored charge that seed the list: the best `top` and
  // as many again, so that a design pushed down by its diodes is replaced.
  static int Seeds(int top) { return std::max(2 * top, top + 16); }

  // The parts the seeding search runs on: without stored charge, and
  // without switching delays (which take the search off its fast path);
  // both are small beside the phase times the seeds are weighed on.
  BuildParts Seeding() const {
    BuildParts seeding = plain_;
    seeding.timer.thresholdDelay = 0;
    seeding.timer.triggerDelay = 0;
    return seeding;
  }

  int budget_;
  AsBuiltSearchReport* report_;
  int evaluations_ = 0;
  long long steps_ = 0;  // the transients' steps so far, the seeds' included
  const DesignTarget& target_;
  const DesignSpace& space_;
  int top_;
  BuildParts parts_;
  BuildParts plain_;
  FigureModel model_;
  DesignList list_;
  double swing_;
  bool scales_;  // no switching delays: every phase time scales with C
  bool prove_;   // no budget
  Weighed weighed_;
  Weighed* remembered_ = nullptr;  // the bounded space's transients
};

}  // namespace

std::vector<Candidate> AsBuiltDesignSearch(const DesignTarget& target, const DesignSpace& space,
                                           int top, const BuildParts& parts,
                                           AsBuiltSearchReport* report, int storedChargeBudget) {
  if (report) *report = {};
  if (space.ra.empty() || space.c.empty() || (target.mode != 3 && space.rb.empty())) return {};
  DesignSpace own = space;
  own.resistorsPerDecade = 0;
  own.capacitorsPerDecade = 0;
  // Real diodes behind a timer with switching delays take the exact search
  // off its fast path (every capacitor evaluated, 30 μs each): over E96
  // resistors that is tens of seconds, so there the seeded list answers.
  const bool slowDelays = target.mode == 2 && !parts.diode.ideal && !WithoutDelays(parts) &&
                          static_cast<double>(own.ra.size()) * own.rb.size() > 40000;
  if (target.mode == 2 && (parts.diode.StoresCharge() || slowDelays))
    return StoredChargeSearch(target, own, top, parts, storedChargeBudget, report).Run();
  return Search(target, own, top, parts).Run();
}

void ForgetAsBuiltSearches(bool bounds) {
  KeptSpace& kept = Kept();
  const std::lock_guard held(kept.lock);
  if (!kept.last) return;
  if (bounds) {
    kept.last.reset();
  } else {
    const std::lock_guard working(kept.last->busy);
    kept.last->weighed.clear();
  }
}
