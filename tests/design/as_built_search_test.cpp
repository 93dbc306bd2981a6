#include "design/as_built_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "design/e_series.h"

namespace {

// No budget: the stored-charge search proves its list, however long it takes.
constexpr int kProve = std::numeric_limits<int>::max();

BuildParts Parts(const char* timer, const char* diode, double vcc) {
  BuildParts p;
  p.vcc = vcc;
  p.timer = *FindTimerPart(timer);
  std::string error;
  p.diode = *ParseDiodeText(diode, error);
  return p;
}

// As built, each combination is a design of its own.
DesignSpace SpaceOf(int mode, Series resistors, float rLow, float rHigh, Series capacitors,
                    float cLow, float cHigh) {
  const std::vector<StandardPart> r = StandardResistors(resistors, rLow, rHigh);
  const std::vector<StandardPart> c = StandardCapacitors(capacitors, cLow, cHigh);
  DesignSpace space =
      MakeDesignSpace(r, mode == 3 ? std::vector<StandardPart>{} : r, c, resistors, capacitors);
  space.resistorsPerDecade = 0;
  space.capacitorsPerDecade = 0;
  return space;
}

// Row for row and bit for bit: the parts, the figures and the rank.
void ExpectSameRows(const std::vector<Candidate>& fast, const std::vector<Candidate>& every) {
  ASSERT_EQ(fast.size(), every.size());
  for (size_t i = 0; i < fast.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(fast[i].ra, every[i].ra);
    EXPECT_EQ(fast[i].rb, every[i].rb);
    EXPECT_EQ(fast[i].c, every[i].c);
    EXPECT_EQ(fast[i].timing, every[i].timing);
    EXPECT_EQ(fast[i].duty, every[i].duty);
    EXPECT_EQ(fast[i].rank, every[i].rank);
    EXPECT_EQ(fast[i].warned, every[i].warned);
  }
}

// Random targets (a fixed seed) in all four circuits with the real timers
// (LMC555's trigger delay takes the path without the per-farad shortcut),
// the real steering diodes in mode 2, several supplies, with and without a
// duty ratio, against weighing every combination as built. The resistors
// reach below 1 kΩ and above, so warned designs compete with clean ones.
TEST(AsBuiltSearch, EqualsWeighingEveryCombination) {
  const char* timers[] = {"NE555", "TLC555", "LMC555", "ICM7555"};
  const char* diodes[] = {"1N4148", "1N4001", "1N5817"};
  const double supplies[] = {5, 9, 15, 3.3};
  std::mt19937 random(7555);
  for (int round = 0; round < 24; ++round) {
    const int mode = 1 + round % 4;
    const int pick = round / 4;
    const BuildParts parts = Parts(timers[pick % 4], mode == 2 ? diodes[pick % 3] : "ideal",
                                   supplies[(round + pick) % 4]);
    const double frequency = std::pow(10.0, std::uniform_real_distribution<>(1, 5)(random));
    DesignTarget target{mode, mode == 3 ? 1 / frequency : frequency, std::nullopt};
    const double duty = std::uniform_real_distribution<>(mode == 1 ? 52 : 5, 95)(random);
    if (mode != 3 && pick % 2 == 0) target.duty = duty;
    const int top = 1 + round % 7 * 3;
    SCOPED_TRACE(testing::Message()
                 << "mode " << mode << " " << parts.timer.name << " " << parts.diode.name << " "
                 << parts.vcc << " V, " << target.timing << " duty " << target.duty.value_or(0)
                 << " top " << top);
    const DesignSpace space = SpaceOf(mode, Series::E6, 100, 1e6f, Series::E3, 1e-9f, 1e-4f);
    const std::vector<Candidate> fast =
        AsBuiltDesignSearch(target, space, top, parts, nullptr, kProve);
    ASSERT_FALSE(fast.empty());
    ExpectSameRows(fast, ExhaustiveSearch(target, space, top, AsBuiltFigureModel(mode, parts)));
  }
}

// Mode 2 over real diodes judges most resistor sets by bounds on their
// period per farad (from anchor rows and each row's ends) before weighing
// them; here over resistors from 680 Ω to 330 kΩ, so that the bounds, the
// warned resistors below 1 kΩ and the rows between the anchors all take
// part, at supplies where the input currents stop some circuits.
TEST(AsBuiltSearch, EqualsWeighingEveryCombinationOverRealDiodes) {
  struct Case {
    const char* timer;
    const char* diode;
    double vcc;
    DesignTarget target;
    int top;
  } cases[] = {
      {"NE555", "1N4148", 5, {2, 1084, std::nullopt}, 20},
      {"TLC555", "1N5817", 9, {2, 37000, std::nullopt}, 12},
      {"ICM7555", "1N4001", 15, {2, 20, std::nullopt}, 5},
      {"NE555", "1N4148", 3.3, {2, 5000, 30.0}, 8},
      // Diodes without stored charge: the search without transients.
      {"NE555", "1N914", 5, {2, 1084, std::nullopt}, 20},
      {"TLC555", "2.52n,1.752,0.568", 3.3, {2, 37000, std::nullopt}, 12},
      {"ICM7555", "1N914", 9, {2, 500, 40.0}, 8},
  };
  const DesignSpace space = SpaceOf(2, Series::E12, 680, 3.3e5f, Series::E3, 1e-9f, 1e-5f);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.timer << " " << k.diode << " " << k.vcc << " V, "
                                    << k.target.timing << " Hz");
    const BuildParts parts = Parts(k.timer, k.diode, k.vcc);
    const std::vector<Candidate> fast =
        AsBuiltDesignSearch(k.target, space, k.top, parts, nullptr, kProve);
    ASSERT_EQ(static_cast<int>(fast.size()), k.top);
    ExpectSameRows(fast, ExhaustiveSearch(k.target, space, k.top, AsBuiltFigureModel(2, parts)));
  }
}

// A list longer than the space holds: every working combination, ranked,
// with the list's last rank never set.
TEST(AsBuiltSearch, ListsTheWholeSpaceWhereItHoldsFewerThanAsked) {
  const DesignSpace space = SpaceOf(2, Series::E3, 4800, 39000, Series::E3, 1.9e-9f, 8.4e-9f);
  const BuildParts parts = Parts("NE555", "1N4001", 9);
  const DesignTarget target{2, 62910, 45.8};
  const std::vector<Candidate> every =
      ExhaustiveSearch(target, space, 17, AsBuiltFigureModel(2, parts));
  ASSERT_LT(every.size(), 17u);
  ExpectSameRows(AsBuiltDesignSearch(target, space, 17, parts, nullptr, kProve), every);
  ForgetAsBuiltSearches();
  ExpectSameRows(AsBuiltDesignSearch(target, space, 17, parts), every);
}

// With small capacitors the diodes' stored charge rivals the capacitor's
// swing (1N4001 at 100 pF more than doubles the period): the search bounds
// those combinations by their neighbours' figures and still lists what
// weighing every combination with the stored charge lists.
TEST(AsBuiltSearch, EqualsWeighingEveryCombinationWhereStoredChargeRivalsC) {
  struct Case {
    const char* timer;
    const char* diode;
    DesignTarget target;
  } cases[] = {
      {"NE555", "1N4148", {2, 20000, 60.0}},
      {"TLC555", "1N4001", {2, 3000, std::nullopt}},
      {"LMC555", "1N5817", {2, 50000, 30.0}},
  };
  const DesignSpace space = SpaceOf(2, Series::E3, 1000, 1e6f, Series::E3, 1e-10f, 1e-8f);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.timer << " " << k.diode << " " << k.target.timing);
    const BuildParts parts = Parts(k.timer, k.diode, 5);
    AsBuiltSearchReport report;
    const std::vector<Candidate> fast =
        AsBuiltDesignSearch(k.target, space, 6, parts, &report, kProve);
    ExpectSameRows(fast, ExhaustiveSearch(k.target, space, 6, AsBuiltFigureModel(2, parts)));
    EXPECT_TRUE(report.proven);
    // Every row listed was weighed, and the report keeps what the model gave
    // it, so that no front end runs its transient a second time.
    for (const Candidate& x : fast) {
      const auto kept = report.weighed.find({space.ra[x.ra], space.rb[x.rb], space.c[x.c]});
      ASSERT_NE(kept, report.weighed.end());
      const AsBuiltFigures again =
          EvaluateAsBuilt({2, space.ra[x.ra], space.rb[x.rb], space.c[x.c]}, parts);
      EXPECT_EQ(kept->second.status, again.status);
      EXPECT_EQ(kept->second.high, again.high);
      EXPECT_EQ(kept->second.low, again.low);
    }
  }
}

// What one search keeps for the next (the bounds, the transients run) saves
// time only: on a budget that ends the weighing early, a target asked again
// after others over the same space gets the same rows and the same report as
// when it was asked first.
TEST(AsBuiltSearch, AnswerDoesNotDependOnEarlierSearches) {
  // From 100 Ω: the pairs below 1 kΩ carry the warning's margin.
  const DesignSpace space = SpaceOf(2, Series::E6, 100, 1e6f, Series::E6, 1e-10f, 1e-7f);
  const BuildParts parts = Parts("NE555", "1N4148", 5);
  const DesignTarget asked{2, 20000, std::nullopt};
  constexpr int kBudget = 6;
  // Another supply first, so that the space is bounded afresh below.
  AsBuiltDesignSearch(asked, space, 8, Parts("NE555", "1N4148", 6), nullptr, kBudget);
  AsBuiltSearchReport first;
  const std::vector<Candidate> before =
      AsBuiltDesignSearch(asked, space, 8, parts, &first, kBudget);
  EXPECT_FALSE(first.proven);
  // A long list (its last rows miss by far more than the margin, so every
  // pair is bounded) and another target.
  AsBuiltDesignSearch({2, 21000, 50.0}, space, 200, parts, nullptr, 40);
  AsBuiltDesignSearch({2, 19000, 60.0}, space, 8, parts, nullptr, 40);
  AsBuiltSearchReport again;
  ExpectSameRows(AsBuiltDesignSearch(asked, space, 8, parts, &again, kBudget), before);
  EXPECT_EQ(again.proven, first.proven);
  EXPECT_EQ(again.fullEvaluations, first.fullEvaluations);
}

// The power-of-ten copies of a design differ as built, so the search weighs
// each copy on its own, whatever the space says: at 1 kHz and 60 % in mode 2
// with an NE555 and 1N4148 diodes at 5 V, 47 k / 30 k / 15 n misses by
// 0.31 % (the diodes' stored charge included) while its copy 4.7 k / 3 k / 150 n, the one nearest
// the middle of the usual range, misses by 6 %.
TEST(AsBuiltSearch, WeighsEachPowerOfTenCopyOnItsOwn) {
  const std::vector<StandardPart> r = StandardResistors(Series::E24, 10, 1e7f);
  const std::vector<StandardPart> c = StandardCapacitors(Series::E6, 1e-10f, 1e-3f);
  const DesignSpace space = MakeDesignSpace(r, r, c, Series::E24, Series::E6);
  const std::vector<Candidate> best =
      AsBuiltDesignSearch({2, 1000, 60.0}, space, 3, Parts("NE555", "1N4148", 5));
  ASSERT_EQ(best.size(), 3u);
  EXPECT_EQ(r[best[0].ra].text + " " + r[best[0].rb].text + " " + c[best[0].c].text, "47 30 15");
  EXPECT_NEAR(best[0].worst, 0.003073, 0.00001);
}

// The shared adapter: the figures as built, the period in mode 3, nothing
// for a circuit that does not run.
TEST(AsBuiltSearch, FigureModelGivesTheFiguresAsBuilt) {
  const BuildParts parts = Parts("NE555", "1N4148", 5);
  const AsBuiltFigures f = EvaluateAsBuilt({2, 47000, 30000, double{15e-9f}}, parts);
  const std::optional<Figures> x = AsBuiltFigureModel(2, parts)(47000, 30000, 15e-9f);
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(x->timing, static_cast<float>(f.frequency));
  EXPECT_EQ(x->duty, f.duty);
  const std::optional<Figures> pulse = AsBuiltFigureModel(3, parts)(10000, 0, 1e-6f);
  ASSERT_TRUE(pulse.has_value());
  EXPECT_EQ(pulse->timing,
            static_cast<float>(EvaluateAsBuilt({3, 10000, 0, double{1e-6f}}, parts).period));
  EXPECT_EQ(pulse->duty, 0);
  // Mode 4 stops when 2·Rb reaches Ra.
  EXPECT_FALSE(AsBuiltFigureModel(4, parts)(10000, 6000, 1e-7f).has_value());
}

// What the search relies on with a duty target, over the whole default
// range: at a fixed Ra the duty ratio per farad never rises with Rb (a
// circuit whose low phase never ends counting as 0 %, whose high phase
// never ends as 100 %).
TEST(AsBuiltSearch, DutyRatioFallsAsRbGrows) {
  const std::vector<StandardPart> r = StandardResistors(Series::E12, 10, 1e7f);
  const char* timers[] = {"NE555", "TLC555", "ICM7555"};
  for (int mode : {1, 2, 4}) {
    for (const char* timer : timers) {
      for (double vcc : {3.3, 15.0}) {
        const BuildParts parts = Parts(timer, mode == 2 ? "1N4148" : "ideal", vcc);
        SCOPED_TRACE(testing::Message() << "mode " << mode << " " << timer << " " << vcc);
        for (size_t a = 0; a < r.size(); a += 5) {
          double previous = 100;
          for (const StandardPart& rb : r) {
            const AsBuiltFigures f = EvaluateAsBuilt({mode, r[a].value, rb.value, 1.0}, parts);
            double duty = f.duty;
            if (f.status == AsBuiltStatus::DischargeStalls) duty = 0;
            if (f.status == AsBuiltStatus::ChargeStalls) duty = 100;
            EXPECT_LE(duty, previous) << "Ra " << r[a].value << " Rb " << rb.value;
            previous = duty;
          }
        }
      }
    }
  }
}

}  // namespace
