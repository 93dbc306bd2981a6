#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "design/as_built_search.h"
#include "design/designer.h"
#include "design/e_series.h"

namespace {

// The designer's default ranges: resistors from 10 Ω to 10 MΩ, capacitors
// from 100 pF to 1000 μF.
DesignTarget TargetOf(int mode) {
  switch (mode) {
    case 1:
      return {1, 1000, 60.0};
    case 2:
      return {2, 1000, 25.0};
    case 3:
      return {3, 0.01, std::nullopt};  // a 10 ms pulse
    default:
      return {4, 440, 60.0};
  }
}

DesignSpace Build(Series resistors, Series capacitors, bool withRb) {
  const std::vector<StandardPart> r = StandardResistors(resistors, 10, 1e7f);
  const std::vector<StandardPart> c = StandardCapacitors(capacitors, 1e-10f, 1e-3f);
  return MakeDesignSpace(r, withRb ? r : std::vector<StandardPart>{}, c, resistors, capacitors);
}

// range(1): the capacitor series, 12 or 24 (resistors E96).
const DesignSpace& SpaceOf(int mode, int capacitors) {
  static const DesignSpace e12 = Build(Series::E96, Series::E12, true);
  static const DesignSpace e12Mono = Build(Series::E96, Series::E12, false);
  static const DesignSpace e24 = Build(Series::E96, Series::E24, true);
  static const DesignSpace e24Mono = Build(Series::E96, Series::E24, false);
  if (capacitors == 24) return mode == 3 ? e24Mono : e24;
  return mode == 3 ? e12Mono : e12;
}

bool SameDesigns(const std::vector<Candidate>& a, const std::vector<Candidate>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ra != b[i].ra || a[i].rb != b[i].rb || a[i].c != b[i].c) return false;
  return true;
}

// E96 resistors with E12 or E24 capacitors, the five best designs.
void BM_DesignSearch(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const DesignTarget target = TargetOf(mode);
  const DesignSpace& space = SpaceOf(mode, static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(DesignSearch(target, space, 5));
}
BENCHMARK(BM_DesignSearch)
    ->ArgNames({"mode", "caps"})
    ->ArgsProduct({{1, 2, 3, 4}, {12, 24}})
    ->Unit(benchmark::kMillisecond);

// The same search through a FigureModel (here the window's figures again):
// what a circuit model plugged in costs over the ideal path.
void BM_DesignSearchWithModel(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const DesignTarget target = TargetOf(mode);
  const DesignSpace& space = SpaceOf(mode, 12);
  const FigureModel model = [&](float ra, float rb, float c) -> std::optional<Figures> {
    const Candidate x = Evaluate(target, ra, rb, c);
    if (!std::isfinite(x.worst)) return std::nullopt;
    return Figures{x.timing, x.duty};
  };
  for (auto _ : state) benchmark::DoNotOptimize(DesignSearch(target, space, 5, model));
}
BENCHMARK(BM_DesignSearchWithModel)
    ->ArgName("mode")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond);

// Weighs every combination; "agrees" reports whether its five best designs
// equal the fast search's.
void BM_ExhaustiveSearch(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const DesignTarget target = TargetOf(mode);
  const DesignSpace& space = SpaceOf(mode, 12);
  std::vector<Candidate> designs;
  for (auto _ : state) {
    designs = ExhaustiveSearch(target, space, 5);
    benchmark::DoNotOptimize(designs);
  }
  state.counters["agrees"] = SameDesigns(designs, DesignSearch(target, space, 5));
}
BENCHMARK(BM_ExhaustiveSearch)
    ->ArgName("mode")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Random targets (fixed seed) over the astable modes with E24 resistors and
// E6 capacitors over the default ranges: how many of the fast search's
// top-5 lists equal the exhaustive search's.
void BM_Agreement(benchmark::State& state) {
  static const DesignSpace space = Build(Series::E24, Series::E6, true);
  const int rounds = static_cast<int>(state.range(0));
  int agree = 0;
  for (auto _ : state) {
    std::mt19937 random(1955);
    agree = 0;
    for (int round = 0; round < rounds; ++round) {
      const int mode = round % 3 == 0 ? 1 : round % 3 == 1 ? 2 : 4;
      const double f = std::pow(10.0, std::uniform_real_distribution<>(-1, 6)(random));
      std::optional<double> duty;
      if (round % 5 != 4) duty = std::uniform_real_distribution<>(mode == 1 ? 50.5 : 1, 99)(random);
      const DesignTarget target{mode, f, duty};
      agree += SameDesigns(DesignSearch(target, space, 5), ExhaustiveSearch(target, space, 5));
    }
  }
  state.counters["targets"] = rounds;
  state.counters["agree"] = agree;
}
BENCHMARK(BM_Agreement)->Arg(150)->Unit(benchmark::kSecond)->Iterations(1);

// Ranking as built: mode 2 with an NE555 and 1N4148 steering diodes at 5 V,
// resistors from 10 Ω to 10 MΩ and capacitors from 100 pF to 1000 μF, the 20
// best designs. range(0): the target (1 kHz at 60 %, 440 Hz at 25 %, 1084 Hz
// and 37 kHz with any duty ratio; at 37 kHz resistors below 1 kΩ compete);
// range(1): 24 for E24 × E6, 96 for E96 × E24.
DesignTarget AsBuiltTarget(int which) {
  switch (which) {
    case 0:
      return {2, 1000, 60.0};
    case 1:
      return {2, 440, 25.0};
    case 2:
      return {2, 1084, std::nullopt};
    default:
      return {2, 37000, std::nullopt};
  }
}

BuildParts AsBuiltParts() {
  BuildParts parts;
  parts.vcc = 5;
  parts.timer = *FindTimerPart("NE555");
  std::string error;
  parts.diode = *ParseDiodeText("1N4148", error);
  return parts;
}

const DesignSpace& AsBuiltSpace(int resistors) {
  static const DesignSpace e24 = Build(Series::E24, Series::E6, true);
  static const DesignSpace e96 = Build(Series::E96, Series::E24, true);
  return resistors == 96 ? e96 : e24;
}

bool SameRows(const std::vector<Candidate>& a, const std::vector<Candidate>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ra != b[i].ra || a[i].rb != b[i].rb || a[i].c != b[i].c ||
        a[i].timing != b[i].timing || a[i].duty != b[i].duty || a[i].rank != b[i].rank)
      return false;
  return true;
}

// The same parts with the diodes' stored charge left out (CJO = TT = 0):
// every phase then scales with C, and the search needs no transient.
BuildParts PlainParts() { return WithoutChargeStorage(AsBuiltParts()); }

// The first target over a space: nothing kept from an earlier search.
// range(2): 1 with the diodes' stored charge, 0 without.
void BM_AsBuiltSearch(benchmark::State& state) {
  const DesignTarget target = AsBuiltTarget(static_cast<int>(state.range(0)));
  const DesignSpace& space = AsBuiltSpace(static_cast<int>(state.range(1)));
  const BuildParts parts = state.range(2) ? AsBuiltParts() : PlainParts();
  for (auto _ : state) {
    state.PauseTiming();
    ForgetAsBuiltSearches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(AsBuiltDesignSearch(target, space, 20, parts));
  }
}
BENCHMARK(BM_AsBuiltSearch)
    ->ArgNames({"target", "series", "stored_charge"})
    ->ArgsProduct({{0, 1, 2, 3}, {24, 96}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// A target typed after another over the same space, as in the designer:
// the pairs' bounds are kept, but none of the transients the target needs
// has been run yet.
void BM_AsBuiltNextTarget(benchmark::State& state) {
  const DesignTarget target = AsBuiltTarget(static_cast<int>(state.range(0)));
  const DesignSpace& space = AsBuiltSpace(24);
  const BuildParts parts = AsBuiltParts();
  AsBuiltDesignSearch(AsBuiltTarget(static_cast<int>(state.range(0) + 1) % 4), space, 20, parts);
  for (auto _ : state) {
    state.PauseTiming();
    ForgetAsBuiltSearches(false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(AsBuiltDesignSearch(target, space, 20, parts));
  }
}
BENCHMARK(BM_AsBuiltNextTarget)->ArgName("target")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Weighing every combination as built over E24 × E6, beside the search;
// "agrees" reports whether the two lists are equal row for row and bit for
// bit (each power-of-ten copy a design of its own).
// range(1): 1 with the diodes' stored charge (about 150 s a target), 0
// without (about 5 s).
void BM_AsBuiltExhaustive(benchmark::State& state) {
  const DesignTarget target = AsBuiltTarget(static_cast<int>(state.range(0)));
  DesignSpace space = AsBuiltSpace(24);
  space.resistorsPerDecade = 0;
  space.capacitorsPerDecade = 0;
  const BuildParts parts = state.range(1) ? AsBuiltParts() : PlainParts();
  std::vector<Candidate> rows;
  for (auto _ : state) {
    rows = ExhaustiveSearch(target, space, 20, AsBuiltFigureModel(2, parts));
    benchmark::DoNotOptimize(rows);
  }
  state.counters["agrees"] = SameRows(rows, AsBuiltDesignSearch(target, space, 20, parts));
}
BENCHMARK(BM_AsBuiltExhaustive)
    ->ArgNames({"target", "stored_charge"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
