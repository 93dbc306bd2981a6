#pragma once

#include <optional>
#include <vector>

// What the designer aims at: the frequency in hertz (in mode 3 the pulse
// period in seconds) and, in the astable modes, optionally the duty ratio in
// percent.
struct DesignTarget {
  int mode = 1;
  double timing = 0;
  std::optional<double> duty;
};

// The standard values to choose from, ascending, in ohms and farads. Mode 3
// uses no Rb. Each list runs without gaps along its series; `*First` is the
// place of its first value on the series' ladder (decade × values per decade
// + position in the decade). Combinations that differ only by a power of ten
// (Ra and Rb ×10, C ÷10) have the same figures: they count as one design. With
// 0 values per decade every combination is a design of its own.
struct DesignSpace {
  std::vector<float> ra;
  std::vector<float> rb;
  std::vector<float> c;
  int raFirst = 0;
  int rbFirst = 0;
  int cFirst = 0;
  int resistorsPerDecade = 0;
  int capacitorsPerDecade = 0;
};

// One combination and how well it meets the target, figured with the
// window's own formulas (SolveFrequency, DutyPercent).
struct Candidate {
  int ra = -1;  // indices into the DesignSpace lists; rb is -1 in mode 3
  int rb = -1;
  int c = -1;
  float timing = 0;        // frequency in hertz, or the period in seconds in mode 3
  double duty = 0;         // percent; 0 in mode 3
  double timingError = 0;  // (achieved − target) / target
  double dutyError = 0;    // the same for the duty ratio; 0 without a duty target
  double worst = 0;        // the larger magnitude of the two: the rank
  long long design = 0;    // the same for every power-of-ten copy
};

// Best first: the smaller worst error, then the smaller C, Ra and Rb.
bool RanksBefore(const Candidate& a, const Candidate& b);

// The `top` best designs, each shown by the copy whose parts lie nearest the
// middle of the usual 555 range (10 kΩ, 100 nF); a design ranks by its best
// copy. For each capacitor and Ra the frequency and the duty ratio fall
// steadily as Rb grows (in mode 3 the period rises with Ra), so the Rb that
// meets each target is found from the formula and only its standard
// neighbours are weighed.
std::vector<Candidate> DesignSearch(const DesignTarget& target, const DesignSpace& space, int top);

// The same answer by weighing every combination: the reference for the
// search above, and its benchmark.
std::vector<Candidate> ExhaustiveSearch(const DesignTarget& target, const DesignSpace& space,
                                        int top);

// The figures of one combination. Mode 3 ignores rb. A combination that the
// formulas refuse (mode 4 without oscillation) has an infinite worst error.
Candidate Evaluate(const DesignTarget& target, float ra, float rb, float c);
