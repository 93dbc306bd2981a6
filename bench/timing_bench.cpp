#include <benchmark/benchmark.h>

#include "calc/timing.h"

namespace {

// The sample circuit: 1 kΩ, 10 kΩ, 0.1 μF (mode 4 swaps the resistors, since
// it oscillates only while 2·Rb stays below Ra).
struct Parts {
  float ra, rb, c, f;
};
Parts SampleParts(int mode) {
  if (mode == 4) return {10000, 1000, 1e-7f, 1000};
  return {1000, 10000, 1e-7f, 1000};
}

void BM_SolveFrequency(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Parts p = SampleParts(mode);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(SolveFrequency(mode, p.ra, p.rb, p.c));
  }
}
BENCHMARK(BM_SolveFrequency)->ArgName("mode")->DenseRange(1, 4);

void BM_SolveCapacitance(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Parts p = SampleParts(mode);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(SolveCapacitance(mode, p.ra, p.rb, p.f));
  }
}
BENCHMARK(BM_SolveCapacitance)->ArgName("mode")->DenseRange(1, 4);

void BM_SolveRa(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Parts p = SampleParts(mode);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(SolveRa(mode, p.rb, p.c, p.f));
  }
}
BENCHMARK(BM_SolveRa)->ArgName("mode")->DenseRange(1, 3);

void BM_SolveRb(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Parts p = SampleParts(mode);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(SolveRb(mode, p.ra, p.c, p.f));
  }
}
BENCHMARK(BM_SolveRb)->ArgName("mode")->DenseRange(1, 2);

void BM_DutyPercent(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Parts p = SampleParts(mode);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(DutyPercent(mode, p.ra, p.rb));
  }
}
BENCHMARK(BM_DutyPercent)->ArgName("mode")->Arg(1)->Arg(2)->Arg(4);

void BM_ResistorRatio(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  float d = mode == 1 ? 0.75f : 0.25f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(ResistorRatio(mode, d));
  }
}
BENCHMARK(BM_ResistorRatio)->ArgName("mode")->DenseRange(1, 2);

// Modes 1 and 2 are closed formulas; mode 4 runs the bisection (23, 24 and 25
// passes for these duty ratios at 0.1 μF and 1 kHz).
void BM_FixedDutyResistors(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  float c = 1e-7f, f = 1000, d = static_cast<float>(state.range(1)) / 100;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(FixedDutyResistors(mode, c, f, d));
  }
}
BENCHMARK(BM_FixedDutyResistors)
    ->ArgNames({"mode", "duty%"})
    ->Args({1, 60})
    ->Args({2, 25})
    ->Args({4, 25})
    ->Args({4, 50})
    ->Args({4, 99});

}  // namespace
