#include <benchmark/benchmark.h>

#include <string>

#include "design/as_built.h"

namespace {

// One as-built evaluation. Without delays and without stored charge that
// counts, the phases are closed forms or integrals (microseconds): the
// designer ranks every candidate by them. Delays follow the latch from event
// to event; the diodes' stored charge is a transient over several cycles
// (a millisecond or more).
struct Case {
  const char* name;
  AsBuiltCircuit circuit;
  const char* timer;
  const char* diode;
  double vcc;
};

const Case kCases[] = {
    {"mode1 NE555 5V", {1, 1000, 10000, 1e-7}, "NE555", "ideal", 5},
    {"mode2 ideal 1N4148 5V (DC card)", {2, 1000, 10000, 1e-7}, "ideal", "2.52n,1.752,0.568", 5},
    {"mode2 NE555 1N4148 15V (DC card)", {2, 47000, 4700, 1e-8}, "NE555", "2.52n,1.752,0.568", 15},
    {"mode2 TLC555 1N5817 9V (DC card)", {2, 10000, 22000, 1e-7}, "TLC555", "870u,1.81,81.3m", 9},
    {"mode3 LMC555 5V", {3, 10000, 0, 1e-7}, "LMC555", "ideal", 5},
    {"mode4 ICM7555 5V", {4, 10000, 2200, 1e-7}, "ICM7555", "ideal", 5},
    // Delays: the latch from event to event.
    {"mode4 LMC555 15V (trigger dominance)", {4, 1000, 220, 1e-10}, "LMC555", "ideal", 15},
    {"mode4 LMC555 tdtr=1s", {4, 10000, 4700, 1e-7}, "LMC555,tdtr=1", "ideal", 5},
    // Stored charge: the BDF2 transient.
    {"mode2 NE555 1N4148 5V 100nF (storage)", {2, 1000, 10000, 1e-7}, "NE555", "1N4148", 5},
    {"mode2 NE555 1N4148 5V 1nF (storage)", {2, 1000, 10000, 1e-9}, "NE555", "1N4148", 5},
    {"mode2 NE555 1N5817 5V 10nF (storage)", {2, 10000, 4700, 1e-8}, "NE555", "1N5817", 5},
    {"mode2 NE555 1N4001 5V 1nF (storage)", {2, 1000, 10000, 1e-9}, "NE555", "1N4001", 5},
    {"mode2 NE555 1N4001 5V 100pF (storage, ~20 cycles)",
     {2, 1000, 10000, 1e-10},
     "NE555",
     "1N4001",
     5},
    // The slowest accepted input found: stored charge and a threshold held
    // for a second, so the latch chatters at the trigger level until the
    // cycle limit reports that it does not settle.
    {"slowest: mode2 NE555 tdth=1s 1N4001 100pF",
     {2, 1000, 10000, 1e-10},
     "NE555,tdth=1",
     "1N4001",
     5},
};

void BM_AsBuilt(benchmark::State& state) {
  const Case& k = kCases[state.range(0)];
  state.SetLabel(k.name);
  BuildParts parts;
  parts.vcc = k.vcc;
  std::string error;
  parts.timer = *ParseTimerText(k.timer, error);
  parts.diode = *ParseDiodeText(k.diode, error);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateAsBuilt(k.circuit, parts));
  }
}
BENCHMARK(BM_AsBuilt)->DenseRange(0, std::size(kCases) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
