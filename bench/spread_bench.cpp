#include <benchmark/benchmark.h>

#include <string>

#include "design/spread.h"

namespace {

// The batch spread of one design: the designer window recomputes it as the
// selection moves, so 10,000 boards of mode 2 with real diodes have to take
// well under 50 ms.
struct Case {
  const char* name;
  int mode;
  double ra, rb, c;
  const char* timer;
  const char* diode;
  bool ranges;  // 5 V ± 10 %, 0–70 °C
  bool direct;  // every board by the model
};

const Case kCases[] = {
    {"mode2 NE555 1N4148", 2, 10000, 22000, 100e-9, "NE555", "1N4148", false, false},
    {"mode2 NE555 1N4148 by the model", 2, 10000, 22000, 100e-9, "NE555", "1N4148", false, true},
    {"mode2 LMC555 1N4148 (delay)", 2, 10000, 22000, 100e-9, "LMC555", "1N4148", false, false},
    {"mode2 NE555 1N4148 supply+temp", 2, 10000, 22000, 100e-9, "NE555", "1N4148", true, false},
    {"mode1 NE555 supply+temp", 1, 1000, 6800, 100e-9, "NE555", "ideal", true, false},
    {"mode4 ICM7555 supply+temp", 4, 10000, 2200, 100e-9, "ICM7555", "ideal", true, false},
    // Where the stored charge weighs more: a smaller C, a slow diode.
    {"mode2 NE555 1N4148 1 nF supply+temp", 2, 10000, 22000, 1e-9, "NE555", "1N4148", true, false},
    {"mode2 NE555 1N4001 10 nF supply+temp", 2, 10000, 22000, 10e-9, "NE555", "1N4001", true,
     false},
};

void BM_Spread(benchmark::State& state) {
  const Case& k = kCases[state.range(0)];
  state.SetLabel(k.name);
  SpreadRequest q;
  q.mode = k.mode;
  q.ra = k.ra;
  q.rb = k.rb;
  q.c = k.c;
  q.parts.timer = *FindTimerPart(k.timer);
  std::string error;
  q.parts.diode = *ParseDiodeText(k.diode, error);
  q.resistorTolerance = 0.01;
  q.capacitorTolerance = 0.1;
  if (k.ranges) {
    q.supply = SpreadRange{4.5, 5.5};
    q.temperature = SpreadRange{0, 70};
  }
  q.direct = k.direct;
  q.samples = 10000;
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateSpread(q));
}
BENCHMARK(BM_Spread)
    ->DenseRange(0, std::size(kCases) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
