#include "design/as_built.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/timing.h"
#include "design/designer.h"
#include "design/e_series.h"

namespace {

// Parts as the command line takes them ("LMC555,tdtr=1", "2.52n,1.752,0.568").
BuildParts Parts(const std::string& timer, const std::string& diode, double vcc) {
  BuildParts p;
  p.vcc = vcc;
  std::string error;
  const std::optional<TimerPart> t = ParseTimerText(timer, error);
  const std::optional<DiodePart> d = ParseDiodeText(diode, error);
  EXPECT_TRUE(t && d) << timer << " " << diode << ": " << error;
  if (t) p.timer = *t;
  if (d) p.diode = *d;
  return p;
}

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// The window's relations in extended precision: high and low time.
struct IdealTimes {
  long double high, low;
};
IdealTimes Ideal(int mode, long double ra, long double rb, long double c) {
  const long double ln2 = logl(2.0L);
  switch (mode) {
    case 1:
      return {ln2 * c * (ra + rb), ln2 * c * rb};
    case 2:
      return {ln2 * c * ra, ln2 * c * rb};
    case 3:
      return {logl(3.0L) * ra * c, 0};
    default:
      return {ln2 * ra * c, ra * rb / (ra + rb) * c * logl((rb - 2 * ra) / (2 * rb - ra))};
  }
}

// With the ideal timer and diodes the model is the window's calculator, at
// any supply voltage.
TEST(AsBuilt, IdealPartsGiveTheWindowsFormulas) {
  struct Case {
    int mode;
    float ra, rb, c;
  };
  const Case cases[] = {
      {1, 1000, 10000, 1e-7f}, {1, 4700, 100, 2.2e-9f},          {1, 1e6f, 1e6f, 1e-5f},
      {2, 1000, 10000, 1e-7f}, {2, 1e5f, 1000, 4.7e-8f},         {2, 10, 1e7f, 1e-3f},
      {3, 1000, 0, 1e-7f},     {3, 2.2e6f, 0, 4.7e-6f},          {4, 10000, 1000, 1e-7f},
      {4, 10000, 4999, 1e-7f}, {4, 3606.738f, 1798.144f, 1e-7f}, {4, 1e6f, 10, 1e-9f},
  };
  for (const Case& k : cases) {
    for (double vcc : {3.3, 5.0, 15.0}) {
      SCOPED_TRACE(testing::Message() << "mode " << k.mode << " Ra " << k.ra << " Rb " << k.rb
                                      << " C " << k.c << " Vcc " << vcc);
      const AsBuiltFigures f =
          EvaluateAsBuilt({k.mode, k.ra, k.rb, k.c}, Parts("ideal", "ideal", vcc));
      ASSERT_EQ(f.status, AsBuiltStatus::Oscillates);
      const IdealTimes t = Ideal(k.mode, k.ra, k.rb, k.c);
      EXPECT_LT(Relative(f.high, static_cast<double>(t.high)), 1e-9);
      if (k.mode != 3) {
        EXPECT_LT(Relative(f.low, static_cast<double>(t.low)), 1e-9);
      }
      // And the window's own results, narrowed to 32 bits at the end.
      const Result<float> window = SolveFrequency(k.mode, k.ra, k.rb, k.c);
      ASSERT_EQ(window.outcome, Outcome::Ok);
      const double shown = k.mode == 3 ? f.period : f.frequency;
      EXPECT_LT(Relative(shown, window.value), 1.0 / (1 << 23));
      if (k.mode != 3) {
        const Result<double> duty = DutyPercent(k.mode, k.ra, k.rb);
        EXPECT_LT(Relative(f.duty, duty.value), 1e-9);
      }
    }
  }
}

TEST(AsBuilt, ModeFourStopsWhereTheWindowSaysAndTheInputCurrentsMoveTheLimit) {
  const BuildParts ideal = Parts("ideal", "ideal", 5);
  EXPECT_EQ(EvaluateAsBuilt({4, 10000, 5000, 1e-7}, ideal).status, AsBuiltStatus::DischargeStalls);
  EXPECT_TRUE(EvaluateAsBuilt({4, 10000, 4990, 1e-7}, ideal).Works());
  // The NE555's trigger input feeds 0.5 μA into the capacitor and its
  // discharge transistor adds resistance: the same circuit stops earlier.
  const BuildParts ne555 = Parts("NE555", "ideal", 5);
  EXPECT_EQ(EvaluateAsBuilt({4, 1e6, 0.45e6, 1e-8}, ne555).status, AsBuiltStatus::DischargeStalls);
  EXPECT_TRUE(EvaluateAsBuilt({4, 1e6, 0.45e6, 1e-8}, ideal).Works());
}

TEST(AsBuilt, DiodeDropsSlowTheSteeredAstable) {
  // Ra 1 kΩ, Rb 10 kΩ, C 100 nF, 5 V, two 1N4148: about 1016 Hz where the
  // window says 1311.5 Hz, the high time over a third longer.
  const AsBuiltCircuit circuit{2, 1000, 10000, 1e-7};
  const AsBuiltFigures real = EvaluateAsBuilt(circuit, Parts("ideal", "1N4148", 5));
  const AsBuiltFigures ideal = EvaluateIdeal(circuit);
  ASSERT_TRUE(real.Works());
  EXPECT_NEAR(real.frequency, 1016.5, 0.5);
  EXPECT_NEAR(ideal.frequency, 1311.54, 0.01);
  EXPECT_GT(real.high / ideal.high, 1.3);
  // The drops matter less as the supply grows.
  double previous = 0;
  for (double vcc : {3.3, 5.0, 9.0, 15.0}) {
    const double f = EvaluateAsBuilt(circuit, Parts("ideal", "1N4148", vcc)).frequency;
    EXPECT_GT(f, previous) << vcc << " V";
    EXPECT_LT(f, ideal.frequency);
    previous = f;
  }
}

TEST(AsBuilt, DelaysOvershootTheTripLevels) {
  BuildParts parts = Parts("ideal", "ideal", 5);
  const AsBuiltCircuit circuit{1, 1000, 1000, 1e-9};
  const AsBuiltFigures plain = EvaluateAsBuilt(circuit, parts);
  parts.timer.thresholdDelay = 100e-9;
  parts.timer.triggerDelay = 50e-9;
  const AsBuiltFigures late = EvaluateAsBuilt(circuit, parts);
  ASSERT_TRUE(late.Works());
  // Each phase runs on for its delay and the next starts further out.
  EXPECT_GT(late.period, plain.period + 150e-9);
  EXPECT_GT(late.peakVoltage, late.thresholdVoltage);
  EXPECT_LT(late.startVoltage, late.triggerVoltage);
  // The linear circuit's overshoot in closed form: V∞ + (Vh − V∞)·e^(−t/τ).
  EXPECT_NEAR(late.peakVoltage, 5 + (5.0 * 2 / 3 - 5) * std::exp(-100e-9 / 2e-6), 1e-12);
}

TEST(AsBuilt, MonostableHoldAndStall) {
  // A CMOS timer's on-resistance leaves the capacitor a little above 0.
  const AsBuiltFigures tlc = EvaluateAsBuilt({3, 1000, 0, 1e-7}, Parts("TLC555", "ideal", 5));
  ASSERT_TRUE(tlc.Works());
  EXPECT_NEAR(tlc.startVoltage, 5 * 14.0 / 1014, 1e-9);
  EXPECT_LT(tlc.period, EvaluateIdeal({3, 1000, 0, 1e-7}).period);
  // Pin 6 draws its 30 nA through 100 MΩ: the capacitor never gets there.
  EXPECT_EQ(EvaluateAsBuilt({3, 1e8, 0, 1e-9}, Parts("NE555", "ideal", 5)).status,
            AsBuiltStatus::ChargeStalls);
}

TEST(AsBuilt, RefusesWhatIsNoCircuit) {
  const BuildParts p = Parts("ideal", "ideal", 5);
  for (const AsBuiltCircuit& c :
       {AsBuiltCircuit{0, 1, 1, 1}, AsBuiltCircuit{5, 1, 1, 1}, AsBuiltCircuit{1, 0, 1, 1},
        AsBuiltCircuit{2, 1, -1, 1}, AsBuiltCircuit{3, 1, 0, 0}, AsBuiltCircuit{1, NAN, 1, 1}}) {
    EXPECT_EQ(EvaluateAsBuilt(c, p).status, AsBuiltStatus::InvalidParts);
  }
  BuildParts dead = p;
  dead.vcc = 0;
  EXPECT_EQ(EvaluateAsBuilt({1, 1000, 1000, 1e-9}, dead).status, AsBuiltStatus::InvalidParts);
}

// The waveform is the curve the figures come from: its edges lie at the
// high and low times, where the capacitor sits at the swing's ends (without
// delays, on the trip levels themselves), also where the diodes' stored
// charge shapes the cycle.
TEST(AsBuilt, WaveformFollowsTheFigures) {
  struct Case {
    AsBuiltCircuit circuit;
    const char* timer;
    const char* diode;
  } cases[] = {
      {{2, 1000, 10000, 1e-7}, "LMC555", "1N4148"},
      {{2, 1000, 10000, 1e-9}, "NE555", "1N5817"},  // the low phase is D1's reverse recovery
      {{2, 10000, 4700, 1e-10}, "NE555", "1N4001"},
      {{2, 4700, 10000, 1e-9}, "NE555,tdth=1u,tdtr=500n", "1N4148"},
      {{4, 10000, 4700, 1e-7}, "LMC555,tdtr=200u", "ideal"},
      {{1, 10000, 22000, 2.2e-8}, "NE555", "ideal"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.timer << " " << k.diode << " C " << k.circuit.c);
    const BuildParts parts = Parts(k.timer, k.diode, 5);
    const AsBuiltFigures f = EvaluateAsBuilt(k.circuit, parts);
    ASSERT_TRUE(f.Works());
    const bool delays = parts.timer.thresholdDelay > 0 || parts.timer.triggerDelay > 0;
    const std::vector<WaveformPoint> w = AsBuiltWaveform(k.circuit, parts, 2001, 2);
    ASSERT_GE(w.size(), 2001u);
    EXPECT_NEAR(w.front().capacitor, f.startVoltage, 1e-9);
    int edges = 0;
    double top = 0, bottom = 1e9;
    for (size_t i = 1; i < w.size(); ++i) {
      const WaveformPoint& p = w[i];
      ASSERT_GE(p.t, w[i - 1].t);
      top = std::max(top, p.capacitor);
      bottom = std::min(bottom, p.capacitor);
      if (p.output == w[i - 1].output) continue;
      ++edges;
      // Rises at whole periods, falls a high time later, the capacitor
      // arriving at the swing's end and leaving from it.
      const WaveformPoint& before = w[i - 1];
      const double into = p.output ? 0 : f.high;
      const double cycles = std::round((p.t - into) / f.period);
      EXPECT_NEAR(p.t, cycles * f.period + into, 1e-9 * f.period) << p.t;
      EXPECT_EQ(before.t, p.t);
      const double end = p.output ? f.startVoltage : f.peakVoltage;
      EXPECT_NEAR(p.capacitor, end, 1e-6) << p.t;
      EXPECT_NEAR(before.capacitor, end, 1e-6) << p.t;
      if (!delays) {
        EXPECT_NEAR(p.capacitor, p.output ? f.triggerVoltage : f.thresholdVoltage, 1e-6) << p.t;
      }
    }
    EXPECT_EQ(edges, 4);  // two falls and the rise between them inside two periods, and the last
    EXPECT_LE(top, f.peakVoltage + 1e-6);
    EXPECT_GE(bottom, f.startVoltage - 1e-6);
  }
  EXPECT_TRUE(AsBuiltWaveform({4, 1000, 600, 1e-7}, Parts("LMC555", "ideal", 5), 100, 2).empty());
}

TEST(AsBuiltParts, DiodeTexts) {
  std::string error;
  const std::optional<DiodePart> own = ParseDiodeText("2.52n,1.752,0.568", error);
  ASSERT_TRUE(own) << error;
  EXPECT_DOUBLE_EQ(own->is, 2.52e-9);
  EXPECT_DOUBLE_EQ(own->n, 1.752);
  EXPECT_DOUBLE_EQ(own->rs, 0.568);
  EXPECT_FALSE(own->ideal);
  EXPECT_TRUE(ParseDiodeText("1n4148", error));
  EXPECT_TRUE(ParseDiodeText("ideal", error)->ideal);
  for (const char* bad :
       {"BAT54", "1n,2", "1n,2,3,4", "x,1,1", "0,1,1", "1n,0,1", "1n,1,-1", "1n,1,", ""}) {
    error.clear();
    EXPECT_FALSE(ParseDiodeText(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(AsBuiltParts, TimerTexts) {
  std::string error;
  const std::optional<TimerPart> t = ParseTimerText("ne555, tdth=100n ,rdis=20,cv=3.0", error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->name, "NE555*");
  EXPECT_DOUBLE_EQ(t->thresholdDelay, 100e-9);
  EXPECT_DOUBLE_EQ(t->dischargeResistance, 20);
  EXPECT_DOUBLE_EQ(t->ThresholdVoltage(5), 3.0);
  EXPECT_DOUBLE_EQ(t->TriggerVoltage(5), 1.5);
  EXPECT_DOUBLE_EQ(t->triggerCurrent, 0.5e-6);  // the table's, untouched
  EXPECT_EQ(ParseTimerText("LMC555", error)->name, "LMC555");
  for (const char* bad : {"NE556", "NE555,tdth", "NE555,foo=1", "NE555,rdis=-1",
                          "NE555,vth=0.2,vtr=0.3", "NE555,vth=1.5", "NE555,ith=abc"}) {
    error.clear();
    EXPECT_FALSE(ParseTimerText(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_DOUBLE_EQ(*ParseSiNumber("4.7k"), 4700);
  EXPECT_DOUBLE_EQ(*ParseSiNumber("1meg"), 1e6);
  EXPECT_DOUBLE_EQ(*ParseSiNumber("100nA"), 100e-9);
  EXPECT_DOUBLE_EQ(*ParseSiNumber("2\xCE\xBCs"), 2e-6);
  EXPECT_FALSE(ParseSiNumber("5x"));
  EXPECT_FALSE(ParseSiNumber("inf"));
}

// The model against ngspice on the committed grid (tools/spice/run_grid.py):
// frequency or pulse width within 0.3 %, duty ratio within 0.3 points, and
// the same verdict on whether the circuit runs. A part's text commas are
// semicolons in the table. The agreement is printed by group.
TEST(AsBuilt, AgreesWithSpiceSimulations) {
  std::ifstream file(QUOMIRA_SOURCE_DIR "/tests/design/data/as_built_spice.csv");
  ASSERT_TRUE(file) << "tests/design/data/as_built_spice.csv is missing";
  std::string line;
  int rows = 0;
  double worstDuty = 0;
  std::map<std::string, std::vector<double>> timing;  // relative errors by group
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("mode,", 0) == 0) continue;
    std::stringstream in(line);
    std::vector<std::string> cell;
    for (std::string item; std::getline(in, item, ',');) {
      std::replace(item.begin(), item.end(), ';', ',');
      cell.push_back(item);
    }
    ASSERT_EQ(cell.size(), 10u) << line;
    const AsBuiltCircuit circuit{std::stoi(cell[0]), std::stod(cell[2]), std::stod(cell[3]),
                                 std::stod(cell[4])};
    const BuildParts parts = Parts(cell[5], cell[6], std::stod(cell[1]));
    const bool works = cell[7] == "1";
    const double high = std::stod(cell[8]), low = std::stod(cell[9]);
    SCOPED_TRACE(line);
    const AsBuiltFigures f = EvaluateAsBuilt(circuit, parts);
    ++rows;
    EXPECT_EQ(f.Works(), works) << StatusText(f.status, circuit.mode);
    if (!works || !f.Works()) continue;
    const double error = Relative(f.period, high + low);
    EXPECT_LT(error, 0.003);
    const TimerPart& t = parts.timer;
    const std::string group =
        circuit.mode == 2 && parts.diode.StoresCharge() ? "diodes with charge storage"
        : t.thresholdDelay > 0 || t.triggerDelay > 0    ? "timer delays (trigger dominance)"
        : circuit.mode == 2 && !parts.diode.ideal       ? "diodes, DC"
        : !parts.timer.SupplyInRange(parts.vcc) || parts.timer.name != "ideal"
            ? "real timers, no delay"
            : "ideal parts";
    timing[group].push_back(error);
    if (circuit.mode != 3) {
      const double duty = std::fabs(f.duty - 100 * high / (high + low));
      worstDuty = std::max(worstDuty, duty);
      EXPECT_LT(duty, 0.3);
    }
  }
  EXPECT_GE(rows, 150);
  std::printf("%d simulations; period error (relative) by group: median, 90th percentile, worst\n",
              rows);
  std::vector<double> all;
  auto report = [](const std::string& name, std::vector<double> e) {
    std::sort(e.begin(), e.end());
    std::printf("  %-34s %3zu  %.1e  %.1e  %.1e\n", name.c_str(), e.size(), e[e.size() / 2],
                e[std::min(e.size() - 1, e.size() * 9 / 10)], e.back());
  };
  for (const auto& [name, errors] : timing) {
    report(name, errors);
    all.insert(all.end(), errors.begin(), errors.end());
  }
  report("all running", all);
  std::printf("  worst duty difference %.2e points\n", worstDuty);
}

// Trigger dominance with a long delay: the trigger asserted a second after
// the capacitor fell below its level holds the output high for that second,
// so each phase lasts the delay and a little (2.00132 s in all in the grid,
// where ngspice delays the comparator as a logic signal).
TEST(AsBuilt, AssertedTriggerHoldsTheOutputHigh) {
  const AsBuiltFigures f =
      EvaluateAsBuilt({4, 10000, 4700, 1e-7}, Parts("LMC555,tdtr=1", "ideal", 5));
  ASSERT_TRUE(f.Works()) << StatusText(f.status, 4);
  EXPECT_NEAR(f.period, 2.0013, 0.0001);
  EXPECT_GT(f.high, 1.0);
  EXPECT_GT(f.low, 1.0);
  // The capacitor runs on towards the supply while the trigger holds.
  EXPECT_GT(f.peakVoltage, 4.9);
}

// The figures as built must slow down as the capacitor grows, whatever the
// parts: the exact standard-part search prunes by it.
TEST(AsBuilt, FrequencyFallsAsTheCapacitorGrows) {
  struct Case {
    int mode;
    double ra, rb;
    const char* timer;
    const char* diode;
    double vcc;
  };
  const Case cases[] = {
      {1, 1000, 1000, "LMC555,tdtr=5u", "ideal", 5},  {2, 1000, 10000, "NE555", "1N4001", 5},
      {2, 10000, 4700, "NE555", "1N5817", 5},         {2, 1000, 10000, "ideal", "1N4148", 15},
      {4, 10000, 2200, "ideal,tdtr=20u", "ideal", 5}, {3, 10000, 0, "LMC555", "ideal", 1.5},
  };
  const std::vector<StandardPart> caps = StandardCapacitors(Series::E6, 1e-10f, 1e-6f);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " " << k.timer << " " << k.diode);
    const BuildParts parts = Parts(k.timer, k.diode, k.vcc);
    double previous = INFINITY;
    for (const StandardPart& c : caps) {
      const AsBuiltFigures f = EvaluateAsBuilt({k.mode, k.ra, k.rb, c.value}, parts);
      if (!f.Works()) continue;
      EXPECT_LT(f.frequency, previous) << c.value;
      previous = f.frequency;
    }
    EXPECT_TRUE(std::isfinite(previous));
  }
}

// Where the library says the phases scale with C, ten times C is ten times
// every phase; where the diodes' stored charge counts, it is not.
TEST(AsBuilt, PhasesScaleWithTheCapacitorWhereTheLibrarySaysSo) {
  struct Case {
    int mode;
    double ra, rb, c;
    const char* timer;
    const char* diode;
    bool scales;
  };
  const Case cases[] = {
      {1, 4700, 10000, 1e-8, "NE555", "ideal", true},
      {2, 1000, 10000, 1e-6, "NE555", "1N4148", true},  // 120 pC against 1.7 μC
      {2, 1000, 10000, 1e-9, "NE555", "1N4148", false},
      {2, 1000, 10000, 1e-9, "NE555", "2.52n,1.752,0.568", true},
      {4, 10000, 2200, 1e-8, "LMC555", "ideal", false},  // its trigger delay
      {3, 10000, 0, 1e-8, "LMC555,tdtr=0", "ideal", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " " << k.timer << " " << k.diode);
    const BuildParts parts = Parts(k.timer, k.diode, 5);
    const AsBuiltCircuit small{k.mode, k.ra, k.rb, k.c};
    const AsBuiltCircuit large{k.mode, k.ra, k.rb, 10 * k.c};
    EXPECT_EQ(ScalesWithCapacitor(small, parts), k.scales);
    const AsBuiltFigures a = EvaluateAsBuilt(small, parts);
    const AsBuiltFigures b = EvaluateAsBuilt(large, parts);
    ASSERT_TRUE(a.Works() && b.Works());
    if (k.scales) {
      EXPECT_TRUE(ScalesWithCapacitor(large, parts));
      EXPECT_NEAR(b.high / a.high, 10, 1e-8);
      EXPECT_NEAR(b.period / a.period, 10, 1e-8);
    } else {
      EXPECT_GT(std::fabs(b.period / a.period - 10), 1e-4);
    }
  }
  // Without stored charge the same circuit runs the same way.
  const BuildParts slow = Parts("NE555", "1N4001", 5);
  EXPECT_FALSE(StorageMatters({2, 1000, 10000, 1e-9}, WithoutChargeStorage(slow)));
  EXPECT_TRUE(StorageMatters({2, 1000, 10000, 1e-9}, slow));
}

// The reach the ranking as built relies on: over random circuits across
// the listed diodes, the timers without switching delays, supplies from
// 1.5 V to 15 V, 10 Ω to 10 MΩ and 100 pF to 1 μF, each phase with stored
// charge lies within its reach of the same phase without; and where the
// model leaves the stored charge out, the reach is nothing.
TEST(AsBuilt, StoredChargeStaysWithinItsReach) {
  const char* diodes[] = {"1N4148", "1N4001", "1N5817"};
  const char* timers[] = {"NE555", "TLC555", "ICM7555"};
  const double supplies[] = {1.5, 3.3, 5, 15};
  std::mt19937 random(4148);
  auto logUniform = [&](double low, double high) {
    return std::exp(std::uniform_real_distribution<>(std::log(low), std::log(high))(random));
  };
  int weighed = 0;
  for (int round = 0; round < 400; ++round) {
    const BuildParts parts =
        Parts(timers[round / 3 % 3], diodes[round % 3], supplies[round / 9 % 4]);
    const AsBuiltCircuit circuit{2, logUniform(10, 1e7), logUniform(10, 1e7),
                                 logUniform(1e-10, 1e-6)};
    const AsBuiltFigures with = EvaluateAsBuilt(circuit, parts);
    const AsBuiltFigures without = EvaluateAsBuilt(circuit, WithoutChargeStorage(parts));
    if (!with.Works() || !without.Works()) continue;
    SCOPED_TRACE(testing::Message()
                 << parts.diode.name << " " << parts.timer.name << " " << parts.vcc << " V, Ra "
                 << circuit.ra << " Rb " << circuit.rb << " C " << circuit.c);
    const StoredChargeReach r = StoredChargeReachOf(circuit, parts, without.high, without.low);
    EXPECT_LE(std::fabs(with.high / without.high - 1), r.high);
    EXPECT_GE(with.low / without.low - 1, -r.lowShorter);
    EXPECT_LE(with.low / without.low - 1, r.lowLonger);
    if (!StorageMatters(circuit, parts)) {
      EXPECT_EQ(r.high + r.lowShorter + r.lowLonger, 0);
    } else {
      ++weighed;
    }
  }
  EXPECT_GT(weighed, 100);
  // Up to a stall: an NE555 at 3.3 V, whose trigger input feeds the timing
  // node, with Rb near the value where the low phase never ends. There the
  // end of the phase moves with every charge, and the first-order shift
  // misses by more than its margin.
  const BuildParts nearStall = Parts("NE555", "1N4148", 3.3);
  for (const double rb : {1.7e6, 1.76e6, 1.7665e6, 1.76665e6, 1.76666e6}) {
    const AsBuiltCircuit circuit{2, 863600, rb, 317e-12};
    const AsBuiltFigures with = EvaluateAsBuilt(circuit, nearStall);
    const AsBuiltFigures without = EvaluateAsBuilt(circuit, WithoutChargeStorage(nearStall));
    ASSERT_TRUE(with.Works() && without.Works()) << rb;
    const StoredChargeReach r = StoredChargeReachOf(circuit, nearStall, without.high, without.low);
    EXPECT_GE(with.low / without.low - 1, -r.lowShorter) << rb;
    EXPECT_LE(with.low / without.low - 1, r.lowLonger) << rb;
  }
}

// A Schottky diode at 13 MHz: its charge from one cycle to the next
// changes so little that two cycles agree to 1e-5 while the charges are
// still a hundred cycles from where they end, 1.4 % off in each phase. The
// figures are those of a run settled to 1e-9 of the period.
TEST(AsBuilt, SlowlySettlingChargeEndsWhereTheCyclesEnd) {
  const AsBuiltFigures f = EvaluateAsBuilt({2, 270, 390, 390e-12}, Parts("NE555", "1N5817", 3.3));
  ASSERT_TRUE(f.Works()) << StatusText(f.status, 2);
  EXPECT_NEAR(f.high / 73.01526e-9, 1, 1e-5);
  EXPECT_NEAR(f.low / 2.782353e-9, 1, 1e-5);
}

// Answers that are no timer: a period beyond a day, and a latch whose
// threshold, seen a second late, resets it the instant the trigger lets go
// (it chatters at the trigger level: no period to give).
TEST(AsBuilt, ImpracticalAndUnsettledAreNoSuccess) {
  const AsBuiltFigures slow = EvaluateAsBuilt({3, 10e6, 0, 10e-3}, Parts("ideal", "ideal", 5));
  EXPECT_EQ(slow.status, AsBuiltStatus::Impractical);
  EXPECT_FALSE(slow.Works());
  EXPECT_GT(slow.period, kLongestPeriod);
  const AsBuiltFigures chatter =
      EvaluateAsBuilt({1, 1000, 10000, 1e-7}, Parts("NE555,tdth=1", "ideal", 5));
  EXPECT_FALSE(chatter.Works()) << StatusText(chatter.status, 1);
}

TEST(AsBuiltParts, SupplyRangesAndDischargeBySupply) {
  struct Case {
    const char* timer;
    double vcc;
    bool inside;
  };
  const Case cases[] = {{"NE555", 3.3, false},  {"NE555", 4.5, true},  {"NE555", 16, true},
                        {"NE555", 16.5, false}, {"LMC555", 1.5, true}, {"LMC555", 1.2, false},
                        {"ideal", 1.0, true},   {"ICM7555", 18, true}, {"TLC555", 1.8, false}};
  for (const Case& k : cases) {
    const std::optional<SupplyWarning> w = CheckSupply(Parts(k.timer, "ideal", k.vcc));
    EXPECT_EQ(!w, k.inside) << k.timer << " " << k.vcc;
    if (w) {
      EXPECT_EQ(w->timer, k.timer);
      EXPECT_NE(SupplyWarningText(*w).find(k.timer), std::string::npos);
    }
  }
  // The datasheets' points, and the line between them.
  const TimerPart tlc = *FindTimerPart("TLC555");
  EXPECT_NEAR(tlc.DischargeAt(15).resistance, 7.7, 1e-9);
  EXPECT_NEAR(tlc.DischargeAt(5).resistance, 14, 1e-9);
  EXPECT_NEAR(tlc.DischargeAt(10).resistance, (14 + 7.7) / 2, 1e-9);
  EXPECT_NEAR(tlc.DischargeAt(18).resistance, 7.7, 1e-9);
  EXPECT_NEAR(FindTimerPart("LMC555")->DischargeAt(1.5).resistance, 75, 1e-9);
  // A figure of the user's own holds at every supply.
  std::string error;
  EXPECT_NEAR(ParseTimerText("TLC555,rdis=20", error)->DischargeAt(15).resistance, 20, 1e-12);
  // The answer still comes outside the range.
  EXPECT_TRUE(EvaluateAsBuilt({1, 1000, 1000, 1e-7}, Parts("NE555", "ideal", 3.3)).Works());
}

// Every figure has its range, shared by the command line and the window:
// a refusal names the figure and the range.
TEST(AsBuiltParts, OutOfRangeFiguresAreRefusedByName) {
  struct Case {
    const char* text;
    bool diode;
    const char* named;  // what the message must contain
  };
  const Case cases[] = {
      {"NE555,tdth=1e300", false, "tdth"},
      {"NE555,tdtr=2", false, "between 0 s and 1 s"},
      {"NE555,ith=-1n", false, "ith"},
      {"NE555,itr=-1n", false, "itr"},
      {"NE555,ileak=-1n", false, "ileak"},
      {"NE555,rdis=2k", false, "rdis"},
      {"NE555,vsat=5", false, "vsat"},
      {"NE555,vth=0.99", false, "vth"},
      {"1e-300,0.1,0", true, "IS"},
      {"1n,0.1,0", true, "N"},
      {"1n,1,-1", true, "RS"},
      {"1n,1,1,4p", true, "VJ"},
      {"1n,1,1,4p,1,1.5", true, "M"},
      {"1n,1,1,0,0,0,1", true, "TT"},
      {"1n,1,1,1,1,0.5,1n,7", true, "seven"},
      {"1n,1,1,20n,1,0.5,1n", true, "CJO"},
  };
  for (const Case& k : cases) {
    std::string error;
    const bool parsed = k.diode ? ParseDiodeText(k.text, error).has_value()
                                : ParseTimerText(k.text, error).has_value();
    EXPECT_FALSE(parsed) << k.text;
    EXPECT_NE(error.find(k.named), std::string::npos) << k.text << ": " << error;
  }
  // The full card, and its shorter forms.
  std::string error;
  const std::optional<DiodePart> card = ParseDiodeText("2.52n,1.752,0.568,4p,0.7,0.4,20n", error);
  ASSERT_TRUE(card) << error;
  EXPECT_DOUBLE_EQ(card->cjo, 4e-12);
  EXPECT_DOUBLE_EQ(card->vj, 0.7);
  EXPECT_DOUBLE_EQ(card->m, 0.4);
  EXPECT_DOUBLE_EQ(card->tt, 20e-9);
  const std::optional<DiodePart> fast = ParseDiodeText("2.52n,1.752,0.568,0,0,0,20n", error);
  ASSERT_TRUE(fast) << error;
  EXPECT_TRUE(fast->StoresCharge());
  EXPECT_FALSE(ParseDiodeText("2.52n,1.752,0.568", error)->StoresCharge());
  // The table's cards carry their charge terms.
  EXPECT_DOUBLE_EQ(ParseDiodeText("1N4001", error)->tt, 4.32e-6);
  EXPECT_DOUBLE_EQ(ParseDiodeText("1N5817", error)->cjo, 203e-12);
}

}  // namespace

namespace {

// The designer ranks by the figures as built through its figure model: its
// row search must find what weighing every combination finds. As built, a
// power-of-ten copy is a design of its own. The search leans on every phase
// time being C times a function of the resistors, which holds without
// delays and without the diodes' stored charge: the cases use the DC cards.
TEST(AsBuilt, DesignSearchFindsTheBestCombinationAsBuilt) {
  const std::vector<StandardPart> r = StandardResistors(Series::E12, 1e3f, 1e5f);
  const std::vector<StandardPart> c = StandardCapacitors(Series::E6, 1e-9f, 1e-6f);
  struct Case {
    DesignTarget target;
    const char* timer;
    const char* diode;
    double vcc;
  };
  const Case cases[] = {
      {{1, 2000, 60.0}, "NE555", "ideal", 5},
      {{2, 1000, 25.0}, "ideal", "2.52n,1.752,0.568", 5},
      {{2, 5000, 40.0}, "LMC555,tdtr=0", "76.9p,1.45,42m", 3.3},
      {{3, 0.002, std::nullopt}, "TLC555", "ideal", 9},
      {{4, 700, 70.0}, "ICM7555", "ideal", 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << k.target.mode << " " << k.timer << " " << k.diode);
    DesignSpace space = MakeDesignSpace(r, k.target.mode == 3 ? std::vector<StandardPart>{} : r, c,
                                        Series::E12, Series::E6);
    space.resistorsPerDecade = 0;
    space.capacitorsPerDecade = 0;
    const BuildParts parts = Parts(k.timer, k.diode, k.vcc);
    const int mode = k.target.mode;
    const FigureModel model = [&](float ra, float rb, float cap) -> std::optional<Figures> {
      const AsBuiltFigures f = EvaluateAsBuilt({mode, ra, rb, cap}, parts);
      if (!f.Works()) return std::nullopt;
      return Figures{static_cast<float>(mode == 3 ? f.period : f.frequency), f.duty};
    };
    const std::vector<Candidate> fast = DesignSearch(k.target, space, 5, model);
    const std::vector<Candidate> every = ExhaustiveSearch(k.target, space, 5, model);
    ASSERT_EQ(fast.size(), every.size());
    for (size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(fast[i].ra, every[i].ra) << i;
      EXPECT_EQ(fast[i].rb, every[i].rb) << i;
      EXPECT_EQ(fast[i].c, every[i].c) << i;
      EXPECT_EQ(fast[i].worst, every[i].worst) << i;
    }
  }
}

}  // namespace
