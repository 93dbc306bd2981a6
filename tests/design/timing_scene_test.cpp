#include "design/timing_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "design/as_built.h"
#include "design/diode_parts.h"
#include "design/timer_parts.h"

namespace {

const double kLn2 = std::log(2.0);

TimerPart Timer(const std::string& name) {
  for (const TimerPart& part : TimerParts())
    if (part.name == name) return part;
  ADD_FAILURE() << name;
  return TimerParts().front();
}

DiodePart Diode(const std::string& name) {
  for (const DiodePart& part : DiodeParts())
    if (part.name == name) return part;
  ADD_FAILURE() << name;
  return DiodeParts().front();
}

// The capacitor's sample nearest to time t.
double CapacitorAt(const TimingScene& s, double t) {
  const auto nearest = std::min_element(s.capacitor.begin(), s.capacitor.end(),
                                        [t](const ScenePoint& a, const ScenePoint& b) {
                                          return std::fabs(a.t - t) < std::fabs(b.t - t);
                                        });
  return nearest->v;
}

TEST(TimingScene, IdealTimesAreTheTimeConstantsTimesLn2OrLn3) {
  struct Case {
    int mode;
    double ra, rb, c, high, low;
  } cases[] = {
      {1, 1e3, 1e4, 1e-7, kLn2 * 11e3 * 1e-7, kLn2 * 1e4 * 1e-7},
      {2, 4.7e3, 2.2e3, 1e-8, kLn2 * 4.7e3 * 1e-8, kLn2 * 2.2e3 * 1e-8},
      // Mode 4 discharges through Ra ∥ Rb towards Rb/(Ra+Rb) of Vcc.
      {4, 1e4, 3.3e3, 4.7e-8, kLn2 * 1e4 * 4.7e-8,
       1e4 * 3.3e3 / 13.3e3 * 4.7e-8 * std::log((2.0 / 3 - 3.3 / 13.3) / (1.0 / 3 - 3.3 / 13.3))},
      {3, 1e4, 0, 1e-7, std::log(3.0) * 1e4 * 1e-7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::optional<TimingScene> s = IdealScene(c.mode, c.ra, c.rb, c.c);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->asBuilt);
    EXPECT_NEAR(s->high, c.high, c.high * 1e-12);
    EXPECT_NEAR(s->low, c.low, c.high * 1e-12);
    const double p = s->Period();
    const std::vector<double> expected =
        s->monostable ? std::vector<double>{0, p}
                      : std::vector<double>{0, s->high, p, p + s->high, 2 * p};
    for (double t : expected)
      EXPECT_TRUE(std::any_of(s->instants.begin(), s->instants.end(), [t, p](double x) {
        return std::fabs(x - t) < p * 1e-12;
      })) << t;
    // The capacitor turns on the trip levels, which carry their ideal names.
    EXPECT_NEAR(CapacitorAt(*s, s->high), kThresholdFraction, 1e-6);
    ASSERT_EQ(s->levels.size(), 2u);
    EXPECT_EQ(s->levels[0].name, "2/3 Vcc");
    EXPECT_EQ(s->levels[1].name, "1/3 Vcc");
    if (!s->monostable) {
      EXPECT_NEAR(CapacitorAt(*s, p), kTriggerFraction, 1e-6);
    }
    // Every corner of the output is a sample: it switches exactly at the instants.
    for (size_t i = 1; i < s->output.size(); ++i)
      if (s->output[i].v != s->output[i - 1].v) {
        EXPECT_EQ(s->output[i].t, s->output[i - 1].t);
      }
  }
}

TEST(TimingScene, NoSceneForACircuitThatDoesNotRun) {
  EXPECT_FALSE(IdealScene(4, 1e4, 5e3, 1e-8));  // 2·Rb reaches Ra
  EXPECT_FALSE(IdealScene(1, 0, 1e3, 1e-8));
  BuildParts parts;
  parts.timer = Timer("NE555");
  // Mode 4 near 2·Rb = Ra: the real trip levels are never reached.
  EXPECT_FALSE(AsBuiltScene({4, 1e6, 4.5e5, 1e-8}, parts));
}

TEST(TimingScene, AsBuiltTakesTheTimesAndLevelsOfTheCircuitAsBuilt) {
  struct Case {
    AsBuiltCircuit circuit;
    const char* timer;
    const char* diode;
    double vcc;
  } cases[] = {{{2, 1e3, 1e4, 1e-7}, "ideal", "1N4148", 5},
               // Stored charge: D1's reverse recovery empties the capacitor.
               {{2, 1e3, 1e4, 1e-9}, "NE555", "1N5817", 5},
               {{1, 4.7e3, 1e4, 1e-7}, "NE555", "ideal", 9},
               {{4, 1e4, 3.3e3, 4.7e-8}, "LMC555", "ideal", 3.3},
               {{3, 1e5, 0, 1e-7}, "NE555", "ideal", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.circuit.mode);
    BuildParts parts;
    parts.vcc = c.vcc;
    parts.timer = Timer(c.timer);
    parts.diode = Diode(c.diode);
    const AsBuiltFigures f = EvaluateAsBuilt(c.circuit, parts);
    ASSERT_TRUE(f.Works());
    const std::optional<TimingScene> s = AsBuiltScene(c.circuit, parts);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->asBuilt);
    EXPECT_EQ(s->high, f.high);
    EXPECT_EQ(s->low, f.low);
    EXPECT_DOUBLE_EQ(s->levels[0].fraction, f.thresholdVoltage / c.vcc);
    EXPECT_DOUBLE_EQ(s->levels[1].fraction, f.triggerVoltage / c.vcc);
    // The capacitor peaks where the high phase ends, at the swing's top.
    EXPECT_NEAR(CapacitorAt(*s, s->high), f.peakVoltage / c.vcc, 2e-3);
    if (!s->monostable) {
      EXPECT_NEAR(CapacitorAt(*s, s->Period()), f.startVoltage / c.vcc, 2e-3);
    }
    for (const ScenePoint& p : s->capacitor) {
      EXPECT_GE(p.v, s->capacitorLow);
      EXPECT_LE(p.v, s->capacitorHigh);
    }
  }
  // The ideal timer's levels keep their names; a real one's are in volts.
  BuildParts ideal;
  EXPECT_EQ(AsBuiltScene({1, 1e3, 1e4, 1e-7}, ideal)->levels[0].name, "2/3 Vcc");
  BuildParts raised;
  raised.timer = Timer("NE555");
  raised.timer.controlVoltage = 4;  // the control voltage moves both trip levels
  const std::optional<TimingScene> moved = AsBuiltScene({1, 1e3, 1e4, 1e-7}, raised);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->levels[0].name, "4 V");
  EXPECT_EQ(moved->levels[1].name, "2 V");
}

TEST(TimingScene, TicksCoverTheSpanInRoundSteps) {
  // Periods from nanoseconds to seconds, and a pulse.
  struct Case {
    int mode;
    double ra, rb, c;
    const char* unit;
  } cases[] = {{1, 100, 22, 1e-10, "ns"},
               {1, 1e3, 1e4, 1e-9, "μs"},
               {2, 4.7e3, 2.2e3, 1e-6, "ms"},
               {1, 1e6, 1e6, 1e-6, "s"},
               {3, 1e4, 0, 1e-7, "ms"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const std::optional<TimingScene> s = IdealScene(c.mode, c.ra, c.rb, c.c);
    ASSERT_TRUE(s);
    EXPECT_STREQ(s->unit.name, c.unit);
    ASSERT_GE(s->ticks.size(), 4u);
    EXPECT_LE(s->ticks.size(), 13u);
    const double step = s->ticks[1].t - s->ticks[0].t;
    EXPECT_EQ(s->ticks.front().t, 0);
    EXPECT_GT(s->ticks.back().t + step, s->end);
    for (size_t i = 0; i < s->ticks.size(); ++i) {
      EXPECT_NEAR(s->ticks[i].t, static_cast<double>(i) * step, step * 1e-9);
      EXPECT_LE(s->ticks[i].t, s->end + step * 1e-9);
    }
    // The tick texts count the axis unit: 1, 2 or 5 times a power of ten apart.
    const double mantissa =
        step / s->unit.size / std::pow(10, std::floor(std::log10(step / s->unit.size)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << mantissa;
    EXPECT_EQ(s->ticks.front().text, "0");
  }
}

// Span labels stay on the canvas, clear of each other and, beside a span, of
// the other spans on their row: at any duty ratio, on a wide canvas and a
// narrow one.
TEST(TimingScene, SpanLabelsDoNotOverlap) {
  struct Case {
    int mode;
    double ra, rb, c;
  } cases[] = {{1, 1e3, 1e4, 1e-7},    // duty about 52 %
               {1, 1e5, 10, 1e-7},     // 99.99 %: tL a sliver
               {2, 10, 1e5, 1e-7},     // 0.01 %: tH a sliver
               {2, 1e4, 1e4, 1e-9},    // 50 %
               {4, 1e4, 4.9e3, 1e-8},  // a long low phase
               {3, 1e4, 0, 1e-7}};
  for (double width : {728.0, 260.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << c.mode << ", Rb " << c.rb << ", width " << width);
      const std::optional<TimingScene> s = IdealScene(c.mode, c.ra, c.rb, c.c);
      ASSERT_TRUE(s);
      const double left = 90;  // room for the level names, which labels may use
      auto toX = [&](double t) { return left + (t - s->start) / (s->end - s->start) * width; };
      auto measure = [](const std::string& text) { return 7.2 * static_cast<double>(text.size()); };
      const std::vector<PlacedLabel> labels = PlaceSpanLabels(*s, toX, measure, 0, left + width);
      ASSERT_EQ(labels.size(), s->spans.size());
      for (size_t i = 0; i < labels.size(); ++i) {
        const PlacedLabel& p = labels[i];
        EXPECT_GE(p.left, 0) << s->spans[i].label;
        EXPECT_LE(p.right, left + width) << s->spans[i].label;
        EXPECT_NEAR(p.right - p.left, measure(s->spans[i].label), 1e-9);
        for (size_t j = 0; j < i; ++j)
          if (labels[j].row == p.row) {
            EXPECT_TRUE(p.right <= labels[j].left || labels[j].right <= p.left)
                << s->spans[i].label << " / " << s->spans[j].label;
          }
      }
    }
  }
}

}  // namespace
