#include "design/timing_scene.h"

#include <algorithm>
#include <cmath>

#include "design/circuit.h"

namespace {

// Astable circuits: two periods with this fraction of a period before and
// after, so that the first and last edges stand clear of the frame.
constexpr double kLead = 0.06;
// The monostable circuit: from a little before the trigger to well after
// the pulse, where the capacitor rests again.
constexpr double kBeforeTrigger = 0.15;
constexpr double kAfterTrigger = 1.6;
constexpr double kTriggerPulse = 0.05;  // the trigger's low pulse, in pulse widths
// The capacitor strip: this range at least, and a margin beyond the swing or
// a trip level where one leaves it (as built).
constexpr double kAstableCapacitorLow = 0.2;
constexpr double kCapacitorHigh = 0.8;
constexpr double kStripMargin = 0.05;
// The circuit as built is sampled this finely over a period (mode 3: over
// the time shown after the trigger) and drawn between the samples.
constexpr int kAsBuiltSamples = 1201;

// What the scene samples: the output and the capacitor as functions of time.
struct Curves {
  bool monostable = false;
  double high = 0;
  double low = 0;
  std::function<double(double)> capacitor;

  double Output(double t) const {
    if (monostable) return t >= 0 && t < high ? 1 : 0;
    const double period = high + low;
    double p = std::fmod(t, period);
    if (p < 0) p += period;
    return p < high ? 1 : 0;
  }
};

// A level's name: the ideal fraction's when it is that, else its voltage.
SceneLevel Level(double fraction, double ideal, const char* name, double vcc) {
  if (std::fabs(fraction - ideal) < 1e-12) return {fraction, name};
  return {fraction, RoundedText(fraction * vcc, 3) + " V"};
}

// Samples one phase [a, b] clipped to the scene, values taken just inside it
// so that its ends show the phase's own values (the corners).
void Sample(const TimingScene& scene, double a, double b, int samples, double nudge,
            const std::function<double(double)>& curve, std::vector<ScenePoint>& points) {
  a = std::max(a, scene.start);
  b = std::min(b, scene.end);
  if (a >= b) return;
  for (int i = 0; i <= samples; ++i) {
    const double t = a + (b - a) * i / samples;
    points.push_back({t, curve(std::clamp(t, a + nudge, b - nudge))});
  }
}

std::optional<TimingScene> Build(int mode, const Curves& curves, double threshold, double trigger,
                                 double vcc) {
  if (!(curves.high > 0) || (!curves.monostable && !(curves.low > 0))) return std::nullopt;
  TimingScene s;
  s.mode = mode;
  s.monostable = curves.monostable;
  s.asBuilt = vcc > 0;
  s.high = curves.high;
  s.low = curves.low;
  s.vcc = vcc;
  s.levels = {Level(threshold, kThresholdFraction, "2/3 Vcc", vcc),
              Level(trigger, kTriggerFraction, "1/3 Vcc", vcc)};
  auto output = [&curves](double t) { return curves.Output(t); };
  const double period = s.Period();
  // A phase's ends sit this far inside it: well below a sample step, well
  // above the rounding of the switching instants.
  const double nudge = period * 1e-9;
  if (s.monostable) {
    s.start = -kBeforeTrigger * period;
    s.end = kAfterTrigger * period;
    s.instants = {0.0, period};
    const double pulse = kTriggerPulse * period;
    s.trigger = {{s.start, 1}, {0, 1}, {0, 0}, {pulse, 0}, {pulse, 1}, {s.end, 1}};
    for (auto [a, b] :
         {std::pair{s.start, 0.0}, std::pair{0.0, period}, std::pair{period, s.end}}) {
      Sample(s, a, b, 1, nudge, output, s.output);
      Sample(s, a, b, kSceneSamplesPerPhase, nudge, curves.capacitor, s.capacitor);
    }
    s.spans = {{0, period, "T = " + TimeText(period), 0, false}};
  } else {
    const double lead = kLead * period;
    s.start = -lead;
    s.end = 2 * period + lead;
    for (int k = -1; k <= 2; ++k)
      for (double t : {k * period, k * period + s.high})
        if (t >= s.start && t <= s.end) s.instants.push_back(t);
    for (int k = -1; k <= 2; ++k) {
      const double rise = k * period, fall = k * period + s.high, next = (k + 1) * period;
      Sample(s, rise, fall, 1, nudge, output, s.output);
      Sample(s, fall, next, 1, nudge, output, s.output);
      Sample(s, rise, fall, kSceneSamplesPerPhase, nudge, curves.capacitor, s.capacitor);
      Sample(s, fall, next, kSceneSamplesPerPhase, nudge, curves.capacitor, s.capacitor);
    }
    const std::string t = "T = " + TimeText(period);
    s.spans = {{0, period, t, 0, false},
               {period, 2 * period, t, 0, false},
               {0, s.high, "tH = " + TimeText(s.high), 1, true},
               {s.high, period, "tL = " + TimeText(s.low), 1, false}};
  }

  // The capacitor strip holds the swing and the levels drawn across it.
  double lowest = s.monostable ? 0 : kAstableCapacitorLow, highest = kCapacitorHigh;
  std::vector<double> shown{threshold};
  if (!s.monostable) shown.push_back(trigger);
  for (const ScenePoint& p : s.capacitor) shown.push_back(p.v);
  for (double v : shown) {
    if (v < lowest) lowest = v - kStripMargin;
    if (v > highest) highest = v + kStripMargin;
  }
  s.capacitorLow = lowest;
  s.capacitorHigh = highest;

  s.unit = TimeUnitFor(period);
  const double step = TickStep(s.end - s.start);
  for (long k = static_cast<long>(std::ceil(s.start / step)); k * step <= s.end + step * 1e-9;
       ++k) {
    if (k < 0) continue;
    const double t = static_cast<double>(k) * step;
    s.ticks.push_back({t, RoundedText(t / s.unit.size, 6)});
  }
  return s;
}

}  // namespace

std::optional<TimingScene> IdealScene(int mode, double ra, double rb, double c) {
  const std::optional<Waveform> w = CircuitWaveform(mode, ra, rb, c);
  if (!w) return std::nullopt;
  Curves curves;
  curves.monostable = w->monostable;
  curves.high = w->high;
  curves.low = w->low;
  curves.capacitor = [w = *w](double t) { return w.Capacitor(t); };
  return Build(mode, curves, kThresholdFraction, kTriggerFraction, 0);
}

std::optional<TimingScene> AsBuiltScene(const AsBuiltCircuit& circuit, const BuildParts& parts) {
  const AsBuiltFigures f = EvaluateAsBuilt(circuit, parts);
  if (!f.Works() || !(parts.vcc > 0)) return std::nullopt;
  const bool mono = circuit.mode == 3;
  const std::vector<WaveformPoint> points =
      AsBuiltWaveform(circuit, parts, kAsBuiltSamples, mono ? kAfterTrigger : 1.0);
  if (points.size() < 2) return std::nullopt;
  const double vcc = parts.vcc;
  Curves curves;
  curves.monostable = mono;
  curves.high = f.high;
  curves.low = f.low;
  const double length = points.back().t;
  // Between points the curve is drawn straight (they are even but for the
  // output's edges); an astable one repeats with its period, the monostable
  // one rests at pin 7's hold before the trigger.
  curves.capacitor = [points, length, vcc, mono, hold = f.startVoltage](double t) {
    if (mono && t < 0) return hold / vcc;
    if (!mono) {
      t = std::fmod(t, length);
      if (t < 0) t += length;
    }
    t = std::min(t, length);
    const auto next = std::upper_bound(points.begin() + 1, points.end() - 1, t,
                                       [](double x, const WaveformPoint& p) { return x < p.t; });
    const WaveformPoint& a = *(next - 1);
    const double w = next->t > a.t ? (t - a.t) / (next->t - a.t) : 0;
    return (a.capacitor * (1 - w) + next->capacitor * w) / vcc;
  };
  return Build(circuit.mode, curves, f.thresholdVoltage / vcc, f.triggerVoltage / vcc, vcc);
}

std::vector<PlacedLabel> PlaceSpanLabels(const TimingScene& scene,
                                         const std::function<double(double)>& toX,
                                         const std::function<double(const std::string&)>& width,
                                         double minX, double maxX) {
  std::vector<PlacedLabel> placed;
  for (const SceneSpan& span : scene.spans) {
    PlacedLabel base;
    base.x1 = toX(span.from);
    base.x2 = toX(span.to);
    base.row = span.row;
    base.narrow = base.x2 - base.x1 < kNarrowSpan;
    const double w = width(span.label);
    const double clearance = base.narrow ? kOutsideArrow + kLabelClearance : kLabelClearance;

    auto at = [&](double x, LabelAnchor anchor) {
      PlacedLabel p = base;
      p.x = x;
      p.anchor = anchor;
      p.left = anchor == LabelAnchor::Start ? x : anchor == LabelAnchor::End ? x - w : x - w / 2;
      p.right = p.left + w;
      return p;
    };
    std::vector<PlacedLabel> candidates;
    if (base.x2 - base.x1 >= w + kLabelPadding)
      candidates.push_back(at((base.x1 + base.x2) / 2, LabelAnchor::Middle));
    const PlacedLabel left = at(base.x1 - clearance, LabelAnchor::End);
    const PlacedLabel right = at(base.x2 + clearance, LabelAnchor::Start);
    candidates.push_back(span.preferLeft ? left : right);
    candidates.push_back(span.preferLeft ? right : left);
    // Last, above the span as far as the canvas lets it be centred there.
    const double centre = std::clamp((base.x1 + base.x2) / 2, minX + w / 2, maxX - w / 2);
    candidates.push_back(at(centre, LabelAnchor::Middle));

    // A label beside its span lies on the row's line: it keeps clear of the
    // other spans there as well as of the labels placed before it.
    auto clear = [&](const PlacedLabel& p) {
      if (p.left < minX || p.right > maxX) return false;
      for (const PlacedLabel& q : placed)
        if (q.row == p.row && p.left < q.right && q.left < p.right) return false;
      if (p.anchor != LabelAnchor::Middle)
        for (const SceneSpan& other : scene.spans) {
          if (&other == &span || other.row != span.row) continue;
          const double a = toX(other.from), b = toX(other.to);
          if (p.left < b && a < p.right) return false;
        }
      return true;
    };
    const auto chosen = std::find_if(candidates.begin(), candidates.end(), clear);
    placed.push_back(chosen != candidates.end() ? *chosen : candidates.back());
  }
  return placed;
}
