#include <benchmark/benchmark.h>

#include <string>

#include "calc/presentation.h"
#include "calc/timing.h"
#include "entry/fields.h"

namespace {

// What pressing "Hz" costs without the window: the field texts through the
// readers, the mode-1 formula, rounding and the number text.
void BM_TextToFrequencyText(benchmark::State& state) {
  std::string ra = "1", rb = "10", c = "0.1";
  int kilo = 1, micro = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ra.data());
    benchmark::DoNotOptimize(rb.data());
    benchmark::DoNotOptimize(c.data());
    benchmark::DoNotOptimize(kilo);
    benchmark::DoNotOptimize(micro);
    const Result<float> f = SolveFrequency(1, ReadRa(ra, kilo), ReadRb(rb, kilo), ReadC(c, micro));
    Result<Presentation> shown = Present(ResultKind::Frequency, f.value);
    benchmark::DoNotOptimize(shown);
  }
  const Result<float> f = SolveFrequency(1, ReadRa(ra, kilo), ReadRb(rb, kilo), ReadC(c, micro));
  const Result<Presentation> shown = Present(ResultKind::Frequency, f.value);
  state.SetLabel(shown.value.text + (shown.value.index == 0 ? " Hz" : " ?"));
}
BENCHMARK(BM_TextToFrequencyText);

}  // namespace

BENCHMARK_MAIN();
