#include "cli/cli.h"

#include "cli/arguments.h"
#include "cli/run_command.h"
#include "cli/run_design.h"

namespace {

constexpr const char* kUsage =
    "usage: quomira-cli MODE COMMAND [FIELDS] [--json] [--tolerance R%,C%] [--svg FILE]\n"
    "       quomira-cli design MODE --freq F [--duty D] [SEARCH] [--json] [--svg FILE]\n";

constexpr const char* kHelp = R"(quomira-cli: the Quomira 555-timer calculator on the command line

usage: quomira-cli MODE COMMAND [FIELDS] [--json] [--tolerance R%,C%] [--svg FILE]
       quomira-cli design MODE --freq F [--duty D] [SEARCH] [--json] [--tolerance R%,C%]
                   [--svg FILE]
       quomira-cli --help | --version

The commands are the window's six buttons, run by the same code on the same
field texts and units, so every answer is the one the window gives.

MODE
  1  astable      astable 1: Ra from Vcc to pin 7, Rb from pin 7 to the capacitor
  2  diodes       astable 2: steering diodes; Ra charges, Rb discharges
  3  monostable   one pulse of T = ln 3 · Ra · C; no Rb, no duty ratio
  4  astable3     astable 3: Rb between the capacitor and pin 7; needs 2·Rb < Ra
  (also astable1, astable2, mono)

COMMAND      solves                          modes       reads
  ra         Ra                              1 2 3       --c --freq --rb
  rb         Rb                              1 2         --ra --c --freq
  c          C                               1 2 3 4     --ra --freq --rb
  freq       frequency (period in mode 3;    1 2 3 4     --ra --c --rb
             'period' is accepted there)
  ratio      Ra : Rb for a duty ratio        1 2         --duty
  fixed      Ra and Rb for a duty ratio      1 2 4       --c --freq --duty
Mode 3 reads no --rb. A command needs all the fields it reads and refuses any
other.

FIELDS (--name VALUE or --name=VALUE)
  --ra, --rb R   ohms, or k (K) / M: 470  4.7k  4k7  4R7  100R  2.2M  2M2
                 Ω or ohm may follow: 4.7kΩ
  --c C          p, n, u (µ, μ) or m, F optional: 100p  4.7n  4n7  0.1u  100nF  1m
  --freq F       Hz, k (K), M with Hz optional: 687  1k  1kHz  1.5MHz
                 or a period in seconds: 0.001s (the window's "sec" unit)
  --period T     seconds: 0.001 or 0.001s (the same field as --freq)
  --duty D       percent: 60 or 60%
A suffix only picks one of the window's units (Ω KΩ MΩ, pF nF μF mF,
Hz KHz MHz sec); the number in front of it goes into the field unchanged, so
4.7k is the text 4.7 with KΩ and 4k7 the same. A value that needs a unit the
window lacks is refused, with its spelling in the window's units: a capacitor
without a prefix (farads: 1e-7 → write 100n), milliohms (470m → 0.47),
periods in ms, µs or ns (1ms → 0.001s), mHz and GHz.

OUTPUT
  The fields the command writes, with the window's number text and unit:
    $ quomira-cli 1 freq --ra 1k --rb 10k --c 0.1u
    f = 687 Hz
    duty = 52.4 %
  ratio prints the window's message. --json prints one JSON object instead
  (each field's text, unit, selector index and value in ohms, farads, hertz,
  seconds or percent). The window's error messages go to standard error.
  --tolerance R%,C%   the spread of f (T) and duty over the corners of the part
                      tolerances, for the circuit now in the fields
  --svg FILE          a timing diagram of that circuit: the output and the
                      capacitor voltage over two periods, tH, tL and T marked

DESIGN: standard parts for a frequency (mode 3: a period) and a duty ratio
  design MODE --freq F | --period T   the target (read like the fields above)
    --duty D          modes 1, 2, 4 (mode 1: above 50 %); without it only the
                      frequency counts
    --series E24      resistor series E3 E6 E12 E24 E48 E96 (IEC 60063)
    --caps E6         capacitor series, the same names
    --ra-min 10 --ra-max 10M   and --rb-min, --rb-max: resistor ranges
    --c-min 100p --c-max 1m    capacitor range (limits: 1 Ω…1000 MΩ, 1 pF…1000 mF)
    --top 5           how many combinations to list (1 to 100)
    --pick 1          which of them --tolerance and --svg describe
  Combinations are ranked by their worse relative error (frequency or duty),
  worked out by the window's formulas from the parts as the window reads
  them. Mode 4 keeps 2·Rb below Ra. Copies of one design that differ by a
  power of ten (Ra and Rb ×10, C ÷10) have the same figures: each design is
  listed once, by its copy nearest 10 kΩ and 100 nF.
    $ quomira-cli design 1 --freq 1k --duty 60 --top 3

EXIT STATUS
  0 done; 1 the calculation was refused (the window's message on standard
  error) or a file could not be written; 2 a command line that cannot be
  understood (the message names the argument).

EXAMPLES
  quomira-cli 1 freq --ra 1k --rb 10k --c 0.1u
  quomira-cli 2 c --ra 1k --rb 10k --freq 1kHz --json
  quomira-cli 3 ra --c 0.1u --period 0.001
  quomira-cli 4 fixed --c 100n --freq 1k --duty 25
  quomira-cli 2 ratio --duty 25
  quomira-cli 1 freq --ra 4k7 --rb 10k --c 100n --tolerance 1%,10% --svg timing.svg
  quomira-cli design 4 --freq 440 --duty 60 --series E96 --caps E12 --svg a4.svg
)";

}  // namespace

int RunCli(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  try {
    const Arguments arguments(args);
    if (arguments.Help()) {
      out << kHelp;
      return 0;
    }
    if (arguments.Version()) {
      out << "quomira-cli " << QUOMIRA_VERSION << "\n";
      return 0;
    }
    if (arguments.Positional().empty()) {
      err << kUsage << "Try 'quomira-cli --help'.\n";
      return 2;
    }
    if (arguments.Positional().front() == "design") return RunDesign(arguments, out, err);
    return RunCommand(arguments, out, err);
  } catch (const UsageError& error) {
    err << "quomira-cli: " << error.message << "\nTry 'quomira-cli --help'.\n";
    return 2;
  }
}
