#!/usr/bin/env python3
"""Exact expected results for tests/calc/timing_test.cpp, worked out apart from
the C++ code: every step rounded to a 64-bit significand (ties to even) with
mpmath, then narrowed to 32 bits once. Needs python3-mpmath.

    python3 tests/calc/exact_values.py
"""
import struct

import mpmath as M
from mpmath import mpf

M.mp.prec = 64  # the extended significand
LN2, LN3, PICO = M.log(2), M.log(3), mpf(10) ** 12


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def narrow(x, bits):
    with M.workprec(bits):
        return float(+x)


def F(x):
    return narrow(x, 24)


def D(x):
    return narrow(x, 53)


def low_time_log(ra, rb):
    return M.log((rb - 2 * ra) / (2 * rb - ra))


def frequency(mode, ra, rb, c):
    ra, rb, c = mpf(ra), mpf(rb), mpf(c)
    if mode == 1:
        return F(((1 / LN2) / (2 * rb + ra)) / c)
    if mode == 2:
        return F(((1 / LN2) / (ra + rb)) / c)
    if mode == 3:
        return F((LN3 * ra) * c)
    high = (LN2 * ra) * c
    return F(1 / (low_time_log(ra, rb) * (((ra * rb) / (ra + rb)) * c) + high))


def capacitance(mode, ra, rb, f):
    ra, rb, f = mpf(ra), mpf(rb), mpf(f)
    if mode == 1:
        return F(((PICO / LN2) / (2 * rb + ra)) / f)
    if mode == 3:
        return F(((PICO / f) / LN3) / ra)
    k = low_time_log(ra, rb) * (rb / (ra + rb))
    return F(((PICO / ra) / f) / (LN2 + k))


def solve_ra(mode, rb, c, f):
    rb, c, f = mpf(rb), mpf(c), mpf(f)
    if mode == 3:
        return F(((1 / f) / LN3) / c)
    return F((((1 / LN2) / f) / c) - (2 * rb if mode == 1 else rb))


def solve_rb(mode, ra, c, f):
    ra, c, f = mpf(ra), mpf(c), mpf(f)
    k = ((1 / LN2) / f) / c
    return F((k - ra) / 2 if mode == 1 else k - ra)


def duty(mode, ra, rb):
    ra, rb = mpf(ra), mpf(rb)
    if mode == 1:
        return D(((ra + rb) * 100) / (2 * rb + ra))
    if mode == 2:
        return D((100 * ra) / (ra + rb))
    return D((LN2 / (LN2 + low_time_log(ra, rb) * (rb / (ra + rb)))) * 100)


def fixed_duty(mode, c, f, d):
    c, f, d = mpf(c), mpf(f), mpf(d)
    if mode == 1:
        rb = F((((1 - d) / LN2) / f) / c)
        return F(((1 - 2 * d) * rb) / (d - 1)), rb, 0
    ra = F(((d / LN2) / f) / c)
    if mode == 2:
        return ra, F(((1 / d) - 1) * ra), 0
    high = mpf(F((LN2 * ra) * c))
    step, rb, passes = F(mpf(ra) / 8), F(mpf(ra) / 4), 0
    while mpf(step) > +mpf("0.0001"):
        rb_x = mpf(rb)
        dd = high / (low_time_log(ra, rb_x) * (((ra * rb_x) / (ra + rb_x)) * c) + high)
        rb = F(rb_x + step if dd >= d else rb_x - step)
        step = F(mpf(step) / 2)
        passes += 1
    return ra, rb, passes


if __name__ == "__main__":
    c, period = f32(1e-7), f32(1 / f32(0.001))
    show = lambda name, v: print(f"{name:28} {v:.9g}")
    show("f mode 1, 1k 10k 0.1u", frequency(1, 1000, 10000, c))
    show("f mode 2, 1k 10k 0.1u", frequency(2, 1000, 10000, c))
    show("T mode 3, 1k 0.1u", frequency(3, 1000, 0, c))
    show("f mode 4, 10k 1k 0.1u", frequency(4, 10000, 1000, c))
    show("f mode 1, 1 10M 0.1u", frequency(1, 1, 1e7, c))
    show("C mode 1, 1k 10k 1 kHz", capacitance(1, 1000, 10000, 1000))
    show("C mode 4, 10k 1k 1 kHz", capacitance(4, 10000, 1000, 1000))
    show("C mode 3, 1k 0.001 s", capacitance(3, 1000, 0, period))
    for mode, rb in ((1, 1000), (2, 1000), (1, 10000)):
        show(f"Ra mode {mode}, Rb {rb}", solve_ra(mode, rb, c, 1000))
    show("Ra mode 3, 0.001 s", solve_ra(3, 0, c, period))
    for mode in (1, 2):
        show(f"Rb mode {mode}, Ra 1k", solve_rb(mode, 1000, c, 1000))
    for mode, ra, rb in ((1, 1000, 10000), (2, 1000, 10000), (4, 10000, 1000)):
        print(f"duty mode {mode}, {ra} {rb}".ljust(28), repr(duty(mode, ra, rb)))
    for mode, d in ((1, 0.6), (2, 0.25), (4, 0.25), (4, 0.5), (4, 0.99)):
        ra, rb, passes = fixed_duty(mode, c, 1000, f32(d))
        print(f"pair mode {mode}, D {d}".ljust(28), f"{ra:.9g} {rb:.9g} {passes}")
