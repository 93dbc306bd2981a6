#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/timer_parts.h"

// A steering diode of the mode-2 circuit as SPICE describes it in a
// transient: the Shockley law with emission coefficient N, I = IS·(exp(Vj /
// (N·Vt)) − 1), behind a series resistance RS, and the charge the junction
// stores: the depletion charge of CJO, VJ, M (linearised above FC·VJ with
// FC = 0.5, as SPICE does) and the diffusion charge TT·I. Breakdown is left
// out (the circuit never reverse-biases a diode by more than Vcc).
struct DiodePart {
  std::string name;
  bool ideal = false;  // no drop, no reverse current, no charge
  double is = 0;       // saturation current, amperes
  double n = 1;        // emission coefficient
  double rs = 0;       // series resistance, ohms
  double cjo = 0;      // zero-bias junction capacitance, farads
  double vj = 1;       // junction potential, volts
  double m = 0.5;      // grading coefficient
  double tt = 0;       // transit time, seconds
  std::string source;

  bool StoresCharge() const { return !ideal && (cjo > 0 || tt > 0); }
  bool operator==(const DiodePart&) const = default;
};

// ideal, 1N4148, 1N914, 1N4001, 1N5817.
const std::vector<DiodePart>& DiodeParts();

// The ranges of IS, N, RS, CJO, VJ, M and TT, in that order.
const std::vector<FigureRange>& DiodeFigureRanges();

// "NAME" from the table (case-insensitive) or "IS,N,RS[,CJO,VJ,M,TT]" with SI
// prefixes (2.52n,1.752,0.568,4p,1,0.4,20n); the last four are 0 when left
// out, and VJ must be given with a CJO. On failure, the reason in `error`.
std::optional<DiodePart> ParseDiodeText(std::string_view text, std::string& error);
