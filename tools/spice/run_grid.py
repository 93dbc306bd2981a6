#!/usr/bin/env python3
"""Simulates a grid of 555 circuits with ngspice and writes the reference
table that tests/design/as_built_test.cpp compares the as-built model with.

Run by hand (not by the test command), from the repository root:

    cmake --build build --target as_built_parts
    nice -n 10 tools/spice/run_grid.py [--build build] [--out FILE] [--jobs N]

The timer and diode figures come from the model's own tables (printed by
build/tools/spice/as_built_parts for each part and supply), so the
netlists and the model cannot drift apart. In the table, a part's commas
are written as semicolons ("LMC555;tdtr=1", "2.52n;1.752;0.568"). Each
netlist is a behavioural 555: the capacitor voltage, delayed by a matched
transmission line for each comparator's propagation delay (a delay beyond
half the RC phases: the comparator's output, delayed as an XSPICE logic
signal), drives a latch (a switch with hysteresis) that opens and closes the
discharge transistor (saturation source plus on-resistance); a trigger still
asserted holds the output high whatever the threshold says; the comparator inputs are constant current sources; the
off-state leakage sinks from pin 7 only while the transistor is off. The
diodes are SPICE diodes with the card's IS, N, RS, CJO, VJ, M and TT at
27 °C; ideal diodes are switches steered with the transistor.

With --append, only the cases not yet in the table are simulated and added.
"""
import argparse
import concurrent.futures
import csv
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


LIMITS = {"timeout": 300.0}  # seconds for one ngspice run; --timeout sets it

TIMER_FIELDS = ["vth", "vtr", "cv", "ith", "itr", "vsat", "rdis", "ileak", "tdth", "tdtr"]
DIODE_FIELDS = ["ideal", "is", "n", "rs", "cjo", "vj", "m", "tt"]


def part_text(cell):
    return cell.replace(";", ",")


def read_parts(exe, cases):
    """The figures of each (timer, supply) and diode of the cases."""
    args = sorted({f"timer:{part_text(c['timer'])}@{c['vcc']!r}" for c in cases} |
                  {f"diode:{part_text(c['diode'])}" for c in cases})
    out = subprocess.run([exe] + args, check=True, capture_output=True, text=True).stdout
    timers, diodes = {}, {}
    for line in out.splitlines():
        kind, rest = line.split(",", 1)
        # The name is the part's text itself and may hold commas: the figures are
        # the last fields.
        fields = TIMER_FIELDS if kind == "timer" else DIODE_FIELDS
        parts = rest.split(",")
        name = ",".join(parts[: len(parts) - len(fields)])
        values = {k: float(v) for k, v in zip(fields, parts[len(parts) - len(fields):])}
        (timers if kind == "timer" else diodes)[name] = values
    return timers, diodes


def ideal_times(mode, ra, rb, c):
    ln2 = math.log(2)
    if mode == 1:
        return ln2 * (ra + rb) * c, ln2 * rb * c
    if mode == 2:
        return ln2 * ra * c, ln2 * rb * c
    if mode == 3:
        return math.log(3) * ra * c, 0.0
    k = rb / (ra + rb)
    return ln2 * ra * c, ra * rb / (ra + rb) * c * math.log((2 / 3 - k) / (1 / 3 - k))


def netlist(case, timer, diode, tstop, tmax):
    mode, vcc, ra, rb, c = case["mode"], case["vcc"], case["ra"], case["rb"], case["c"]
    if timer["cv"] > 0:
        vh, vl = timer["cv"], timer["cv"] / 2
    else:
        vh, vl = timer["vth"] * vcc, timer["vtr"] * vcc
    ron = max(timer["rdis"], 1e-3)
    lines = [f"* mode {mode}", f"VCC vcc 0 DC {vcc!r}"]
    if mode == 1:
        lines += [f"RA vcc dis {ra!r}", f"RB dis cap {rb!r}"]
    elif mode == 2:
        lines += [f"RA vcc dis {ra!r}", f"RB n2 dis {rb!r}"]
        if diode["ideal"]:
            lines += ["SD1 dis cap nq 0 SWL", "SD2 cap n2 q 0 SWL", "ENQ nq 0 one q 1"]
        else:
            lines += ["D1 dis cap DMOD", "D2 cap n2 DMOD",
                      f".model DMOD D(IS={diode['is']!r} N={diode['n']!r} RS={diode['rs']!r} "
                      f"CJO={diode['cjo']!r} VJ={diode['vj']!r} M={diode['m']!r} "
                      f"TT={diode['tt']!r})"]
    elif mode == 3:
        lines += [f"RA vcc cap {ra!r}", "RDIS cap dis 1e-6"]
    else:
        lines += [f"RA vcc cap {ra!r}", f"RB cap dis {rb!r}"]
    lines += [f"C1 cap 0 {c!r} IC={case['ic']!r}"]
    if timer["ith"]:
        lines.append(f"ITH cap 0 DC {timer['ith']!r}")
    if timer["itr"] and mode != 3:
        lines.append(f"ITR 0 cap DC {timer['itr']!r}")
    # The latch: q = 1 V while the discharge transistor is on. The threshold
    # comparator closes a switch to 1 V (100 Ω), the trigger comparator one to
    # ground (1 Ω): with both closed q sits near 0.01 V, the transistor off,
    # the output high, as the function tables have it. A small capacitor
    # holds q in between: 100 Ω · CQ is a tenth of the largest time step, so
    # q switches within a step, and at most 2.5e-5 of the RC phases: the
    # transistor follows the comparator that late, which lengthens each
    # phase by about as much (where a long run's step cap is coarser, a
    # diode's reverse recovery can make a phase a hundredth of the period).
    # Once past 0.55 V, q holds itself at 1 V through a third switch: a
    # capacitor kicked back below the threshold by a diode's charge at the
    # switching instant cannot leave q halfway.
    # The threshold's switch passes through a second one that the trigger
    # opens: while the trigger is asserted the threshold cannot reset the
    # latch (the function table's dominance, as the model's latch has it),
    # rather than two closed switches fighting over q, which stops ngspice
    # once a capacitor held high reaches the threshold.
    lines += ["VONE one 0 DC 1", "SON one q1 sth 0 SWTH", "SONB q1 q str 0 SWNTR",
              f".model SWNTR SW(VT={vl + 1e-3 * vcc!r} VH={1e-3 * vcc!r} RON=1e-3 ROFF=1e12)",
              "SOFF q 0 ntr 0 SWTR",
              "SHOLD one q q 0 SWHOLD", ".model SWHOLD SW(VT=0.5 VH=0.05 RON=100 ROFF=1e12)",
              "ENTR ntr 0 str 0 -1", f"CQ q 0 {min(tmax, case['rc'] / 4000) / 1000!r} IC={case['q0']!r}",
              # Each closes exactly at its level and opens well past it, so that
              # a capacitor turning at the level cannot make it chatter.
              f".model SWTH SW(VT={vh - 1e-3 * vcc!r} VH={1e-3 * vcc!r} RON=100 ROFF=1e12)",
              f".model SWTR SW(VT={-vl - 1e-3 * vcc!r} VH={1e-3 * vcc!r} RON=1 ROFF=1e12)"]
    # Discharge transistor: saturation source behind the switch's on-resistance.
    lines += ["SDIS dis x q 0 SWD", f"VSAT x 0 DC {timer['vsat']!r}",
              f".model SWD SW(VT=0.5 VH=0.1 RON={ron!r} ROFF=1e12)",
              ".model SWL SW(VT=0.5 VH=0.1 RON=1e-3 ROFF=1e12)"]
    if timer["ileak"]:
        lines.append(f"BLK dis 0 I = {timer['ileak']!r} * (1 - V(q))")
    # The comparators see the capacitor voltage late by the timer's delays.
    lines.append("EBUF a 0 cap 0 1")
    for sig, delay in (("sth", timer["tdth"]), ("str", timer["tdtr"])):
        # A delay below 1e-6 of the period moves nothing this table shows, and a
        # line that short against so long a run stalls ngspice: left out.
        if delay < 1e-6 * case["span"]:
            delay = 0
        level = vh if sig == "sth" else vl
        if delay > case["rc"] / 2 and not (mode == 3 and sig == "str"):
            # A delay longer than half the RC phases (a trigger held for
            # milliseconds or seconds): the comparator is delayed as a logic
            # signal, 1 while asserted (the capacitor at or above the
            # threshold, at or below the trigger level), 0 once 1e-6·Vcc back
            # (in between it is undefined and the switch holds: the capacitor
            # passes that in nanoseconds, where the analog switches' 2e-3·Vcc
            # would hold a trigger microseconds past its level). Each change arrives `delay` later (transport
            # delays: every crossing takes effect, as in the model), and the
            # bridge back drives the latch's switch 1 V beyond its level within
            # a tenth of a step. XSPICE starts its logic from 0 V at every
            # node, where the trigger is asserted: an enable that rises with
            # the run, delayed alike, keeps the delayed signal unasserted until
            # the capacitor's own first voltage has come through.
            band = 1e-6 * vcc
            sign = 1 if sig == "sth" else -1  # the trigger compares -V(a) with -Vl
            on, off = sign * level, sign * level - band
            undef = level - sign * band / 2
            lines += [f"E{sig}in {sig}in 0 a 0 {sign}",
                      f"A{sig}in [{sig}in] [{sig}d] ADC{sig}",
                      f".model ADC{sig} adc_bridge(in_low={off!r} in_high={on!r})",
                      f"A{sig}dl {sig}d {sig}q DL{sig}",
                      f".model DL{sig} d_buffer(rise_delay={delay!r} fall_delay={delay!r})",
                      f"V{sig}en {sig}en 0 PWL(0 0 {tmax / 1000!r} 1)",
                      f"A{sig}en [{sig}en] [{sig}ed] ADCEN",
                      f"A{sig}edl {sig}ed {sig}eq DL{sig}",
                      f"A{sig}and [{sig}q {sig}eq] {sig}o AND",
                      f"A{sig}out [{sig}o] [{sig}] DAC{sig}",
                      f".model DAC{sig} dac_bridge(out_low={level - sign!r} "
                      f"out_high={level + sign!r} out_undef={undef!r} "
                      f"t_rise={tmax / 10!r} t_fall={tmax / 10!r})",
                      f"R{sig} {sig} 0 1e6",
                      ".model ADCEN adc_bridge(in_low=0.4 in_high=0.6)",
                      ".model AND d_and(rise_delay=1e-15 fall_delay=1e-15)"]
        elif delay > 0 and not (mode == 3 and sig == "str"):
            # Started as if the capacitor had sat at its first voltage for
            # ever: a line charged to a step would upset the latch at t = TD.
            v0, i0 = case["ic"], case["ic"] / 50
            lines += [f"T{sig} a 0 {sig} 0 Z0=50 TD={delay!r} IC={v0!r},{i0!r},{v0!r},{i0!r}",
                      f"R{sig} {sig} 0 50"]
        elif mode == 3 and sig == "str":
            # Pin 2 takes the trigger pulse: a dip below the trigger level.
            t0, tp = case["t0"], case["tp"]
            lines.append(f"Vtrig str 0 PWL(0 {vcc!r} {t0!r} {vcc!r} {t0 * 1.0000001!r} 0 "
                         f"{t0 + tp!r} 0 {(t0 + tp) * 1.0000001!r} {vcc!r})")
        else:
            lines.append(f"E{sig} {sig} 0 a 0 1")
    # The switching instants are q's edges.
    if mode == 3:
        lines.append(f".meas tran ton WHEN V(q)=0.5 RISE=1 FROM={case['t0'] + case['tp']!r}")
    else:
        # Once the circuit has settled: the period from one rise of q (the
        # transistor turning on: a low phase begins) to the next, and the low
        # time from that rise to the next fall, found by the first or the
        # second fall. Each as a difference, so that ngspice's six digits are
        # the difference's, not those of an instant long into the run.
        edge = f"V(q) VAL=0.5 TD={case['settle']!r}"
        lines += [f".meas tran per TRIG {edge} RISE=1 TARG {edge} RISE=2",
                  f".meas tran loa TRIG {edge} RISE=1 TARG {edge} FALL=1",
                  f".meas tran lob TRIG {edge} RISE=1 TARG {edge} FALL=2"]
    lines += [f".options reltol={case.get('reltol', 1e-6)!r} abstol=1e-15 vntol=1e-9 chgtol=1e-20 "
              "method=gear",
              f".tran {tmax!r} {tstop!r} 0 {tmax!r} uic", ".end"]
    return "\n".join(lines) + "\n"


def simulate(case, timer, diode, workdir):
    high, low = ideal_times(case["mode"], case["ra"], case["rb"], case["c"])
    # Delays lengthen the phases, and a trigger held asserted holds the
    # output high for as long again.
    delays = 2 * (timer["tdth"] + timer["tdtr"])
    if case["mode"] == 3:
        hold_tau = max(timer["rdis"], 1e-3) * case["c"]
        case["t0"] = 40 * hold_tau + high / 20
        case["tp"] = high / 100
        case["ic"] = 0.0
        case["q0"] = 1.0
        case["rc"] = high
        span, tmax = case["t0"] + 4 * high, high / 4000
    else:
        period = high + low + delays
        case["rc"] = high + low
        case["ic"] = (timer["vtr"] + 1e-3 * (timer["vth"] - timer["vtr"])) * case["vcc"]
        case["q0"] = 0.0
        # A switching instant is found within one step: a ten-thousandth of
        # the period keeps the frequency and the duty ratio well inside 0.3 %.
        # Real diodes need finer steps: ngspice's error with a 1N5817 is 0.2 %
        # at 1e-4 of the period and 1e-4 at 2e-6. A diode's stored charge
        # settles over some transit times: the measurement waits 12 of them
        # (e^-12 of the first cycle's error left).
        storage = 0.0 if diode["ideal"] else 12 * diode["tt"] + 40 * diode["cjo"] * case["rb"]
        case["settle"] = 1.2 * period + storage
        # The steps follow the RC phases, not the delays; a run is kept
        # within 200 000 steps.
        rc = high + low
        if diode["ideal"]:
            tmax = rc / 10000
        elif storage > 0:
            tmax = rc / 4000
        else:
            tmax = rc / 150000
        span = case["settle"] + 2.4 * period
        tmax = max(tmax, span / 200000)
        stored = 0.0 if diode["ideal"] else (diode["tt"] / min(case["ra"], case["rb"]) +
                                             diode["cjo"]) * case["vcc"]
        if stored > case["c"] * case["vcc"]:
            # The diodes hold more charge than the capacitor (a 1N5817 at
            # 100 pF: 130 times its swing): D1's reverse recovery empties the
            # capacitor within a hundredth of the period, so the steps must
            # resolve that, not the RC phases. ngspice's step control then
            # collapses at reltol 1e-6 and 3e-6 (steps of 1e-21 s in D2's
            # recovery, or no end within ten minutes); at 1e-5 the figures
            # follow the step cap, and settle below rc/8000: a 1N5817 behind
            # 1 kΩ/10 kΩ at 100 pF gives 7.00102e-8 s at 1e-10 s steps and
            # 7.00110e-8 s at 5e-11 s, against 6.943e-8 s at 6.8e-10 s.
            case["reltol"] = 1e-5
            tmax = rc / 8000
    for attempt in range(2):
        case["span"] = span
        deck = netlist(case, timer, diode, span, tmax)
        path = os.path.join(workdir, "deck.cir")
        with open(path, "w") as f:
            f.write(deck)
        try:
            run = subprocess.run(["ngspice", "-b", path], capture_output=True, text=True,
                                 timeout=LIMITS["timeout"])
        except subprocess.TimeoutExpired:
            return None  # left out of the table: re-run it with a longer --timeout
        text = run.stdout + run.stderr
        got = {m.group(1): float(m.group(2))
               for m in re.finditer(r"^(\w+)\s*=\s*([-+0-9.eE]+)", text, re.M)}
        if case["mode"] == 3:
            if "ton" in got:
                return {"works": 1, "high": got["ton"] - case["t0"], "low": 0.0}
        elif "per" in got and ("loa" in got or "lob" in got):
            low = got["loa"] if got.get("loa", -1) > 0 else got.get("lob", -1)
            if 0 < low < got["per"]:
                return {"works": 1, "high": got["per"] - low, "low": low}
        if attempt == 0:
            span *= 8  # a slow circuit, or one that has stopped: look longer once
            tmax *= 4
    return {"works": 0, "high": 0.0, "low": 0.0}


def key(case):
    return (int(case["mode"]), float(case["vcc"]), float(case["ra"]), float(case["rb"]),
            float(case["c"]), case["timer"], case["diode"])


def grid():
    rng = random.Random(555)
    resistors = [1e3, 2.2e3, 4.7e3, 10e3, 22e3, 47e3, 100e3, 220e3, 470e3, 1e6]
    caps = [1e-9, 4.7e-9, 22e-9, 100e-9, 470e-9, 1e-6, 4.7e-6, 10e-6]
    cases = []
    # The first block keeps the figures it was first simulated with: the
    # LMC555's 5 V discharge resistance at every supply, and the diodes' DC
    # cards alone (their charge storage has a block of its own below).
    chosen_timers = ["ideal", "NE555", "LMC555;rdis=15"]
    chosen_diodes = ["ideal", "2.52n;1.752;0.568", "870u;1.81;81.3m"]
    for mode in (1, 2, 3, 4):
        for timer in chosen_timers:
            for vcc in (3.3, 5.0, 9.0, 15.0):
                for diode in (chosen_diodes if mode == 2 else ["ideal"]):
                    for _ in range(2):
                        ra = rng.choice(resistors)
                        if mode == 4:
                            rb = ra * rng.choice([0.1, 0.2, 0.3, 0.4, 0.45])
                        elif mode == 3:
                            rb = 0.0
                        else:
                            rb = rng.choice(resistors)
                        cases.append({"mode": mode, "vcc": vcc, "ra": ra, "rb": rb,
                                      "c": rng.choice(caps), "timer": timer, "diode": diode})
    # Where the parts stop the circuit or move its limit: large resistors with
    # the bipolar timer's input currents, mode 4 near 2·Rb = Ra, the example.
    extra = [
        (2, 3.3, 1e6, 1e6, 10e-9, "NE555", "2.52n;1.752;0.568"),
        (2, 5.0, 1e6, 1e6, 10e-9, "NE555", "2.52n;1.752;0.568"),
        (2, 15.0, 1e6, 1e6, 10e-9, "NE555", "2.52n;1.752;0.568"),
        (2, 5.0, 1e6, 1e6, 10e-9, "NE555", "ideal"),
        (1, 5.0, 1e6, 1e6, 10e-9, "NE555", "ideal"),
        (4, 5.0, 10e3, 4.9e3, 100e-9, "NE555", "ideal"),
        (4, 5.0, 10e3, 4.9e3, 100e-9, "ideal", "ideal"),
        (4, 5.0, 1e6, 0.45e6, 10e-9, "NE555", "ideal"),
        (3, 3.3, 1e6, 0.0, 10e-9, "NE555", "ideal"),
        (2, 5.0, 1e3, 10e3, 100e-9, "ideal", "2.52n;1.752;0.568"),
        (2, 5.0, 1e3, 10e3, 100e-9, "ideal", "ideal"),
        (2, 3.3, 100e3, 100e3, 10e-9, "ideal", "870u;1.81;81.3m"),
        # Trigger dominance: a trigger still asserted when the capacitor
        # reaches the threshold holds the output high.
        (4, 15.0, 1e3, 220.0, 100e-12, "LMC555", "ideal"),
        (4, 5.0, 10e3, 4.7e3, 100e-9, "LMC555;tdtr=200u", "ideal"),
        (4, 5.0, 10e3, 2.2e3, 1e-9, "ideal;tdtr=20u", "ideal"),
        (4, 5.0, 10e3, 2.2e3, 1e-9, "LMC555;tdtr=5u", "ideal"),
        (1, 5.0, 1e3, 1e3, 1e-9, "ideal;tdtr=5u", "ideal"),
        (2, 5.0, 10e3, 4.7e3, 100e-9, "LMC555;tdtr=300u;tdth=200u", "ideal"),
        (4, 9.0, 2.2e3, 470.0, 220e-12, "LMC555", "ideal"),
        (1, 5.0, 1e3, 1e3, 100e-12, "LMC555", "ideal"),
        (2, 5.0, 1e3, 1e3, 100e-12, "LMC555", "ideal"),
        (1, 5.0, 10e3, 10e3, 1e-9, "ideal;tdth=2u", "ideal"),
        (2, 5.0, 4.7e3, 10e3, 1e-9, "NE555;tdth=1u;tdtr=500n", "1N4148"),
        # Delays far beyond the RC phases: the trigger held for a millisecond
        # or a second keeps the output high that long, the capacitor running
        # on towards its asymptote.
        (4, 5.0, 10e3, 4.7e3, 100e-9, "LMC555;tdtr=1", "ideal"),
        (4, 5.0, 10e3, 4.7e3, 100e-9, "LMC555;tdtr=1m", "ideal"),
        (1, 5.0, 10e3, 10e3, 10e-9, "LMC555;tdtr=1m", "ideal"),
        (1, 9.0, 1e3, 2.2e3, 100e-9, "NE555;tdtr=1", "ideal"),
        (4, 3.3, 4.7e3, 1e3, 1e-9, "ideal;tdtr=1m;tdth=300u", "ideal"),
        # Supply-range edges, with the discharge transistor the datasheets
        # give at those supplies.
        (1, 1.5, 10e3, 220.0, 10e-9, "LMC555", "ideal"),
        (4, 1.5, 10e3, 2.2e3, 10e-9, "LMC555", "ideal"),
        (3, 1.5, 10e3, 0.0, 10e-9, "LMC555", "ideal"),
        (1, 15.0, 1e3, 220.0, 10e-9, "TLC555", "ideal"),
        (1, 2.0, 1e3, 220.0, 10e-9, "TLC555", "ideal"),
        (1, 4.5, 10e3, 10e3, 10e-9, "NE555", "ideal"),
        (1, 16.0, 10e3, 10e3, 10e-9, "NE555", "ideal"),
        (1, 2.0, 10e3, 1e3, 10e-9, "ICM7555", "ideal"),
        (1, 18.0, 10e3, 1e3, 10e-9, "ICM7555", "ideal"),
    ]
    # Charge storage: slow and fast diodes with small capacitors. With an
    # ideal (milliohm) discharge switch a slow diode's reverse recovery stalls
    # ngspice: the NE555's transistor stands in.
    for diode in ("1N4001", "1N5817", "1N4148"):
        for c in (100e-12, 1e-9, 10e-9):
            for ra, rb in ((1e3, 10e3), (10e3, 4.7e3)):
                extra.append((2, 5.0, ra, rb, c, "NE555", diode))
    extra += [
        (2, 15.0, 4.7e3, 4.7e3, 1e-9, "NE555", "1N4001"),
        (2, 3.3, 2.2e3, 10e3, 1e-9, "LMC555", "1N4148"),
    ]
    for mode, vcc, ra, rb, c, timer, diode in extra:
        cases.append({"mode": mode, "vcc": vcc, "ra": ra, "rb": rb, "c": c,
                      "timer": timer, "diode": diode})
    return cases


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--out", default=os.path.join(ROOT, "tests/design/data/as_built_spice.csv"))
    ap.add_argument("--limit", type=int, default=0, help="simulate only the first N cases")
    ap.add_argument("--jobs", type=int, default=1, help="simulations at once")
    ap.add_argument("--timeout", type=float, default=LIMITS["timeout"],
                    help="seconds one simulation may take before it is left out")
    ap.add_argument("--parts", default="",
                    help="simulate only the cases whose timer or diode (as the table writes "
                         "them) holds this text")
    ap.add_argument("--append", action="store_true",
                    help="simulate only the cases not yet in the table, and add them")
    args = ap.parse_args()
    LIMITS["timeout"] = args.timeout
    if shutil.which("ngspice") is None:
        sys.exit("ngspice is not installed: scripts/setup spice")
    exe = os.path.join(args.build, "tools/spice/as_built_parts")
    if not os.access(exe, os.X_OK):
        sys.exit(f"{exe} is missing: cmake --build {args.build} --target as_built_parts")
    cases = grid()
    kept = []
    if args.append and os.path.exists(args.out):
        with open(args.out) as f:
            kept = [r for r in csv.DictReader(line for line in f if not line.startswith("#"))]
        done = {key(r) for r in kept}
        cases = [c for c in cases if key(c) not in done]
    if args.parts:
        cases = [c for c in cases if args.parts in c["timer"] or args.parts in c["diode"]]
    if args.limit:
        cases = cases[: args.limit]
    timers, diodes = read_parts(exe, cases)
    def one(indexed):
        i, case = indexed
        with tempfile.TemporaryDirectory() as workdir:
            timer = timers[f"{part_text(case['timer'])}@{case['vcc']!r}"]
            result = simulate(dict(case), timer, diodes[part_text(case["diode"])], workdir)
        print(f"{i + 1}/{len(cases)} mode {case['mode']} {case['timer']} {case['diode']} "
              f"{case['vcc']} V: {result}", flush=True)
        return None if result is None else {**case, **result}

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        rows = [r for r in pool.map(one, enumerate(cases)) if r is not None]
    with open(args.out, "w", newline="") as f:
        f.write("# ngspice simulations of the behavioural 555 (tools/spice/run_grid.py);\n")
        f.write("# high and low in seconds (mode 3: the pulse width as high); works 0: stopped\n")
        w = csv.writer(f)
        w.writerow(["mode", "vcc", "ra", "rb", "c", "timer", "diode", "works", "high", "low"])
        for r in kept:
            w.writerow([r[k] for k in ("mode", "vcc", "ra", "rb", "c", "timer", "diode", "works",
                                       "high", "low")])
        for r in rows:
            w.writerow([r["mode"], repr(r["vcc"]), repr(r["ra"]), repr(r["rb"]), repr(r["c"]),
                        r["timer"], r["diode"], r["works"], repr(r["high"]), repr(r["low"])])
    print(f"wrote {len(kept) + len(rows)} cases ({len(rows)} new) to {args.out}")


if __name__ == "__main__":
    main()
