#include "design/vector_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "design/as_built.h"
#include "design/design_service.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <cpuid.h>

namespace {

// Whether XGETBV with ECX = 1 reports which state components are in use.
bool ReportsStateInUse() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
  return (a & 4) != 0;
}

// Bit 2 of the components in use: the upper halves of the AVX registers.
bool UpperHalvesInUse() {
  unsigned low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & 4) != 0;
}

// What a library of a windowed program may leave behind: a 256-bit register
// written and no VZEROUPPER after it.
void LeaveUpperHalvesInUse() { __asm__ volatile("vcmpps $15, %%ymm1, %%ymm1, %%ymm1" ::: "xmm1"); }

// The model of the circuit as built and the design service leave the upper
// halves unused, so their SSE arithmetic runs at full speed in any process.
TEST(VectorState, TheModelRunsWithTheUpperHalvesUnused) {
  if (!ReportsStateInUse()) GTEST_SKIP() << "the processor does not report its state in use";
  BuildParts parts;
  std::string error;
  parts.diode = *ParseDiodeText("1N4148", error);
  const AsBuiltCircuit circuit{2, 1000, 10000, 1e-7};
  DesignQuery query;
  query.mode = 2;
  query.target = FieldNumber::Typed(1, 1);
  const std::pair<const char*, std::function<void()>> entries[] = {
      {"ClearUpperVectorState", [] { ClearUpperVectorState(); }},
      {"EvaluateAsBuilt", [&] { EvaluateAsBuilt(circuit, parts); }},
      {"AsBuiltWaveform", [&] { AsBuiltWaveform(circuit, parts, 50, 1); }},
      {"DesignParts", [&] { DesignParts(query); }},
  };
  for (const auto& [name, call] : entries) {
    SCOPED_TRACE(name);
    LeaveUpperHalvesInUse();
    ASSERT_TRUE(UpperHalvesInUse());
    call();
    EXPECT_FALSE(UpperHalvesInUse());
  }
}

}  // namespace

#endif
