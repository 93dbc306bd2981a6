#include <benchmark/benchmark.h>

#include "calc/presentation.h"

namespace {

void BM_RoundDigits(benchmark::State& state, int n, double x) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(RoundDigits(n, x));
  }
}
BENCHMARK_CAPTURE(BM_RoundDigits, frequency_686, 4, 686.99761962890625);
BENCHMARK_CAPTURE(BM_RoundDigits, kohm_4_712, 3, 4.712);
BENCHMARK_CAPTURE(BM_RoundDigits, period_1e_7, 4, 1e-7);
// The longest normalisation: about 300 divisions by ten.
BENCHMARK_CAPTURE(BM_RoundDigits, huge_1e300, 3, 1e300);

void BM_NumberText(benchmark::State& state, double x) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(NumberText(x));
  }
}
BENCHMARK_CAPTURE(BM_NumberText, short_4_71, 4.71);
BENCHMARK_CAPTURE(BM_NumberText, integer_1000, 1000.0);
BENCHMARK_CAPTURE(BM_NumberText, exponent_1_23E_5, 1.23e-5);
BENCHMARK_CAPTURE(BM_NumberText, fifteen_digits_one_third, 1.0 / 3);
// An exact half-way sixteenth digit needs the full decimal expansion.
BENCHMARK_CAPTURE(BM_NumberText, exact_tie_1000000000000005, 1000000000000005.0);
BENCHMARK_CAPTURE(BM_NumberText, longest_expansion_denormal, 4.9406564584124654e-324);

void BM_Present(benchmark::State& state, ResultKind kind, double value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(Present(kind, value));
  }
}
BENCHMARK_CAPTURE(BM_Present, resistance_4712, ResultKind::Resistance, 4712.0);
BENCHMARK_CAPTURE(BM_Present, capacitance_68699_8, ResultKind::Capacitance,
                  static_cast<double>(68699.8f));
BENCHMARK_CAPTURE(BM_Present, frequency_686_9976, ResultKind::Frequency,
                  static_cast<double>(686.9976f));
BENCHMARK_CAPTURE(BM_Present, period_1e_7, ResultKind::Period, static_cast<double>(1e-7f));
BENCHMARK_CAPTURE(BM_Present, duty_52_38, ResultKind::Plain, 52.38095238095238);

}  // namespace
