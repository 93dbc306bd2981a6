#pragma once

#include <array>
#include <map>
#include <vector>

#include "design/as_built.h"
#include "design/designer.h"

// The standard-part designer ranking by the circuit as built: the same rows,
// in the same order and with the same figures, as weighing every combination
// through AsBuiltFigureModel, at a fraction of its cost.
//
//   const BuildParts parts{5, *FindTimerPart("NE555"), DiodeParts()[1]};  // 1N4148
//   for (const Candidate& x : AsBuiltDesignSearch({2, 1000, 60.0}, space, 20, parts))
//     use(space.ra[x.ra], space.rb[x.rb], space.c[x.c], x.timing, x.duty);

// The figures as built that the designer ranks by: the frequency in hertz
// (mode 3: the pulse width in seconds) as a float, the duty ratio in percent
// (0 in mode 3); none when the circuit does not oscillate (mode 3: the pulse
// does not end).
FigureModel AsBuiltFigureModel(int mode, const BuildParts& parts);

// The `top` best designs as built. As built, the power-of-ten copies of a
// design differ (the diodes' drop, the input currents and the discharge
// transistor weigh differently at other currents), so each combination is a
// design of its own: the answer equals ExhaustiveSearch(target, space', top,
// AsBuiltFigureModel(target.mode, parts)), space' being `space` with 0
// values per decade.
//
// One exception, for the front ends' sake: in mode 2 with diodes that store
// charge every full evaluation is a transient of 0.1–1.5 ms, and the proof
// weighs every combination the bound on the stored charge cannot rule out:
// a few hundred with 1N4148 over E24 × E6, thousands with slow diodes or
// at the ends of the range. The search then weighs at most
// `storedChargeBudget` combinations beyond the best rows without stored
// charge (re-weighed with it), and `report` says whether the list was
// proven equal to weighing every combination. A budget of
// std::numeric_limits<int>::max() always proves it. What no target changes
// (a sketch of every resistor pair, the exact bounds of the pairs a target
// needed, the transients run) is kept for the next search over the same
// space and parts: a designer's next target takes a few milliseconds plus
// the transients it needs anew.
struct AsBuiltSearchReport {
  bool proven = true;
  int fullEvaluations = 0;  // transients run with stored charge
  // What those transients gave, by Ra, Rb and C (ohms, farads): every row
  // of the list is among them, so its figures need no transient again.
  std::map<std::array<float, 3>, AsBuiltFigures> weighed;
};
// Enough to prove the usual targets with 1N4148 (1 kHz at 60 % takes 117
// transients, 37 kHz with any duty 357, the seeds' included; 0.02–0.05 s on
// two cores). A transient's cost varies a hundredfold with the diode and the
// circuit, so the weighing also stops once the transients, the seeds'
// included, have taken kStoredChargeSteps steps (about 0.3 μs each: under a
// second's work, half that on two cores), so that no command takes more
// than one.
inline constexpr int kStoredChargeBudget = 1000;
inline constexpr long long kStoredChargeSteps = 2'500'000;
std::vector<Candidate> AsBuiltDesignSearch(const DesignTarget& target, const DesignSpace& space,
                                           int top, const BuildParts& parts,
                                           AsBuiltSearchReport* report = nullptr,
                                           int storedChargeBudget = kStoredChargeBudget);

// Drops what the searches above keep for the next one: the transients run,
// and with `bounds` the resistor pairs' bounds as well. The next search
// works them out again; no answer changes.
void ForgetAsBuiltSearches(bool bounds = true);
