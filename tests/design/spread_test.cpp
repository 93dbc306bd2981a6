#include "design/spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "design/tolerance.h"

namespace {

SpreadRequest Request(int mode, double ra, double rb, double c, const char* timer = "ideal",
                      const char* diode = "ideal", double vcc = 5) {
  SpreadRequest q;
  q.mode = mode;
  q.ra = ra;
  q.rb = rb;
  q.c = c;
  q.parts.vcc = vcc;
  q.parts.timer = *FindTimerPart(timer);
  std::string error;
  q.parts.diode = *ParseDiodeText(diode, error);
  return q;
}

bool HasNote(const SpreadResult& r, SpreadNoteKind kind) {
  for (const SpreadNote& n : r.notes)
    if (n.kind == kind) return true;
  return false;
}

// With the ideal timer, no supply or temperature range, the worst case is
// the window's tolerance spread, and no board of the batch lies outside it.
TEST(Spread, IdealTimerGivesTheToleranceSpread) {
  struct Case {
    int mode;
    float ra, rb, c;
    double rt, ct;
    SpreadShape shape;
  };
  const Case cases[] = {
      {1, 1000, 6800, 100e-9f, 0.01, 0.10, SpreadShape::Uniform},
      {1, 47000, 100, 2.2e-9f, 0.05, 0.20, SpreadShape::Normal},
      {2, 1000, 10000, 100e-9f, 0.01, 0.05, SpreadShape::Uniform},
      {2, 220000, 1000, 4.7e-6f, 0.10, 0.0, SpreadShape::Normal},
      {3, 10000, 0, 1e-6f, 0.01, 0.10, SpreadShape::Uniform},
      {4, 10000, 2200, 100e-9f, 0.05, 0.10, SpreadShape::Uniform},
      // Rb/Ra at the frequency peak: the maximum lies inside the Ra range.
      {4, 10000, 3830, 100e-9f, 0.05, 0.10, SpreadShape::Normal},
      {1, 1000, 6800, 100e-9f, 0, 0, SpreadShape::Uniform},  // no tolerance: a point
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " Ra " << k.ra << " Rb " << k.rb
                                    << " rt " << k.rt << " ct " << k.ct);
    SpreadRequest q = Request(k.mode, k.ra, k.rb, k.c);
    q.resistorTolerance = k.rt;
    q.capacitorTolerance = k.ct;
    q.shape = k.shape;
    q.samples = 4000;
    const SpreadResult r = EvaluateSpread(q);
    ASSERT_TRUE(r.ok()) << r.error;
    const ToleranceSpread t = SpreadOverTolerances(k.mode, k.ra, k.rb, k.c, k.rt, k.ct);
    // The window's spread runs in 32-bit floats.
    EXPECT_NEAR(r.timing.min, t.timingMin, 2e-6 * t.timingMin);
    EXPECT_NEAR(r.timing.max, t.timingMax, 2e-6 * t.timingMax);
    if (k.mode != 3) {
      EXPECT_NEAR(r.duty.min, t.dutyMin, 1e-5);
      EXPECT_NEAR(r.duty.max, t.dutyMax, 1e-5);
    }
    EXPECT_EQ(r.failing, 0);
    EXPECT_GE(r.timing.histogram.low, r.timing.min * (1 - 1e-12));
    EXPECT_LE(r.timing.histogram.high, r.timing.max * (1 + 1e-12));
    if (k.mode != 3) {
      EXPECT_GE(r.duty.histogram.low, r.duty.min - 1e-10);
      EXPECT_LE(r.duty.histogram.high, r.duty.max + 1e-10);
    }
    EXPECT_LE(r.timing.p01, r.timing.p50);
    EXPECT_LE(r.timing.p50, r.timing.p99);
  }
}

// With every cause at once and the real parts, the worst case still bounds
// every board of the batch, and the budget's lines lie within it.
TEST(Spread, WorstCaseBoundsTheBatchAsBuilt) {
  struct Case {
    int mode;
    double ra, rb, c;
    const char* timer;
    const char* diode;
  };
  const Case cases[] = {
      {1, 1800, 3900, 150e-9, "NE555", "ideal"},    {2, 10000, 22000, 100e-9, "NE555", "1N4148"},
      {2, 1000, 3300, 10e-9, "LMC555", "1N5817"},   {3, 10000, 0, 1e-6, "TLC555", "ideal"},
      {4, 10000, 2200, 100e-9, "ICM7555", "ideal"}, {4, 10000, 3830, 100e-9, "NE555", "ideal"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " " << k.timer << " " << k.diode);
    SpreadRequest q = Request(k.mode, k.ra, k.rb, k.c, k.timer, k.diode);
    q.resistorTolerance = 0.05;
    q.capacitorTolerance = 0.1;
    q.supply = SpreadRange{4.5, 5.5};
    q.temperature = SpreadRange{-40, 85};
    q.resistorTempco = 100;
    q.capacitorTempco = 300;
    q.timerDrift = 150e-6;
    q.samples = 5000;
    const SpreadResult r = EvaluateSpread(q);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.mayStop);
    EXPECT_GE(r.timing.histogram.low, r.timing.min * (1 - 1e-9));
    EXPECT_LE(r.timing.histogram.high, r.timing.max * (1 + 1e-9));
    EXPECT_LT(r.timing.min, r.timing.nominal);
    EXPECT_GT(r.timing.max, r.timing.nominal);
    if (k.mode != 3) {
      EXPECT_GE(r.duty.histogram.low, r.duty.min - 1e-9);
      EXPECT_LE(r.duty.histogram.high, r.duty.max + 1e-9);
    }
    for (const BudgetLine& line : r.budget) {
      EXPECT_GE(line.timingMin, r.timing.min);
      EXPECT_LE(line.timingMax, r.timing.max);
    }
  }
}

// Mode 4 near 2·Rb = Ra: corners stop, the lower bound is open.
TEST(Spread, Mode4CornersThatStopOpenTheLowerBound) {
  SpreadRequest q = Request(4, 10000, 4900, 100e-9);
  q.resistorTolerance = 0.05;
  q.samples = 2000;
  const SpreadResult r = EvaluateSpread(q);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.mayStop);
  EXPECT_EQ(r.timing.min, 0);
  EXPECT_EQ(r.duty.min, 0);
  EXPECT_TRUE(r.timing.openLow && r.duty.openLow);
  EXPECT_FALSE(r.timing.openHigh || r.duty.openHigh);
  EXPECT_TRUE(HasNote(r, SpreadNoteKind::MayStop));
  EXPECT_GT(r.failing, 0);
  // The open end of the histogram's axis is the batch's own.
  EXPECT_EQ(HistogramAxis(r.timing).low, r.timing.histogram.low);
}

// A histogram's axis spans the worst case where it is bounded and the batch's
// own extremes at an open or infinite end; boards all alike get a narrow band.
TEST(Spread, HistogramAxisSpansTheBoundedWorstCase) {
  struct Case {
    const char* name;
    bool openLow, openHigh;
    double max;
    SpreadRange axis;
  } cases[] = {
      {"bounded", false, false, 110, {90, 110}},
      {"open low", true, false, 110, {95, 110}},
      {"open high", false, true, 110, {90, 105}},
      {"infinite max", false, false, INFINITY, {90, 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FigureSpread f;
    f.min = 90;
    f.max = c.max;
    f.histogram = {95, 105, {1, 2, 1}};
    f.openLow = c.openLow;
    f.openHigh = c.openHigh;
    EXPECT_EQ(HistogramAxis(f).low, c.axis.low);
    EXPECT_EQ(HistogramAxis(f).high, c.axis.high);
  }
  FigureSpread alike;
  alike.min = alike.max = 100;
  alike.histogram = {100, 100, {5}};
  EXPECT_DOUBLE_EQ(HistogramAxis(alike).low, 99.9);
  EXPECT_DOUBLE_EQ(HistogramAxis(alike).high, 100.1);
}

// The frequency is f0 / (1 + t·z) with z the capacitor's draw; its exact
// distribution says which probability each empirical percentile stands at.
// With a fixed seed the percentiles stay within 4 standard errors of the
// quantile, sqrt(p(1 − p)/n), and that bound shrinks with n.
double TruncatedNormalCdf(double z) {
  auto phi = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
  return (phi(3 * z) - phi(-3)) / (phi(3) - phi(-3));
}

TEST(Spread, PercentilesConvergeOnTheExactDistribution) {
  const double t = 0.1;
  for (SpreadShape shape : {SpreadShape::Uniform, SpreadShape::Normal}) {
    for (int n : {1000, 10000, 100000}) {
      SCOPED_TRACE(testing::Message()
                   << (shape == SpreadShape::Uniform ? "uniform" : "normal") << " n " << n);
      SpreadRequest q = Request(1, 1000, 6800, 100e-9);
      q.resistorTolerance = 0;
      q.capacitorTolerance = t;
      q.shape = shape;
      q.samples = n;
      q.seed = 20;
      const SpreadResult r = EvaluateSpread(q);
      ASSERT_TRUE(r.ok());
      const double f0 = r.timing.nominal;
      const struct {
        double p, value;
      } percentiles[] = {{0.01, r.timing.p01}, {0.50, r.timing.p50}, {0.99, r.timing.p99}};
      for (const auto& pc : percentiles) {
        // f ≤ value exactly when z ≥ (f0/value − 1)/t.
        const double z = (f0 / pc.value - 1) / t;
        const double cdf = shape == SpreadShape::Uniform ? (1 - z) / 2 : 1 - TruncatedNormalCdf(z);
        EXPECT_NEAR(cdf, pc.p, 4 * std::sqrt(pc.p * (1 - pc.p) / n) + 1.0 / n) << "p " << pc.p;
      }
      int total = 0;
      for (int count : r.timing.histogram.counts) total += count;
      EXPECT_EQ(total, n);
    }
  }
}

// The generator is the standard's mt19937_64, whose 10,000th number from
// the default seed the standard fixes; our transforms keep the top 53 bits
// and cut the normal numbers at the bound.
TEST(Spread, GeneratorIsTheStandardSequence) {
  SpreadRandom random(5489);
  double u = 0;
  for (int i = 0; i < 10000; ++i) u = random.Uniform();
  EXPECT_EQ(u, static_cast<double>(9981545732273789042ULL >> 11) * 0x1.0p-53);
  int outside = 0, beyondTwoThirds = 0;
  for (int i = 0; i < 20000; ++i) {
    const double z = random.Within(SpreadShape::Normal);
    outside += std::fabs(z) > 1;
    beyondTwoThirds += std::fabs(z) > 2.0 / 3;  // beyond 2σ: 4.3 % once cut at 3σ
  }
  EXPECT_EQ(outside, 0);
  EXPECT_NEAR(beyondTwoThirds / 20000.0, 0.0428, 0.006);
}

TEST(Spread, SeedReproducesTheBatch) {
  SpreadRequest q = Request(2, 1000, 10000, 100e-9, "NE555", "ideal");
  q.supply = SpreadRange{4.5, 5.5};
  q.samples = 3000;
  q.seed = 7;
  const SpreadResult a = EvaluateSpread(q), b = EvaluateSpread(q);
  EXPECT_EQ(a.timing.p50, b.timing.p50);
  EXPECT_EQ(a.timing.histogram.counts, b.timing.histogram.counts);
  q.seed = 8;
  EXPECT_NE(EvaluateSpread(q).timing.p50, a.timing.p50);
}

// A supply range of one voltage is that supply, not a range around the
// nominal board's.
TEST(Spread, OneVoltageSupplyRangeIsThatSupply) {
  SpreadRequest q = Request(2, 10000, 22000, 100e-9, "NE555", "1N4148", 5);
  q.samples = 500;
  q.supply = SpreadRange{3.3, 3.3};
  const SpreadResult ranged = EvaluateSpread(q);
  q.supply.reset();
  q.parts.vcc = 3.3;
  const SpreadResult fixed = EvaluateSpread(q);
  ASSERT_TRUE(ranged.ok());
  EXPECT_EQ(ranged.timing.nominal, fixed.timing.nominal);
  EXPECT_EQ(ranged.timing.p50, fixed.timing.p50);
  EXPECT_FALSE(ranged.budget[static_cast<size_t>(SpreadCause::Supply)].present);
}

// Each budget line is the worst case of a request that varies only that
// cause.
TEST(Spread, BudgetLineIsTheSpreadOfThatCauseAlone) {
  SpreadRequest full = Request(2, 10000, 4700, 47e-9, "NE555", "1N4148");
  full.resistorTolerance = 0.01;
  full.capacitorTolerance = 0.1;
  full.supply = SpreadRange{4.5, 5.5};
  full.temperature = SpreadRange{0, 70};
  full.resistorTempco = 100;
  full.capacitorTempco = 30;
  full.samples = 0;
  const SpreadResult all = EvaluateSpread(full);
  ASSERT_TRUE(all.ok()) << all.error;
  ASSERT_EQ(all.budget.size(), 5u);
  for (const BudgetLine& line : all.budget) {
    SCOPED_TRACE(SpreadCauseName(line.cause));
    EXPECT_TRUE(line.present);
    SpreadRequest one = full;
    one.resistorTolerance = line.cause == SpreadCause::Resistors ? full.resistorTolerance : 0;
    one.capacitorTolerance = line.cause == SpreadCause::Capacitor ? full.capacitorTolerance : 0;
    if (line.cause != SpreadCause::TimerChip) one.timerError = 0;
    if (line.cause != SpreadCause::Supply) one.supply.reset();
    if (line.cause != SpreadCause::Temperature) one.temperature.reset();
    const SpreadResult alone = EvaluateSpread(one);
    ASSERT_TRUE(alone.ok());
    EXPECT_DOUBLE_EQ(line.timingMin, alone.timing.min);
    EXPECT_DOUBLE_EQ(line.timingMax, alone.timing.max);
    EXPECT_DOUBLE_EQ(line.dutyMin, alone.duty.min);
    EXPECT_DOUBLE_EQ(line.dutyMax, alone.duty.max);
    // No cause alone strays further than all of them together.
    EXPECT_GE(line.timingMin, all.timing.min);
    EXPECT_LE(line.timingMax, all.timing.max);
  }
  // The timer's chip-to-chip spread is its datasheet's astable 2.25 %.
  const BudgetLine& chip = all.budget[static_cast<size_t>(SpreadCause::TimerChip)];
  EXPECT_NEAR(chip.timingMax / all.timing.nominal, 1 / (1 - 0.0225), 1e-12);
  EXPECT_DOUBLE_EQ(chip.dutyMin, all.duty.nominal);
  EXPECT_FALSE(EvaluateSpread(Request(1, 1000, 6800, 1e-7)).budget[3].present);
}

// Which datasheet figure is used, and what the result says about it.
TEST(Spread, TimerFiguresAndTheirNotes) {
  struct Case {
    const char* timer;
    int mode;
    TimerFigureBasis basis;
    bool heated;
    double error;
    std::optional<SpreadNoteKind> note;
  };
  const Case cases[] = {
      {"NE555", 3, TimerFigureBasis::Maximum, false, 0.03, std::nullopt},
      {"NE555", 3, TimerFigureBasis::Typical, false, 0.01, std::nullopt},
      {"NE555", 1, TimerFigureBasis::Maximum, true, 0.0225, SpreadNoteKind::TimerErrorTypicalOnly},
      {"NE555", 1, TimerFigureBasis::Maximum, true, 0.0225, SpreadNoteKind::TimerDriftTypicalOnly},
      {"LMC555", 3, TimerFigureBasis::Typical, false, 0.1 / 1.1,
       SpreadNoteKind::TimerErrorMaximumOnly},
      {"TLC555", 1, TimerFigureBasis::Maximum, true, 0.03, SpreadNoteKind::TimerDriftNone},
      {"ICM7555", 3, TimerFigureBasis::Maximum, false, 0, SpreadNoteKind::TimerErrorNone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.timer << " mode " << k.mode);
    SpreadRequest q = Request(k.mode, 10000, 10000, 100e-9, k.timer);
    q.basis = k.basis;
    if (k.heated) q.temperature = SpreadRange{0, 70};
    q.samples = 100;
    const SpreadResult r = EvaluateSpread(q);
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.timerError, k.error);
    if (k.note) {
      EXPECT_TRUE(HasNote(r, *k.note));
    }
  }
  SpreadRequest own = Request(1, 1000, 6800, 1e-7, "ICM7555");
  own.timerError = 0.02;
  const SpreadResult r = EvaluateSpread(own);
  EXPECT_DOUBLE_EQ(r.timerError, 0.02);
  EXPECT_TRUE(HasNote(r, SpreadNoteKind::TimerErrorUser));
}

// The batch through the interpolant of the model agrees with the model
// board by board, to far below what any figure shows. The diodes' stored
// charge is left out: its transient settles to 1e-7, too coarse for an
// interpolant checked to 1e-10 (with it, see the test below).
TEST(Spread, InterpolantAgreesWithTheModel) {
  struct Case {
    const char* timer;
    double vcc;
    bool supply;
    std::optional<SpreadRange> temperature;
  };
  const Case cases[] = {{"NE555", 5, false, std::nullopt},
                        {"NE555", 15, true, std::nullopt},
                        {"LMC555", 5, false, std::nullopt},  // a trigger delay: C stays an input
                        {"TLC555", 9, false, SpreadRange{-20, 70}},
                        // One temperature, not the nominal board's 27 °C:
                        // every board is at 70 °C.
                        {"NE555", 5, false, SpreadRange{70, 70}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.timer << " " << k.vcc << " V");
    SpreadRequest q = Request(2, 10000, 22000, 100e-9, k.timer, "1N4148", k.vcc);
    q.parts = WithoutChargeStorage(q.parts);
    q.resistorTolerance = 0.05;
    q.capacitorTolerance = 0.1;
    if (k.supply) q.supply = SpreadRange{k.vcc * 0.9, k.vcc * 1.1};
    q.temperature = k.temperature;
    q.samples = 3000;
    const SpreadResult fast = EvaluateSpread(q);
    q.direct = true;
    const SpreadResult exact = EvaluateSpread(q);
    ASSERT_TRUE(fast.ok());
    EXPECT_TRUE(fast.surrogate);
    EXPECT_FALSE(exact.surrogate);
    for (auto [a, b] : {std::pair{fast.timing.p01, exact.timing.p01},
                        {fast.timing.p50, exact.timing.p50},
                        {fast.timing.p99, exact.timing.p99},
                        {fast.duty.p01, exact.duty.p01},
                        {fast.duty.p99, exact.duty.p99}})
      EXPECT_NEAR(a, b, 1e-8 * std::fabs(b));
  }
}

// With diodes that store charge every board of the model is a transient;
// the batch and the worst case go through the model without stored charge
// plus an interpolated correction, held to 1e-4 of the high time and the
// period (three times the transient's own accuracy). Against the model
// board by board (the same seed), the batch's percentiles and ends and the
// worst case, which the model re-weighs at the extremes it screens, agree
// to that.
TEST(Spread, StoredChargeInterpolantAgreesWithTheModel) {
  struct Case {
    const char* diode;
    double c;
    bool ranges;
  };
  const Case cases[] = {{"1N4148", 10e-9, true},
                        {"1N4148", 1e-9, false},
                        {"1N4001", 10e-9, false},
                        // A shift the supply moves as a product, not a sum.
                        {"1N5817", 1e-9, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.diode << " " << k.c * 1e9 << " nF");
    SpreadRequest q = Request(2, 10000, 22000, k.c, "NE555", k.diode);
    q.resistorTolerance = 0.01;
    q.capacitorTolerance = 0.1;
    if (k.ranges) {
      q.supply = SpreadRange{4.5, 5.5};
      q.temperature = SpreadRange{0, 70};
    }
    q.samples = 200;
    const SpreadResult fast = EvaluateSpread(q);
    q.direct = true;
    const SpreadResult exact = EvaluateSpread(q);
    ASSERT_TRUE(fast.ok());
    ASSERT_TRUE(exact.ok());
    EXPECT_TRUE(fast.surrogate);
    EXPECT_FALSE(exact.surrogate);
    // The note gives the error found, not a figure the check merely allows.
    double noted = -1;
    for (const SpreadNote& n : fast.notes)
      if (n.kind == SpreadNoteKind::Surrogate) noted = n.value;
    EXPECT_GT(noted, 1e-9);
    EXPECT_LE(noted, 1e-4);
    const double tolerance = 2e-4;  // the duty ratio carries both phases' errors
    for (auto [a, b] : {std::pair{fast.timing.p01, exact.timing.p01},
                        {fast.timing.p50, exact.timing.p50},
                        {fast.timing.p99, exact.timing.p99},
                        {fast.timing.histogram.low, exact.timing.histogram.low},
                        {fast.timing.histogram.high, exact.timing.histogram.high},
                        {fast.timing.min, exact.timing.min},
                        {fast.timing.max, exact.timing.max},
                        {fast.duty.p01, exact.duty.p01},
                        {fast.duty.p99, exact.duty.p99},
                        {fast.duty.min, exact.duty.min},
                        {fast.duty.max, exact.duty.max}})
      EXPECT_NEAR(a, b, tolerance * std::fabs(b));
    ASSERT_EQ(fast.budget.size(), exact.budget.size());
    for (size_t i = 0; i < fast.budget.size(); ++i) {
      EXPECT_NEAR(fast.budget[i].timingMin, exact.budget[i].timingMin,
                  tolerance * exact.budget[i].timingMin);
      EXPECT_NEAR(fast.budget[i].timingMax, exact.budget[i].timingMax,
                  tolerance * exact.budget[i].timingMax);
      EXPECT_NEAR(fast.budget[i].dutyMax, exact.budget[i].dutyMax,
                  tolerance * exact.budget[i].dutyMax);
    }
  }
}

// Where no interpolant of the stored charge meets its tolerance, the batch
// is the first boards of the seeded sequence, each weighed by the model, and
// says so; the worst case still bounds every one of them.
TEST(Spread, StoredChargeWithoutAnInterpolantCutsTheBatch) {
  SpreadRequest q = Request(2, 1000, 1000, 470e-12, "NE555", "1N4001");
  q.supply = SpreadRange{4.5, 5.5};
  q.temperature = SpreadRange{0, 70};
  const SpreadResult r = EvaluateSpread(q);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.surrogate);
  ASSERT_TRUE(HasNote(r, SpreadNoteKind::BatchCut));
  EXPECT_LT(r.samples, q.samples);
  EXPECT_GE(r.samples, 100);
  for (const SpreadNote& n : r.notes)
    if (n.kind == SpreadNoteKind::BatchCut) {
      EXPECT_EQ(n.value, r.samples);
      EXPECT_EQ(n.other, q.samples);
    }
  // The same boards as the start of the whole batch by the model.
  SpreadRequest direct = q;
  direct.direct = true;
  direct.samples = r.samples;
  const SpreadResult d = EvaluateSpread(direct);
  EXPECT_EQ(r.timing.p50, d.timing.p50);
  EXPECT_EQ(r.duty.p99, d.duty.p99);
  EXPECT_LE(r.timing.min, r.timing.p01);
  EXPECT_GE(r.timing.max * (1 + 1e-4), r.timing.p99);
}

// By the model itself, with real diodes over supply and temperature
// ranges, the worst case refines its extremes on several cores, and bounds
// the batch and each cause alone.
TEST(Spread, WorstCaseByTheModelOverWideRanges) {
  struct Case {
    const char* diode;
    SpreadRange supply, temperature;
  } cases[] = {
      {"1N914", {4.5, 15}, {-40, 85}},
      // Stored charge beyond any listed diode's, over the widest ranges: the
      // extremes' golden sections take their own times.
      {"1e-18,0.5,0,10n,0.1,0.9,100u", {1, 30}, {-55, 150}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.diode);
    SpreadRequest q =
        Request(2, 1000, 10000, 100e-9, "NE555", k.diode, (k.supply.low + k.supply.high) / 2);
    q.resistorTolerance = 0.01;
    q.capacitorTolerance = 0.05;
    q.supply = k.supply;
    q.temperature = k.temperature;
    q.direct = true;
    q.samples = 100;
    const SpreadResult r = EvaluateSpread(q);
    ASSERT_TRUE(r.ok()) << r.error;
    if (!r.mayStop) {
      EXPECT_LE(r.timing.min, r.timing.p01);
      EXPECT_LE(r.duty.min, r.duty.p01);
    }
    EXPECT_GE(r.timing.max, r.timing.p99);
    EXPECT_GE(r.duty.max, r.duty.p99);
    for (const BudgetLine& line : r.budget) EXPECT_LE(line.timingMax, r.timing.max);
  }
}

TEST(Spread, RefusesRequestsOutOfBounds) {
  struct Case {
    const char* name;
    void (*change)(SpreadRequest&);
  };
  const Case cases[] = {
      {"negative Ra", [](SpreadRequest& q) { q.ra = -1; }},
      {"no Rb in mode 1", [](SpreadRequest& q) { q.rb = 0; }},
      {"NaN C", [](SpreadRequest& q) { q.c = std::nan(""); }},
      {"mode 5", [](SpreadRequest& q) { q.mode = 5; }},
      {"tolerance 100 %", [](SpreadRequest& q) { q.resistorTolerance = 1; }},
      {"negative tolerance", [](SpreadRequest& q) { q.capacitorTolerance = -0.1; }},
      {"supply reversed",
       [](SpreadRequest& q) {
         q.supply = SpreadRange{5.5, 4.5};
       }},
      {"supply at 0 V",
       [](SpreadRequest& q) {
         q.supply = SpreadRange{0, 5};
       }},
      {"below absolute zero",
       [](SpreadRequest& q) {
         q.temperature = SpreadRange{-300, 20};
       }},
      {"tempco reverses the part",
       [](SpreadRequest& q) {
         q.temperature = SpreadRange{-55, 175};
         q.resistorTempco = 9999;
       }},
      {"negative samples", [](SpreadRequest& q) { q.samples = -1; }},
      {"no bins", [](SpreadRequest& q) { q.bins = 0; }},
      {"timer error 100 %", [](SpreadRequest& q) { q.timerError = 1; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SpreadRequest q = Request(1, 1000, 6800, 1e-7);
    k.change(q);
    const SpreadResult r = EvaluateSpread(q);
    EXPECT_EQ(r.status, SpreadStatus::InvalidRequest);
    EXPECT_FALSE(r.error.empty());
  }
  // A nominal board that does not oscillate has no spread.
  EXPECT_EQ(EvaluateSpread(Request(4, 1000, 600, 1e-7)).status, SpreadStatus::NominalFails);
}

// The datasheet figures of the batch spread are set in the timer table and
// nowhere else, and every timer that has them names its source.
TEST(Spread, DatasheetFiguresLiveOnlyInTheTimerTable) {
  for (const TimerPart& t : TimerParts()) {
    SCOPED_TRACE(t.name);
    if (t.kind == "ideal") {
      EXPECT_FALSE(t.initialErrorAstable.Given());
      continue;
    }
    EXPECT_TRUE(t.initialErrorAstable.Given());
    EXPECT_FALSE(t.spreadSource.empty());
    EXPECT_GT(t.thresholdMax5V, t.thresholdMin5V);
    EXPECT_GT(t.triggerMax5V, t.triggerMin5V);
  }
  const char* fields[] = {"initialErrorMonostable =",
                          "initialErrorAstable =",
                          "driftMonostable =",
                          "driftAstable =",
                          "supplySensitivityMonostable =",
                          "supplySensitivityAstable =",
                          "SLFS022",
                          "SLFS043",
                          "SNAS558"};
  const std::filesystem::path src = std::filesystem::path(QUOMIRA_SOURCE_DIR) / "src";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    if (entry.path().filename() == "timer_parts.cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    for (const char* field : fields)
      EXPECT_EQ(text.str().find(field), std::string::npos) << field << " in " << entry.path();
  }
}

}  // namespace
