// Prints timer and diode figures of the as-built model as CSV, so that the
// SPICE netlists of run_grid.py are built from the very figures the model
// uses. Each argument is "timer:PART@VCC" or "diode:PART" (PART as --timer
// and --diode take it); the discharge transistor is given at that supply.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "design/diode_parts.h"
#include "design/timer_parts.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string error;
    if (arg.rfind("timer:", 0) == 0) {
      const size_t at = arg.rfind('@');
      const std::string part = arg.substr(6, at - 6);
      const double vcc = std::atof(arg.c_str() + at + 1);
      const std::optional<TimerPart> t = ParseTimerText(part, error);
      if (!t) {
        std::fprintf(stderr, "%s: %s\n", part.c_str(), error.c_str());
        return 1;
      }
      const TimerPart::DischargePoint d = t->DischargeAt(vcc);
      std::printf("timer,%s,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n",
                  arg.substr(6).c_str(), t->thresholdFraction, t->triggerFraction,
                  t->controlVoltage, t->thresholdCurrent, t->triggerCurrent, d.saturation,
                  d.resistance, t->dischargeLeakage, t->thresholdDelay, t->triggerDelay);
    } else if (arg.rfind("diode:", 0) == 0) {
      const std::optional<DiodePart> d = ParseDiodeText(arg.substr(6), error);
      if (!d) {
        std::fprintf(stderr, "%s: %s\n", arg.c_str(), error.c_str());
        return 1;
      }
      std::printf("diode,%s,%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n", arg.substr(6).c_str(),
                  d->ideal ? 1 : 0, d->is, d->n, d->rs, d->cjo, d->vj, d->m, d->tt);
    } else {
      std::fprintf(stderr, "usage: as_built_parts timer:PART@VCC … diode:PART …\n");
      return 1;
    }
  }
  return 0;
}
