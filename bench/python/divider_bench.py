"""Divider(...).fit(x) against quorvane.divide of the same division, in one process.

    PYTHONPATH=build/release/python python3 bench/python/divider_bench.py [reps] [calls]

A million samples, count unknown: each of `reps` repetitions (default 5) times, on one core, fit
and then divide on the document fit hands the tool, and the medians of the wall and processor
times and of each repetition's ratio fit / divide are printed. Then the per-call overhead at
N = 1200: `calls` (default 200) of each, alternating in blocks, the median of `reps` blocks.
"""
import os
import statistics
import sys
import time

import numpy as np
import quorvane


def series(n, letters=10, seed=20240601):
    rng = np.random.default_rng(seed)
    pattern = [int(x) for x in rng.integers(1, 22, letters)]
    geometry = {"AMid": n // 4, "BMid": 3 * n // 4, "BMax": n - 20, "TMin": 40, "TMax": 135}
    g = quorvane.generate(geometry=geometry, pattern=pattern, noise=50, seed=seed)
    divider = quorvane.Divider(pattern=pattern, tmin=40, tmax=135, amid=n // 4, bmid=3 * n // 4)
    return divider, np.ascontiguousarray(g["observable"])


def timed(f, calls=1):
    cpu, start = time.process_time(), time.perf_counter()
    for _ in range(calls):
        f()
    return time.perf_counter() - start, time.process_time() - cpu


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    calls = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    os.sched_setaffinity(0, {os.sched_getaffinity(0).pop()})
    divider, x = series(1_000_000)
    doc = divider.document(x)
    assert divider.fit(x).to_dict()["cost"] == quorvane.divide(**doc)["cost"]
    fit, div = [], []
    for _ in range(reps):
        fit.append(timed(lambda: divider.fit(x)))
        div.append(timed(lambda: quorvane.divide(**doc)))
    ms = lambda v, i: statistics.median(t[i] for t in v) * 1e3
    ratio = lambda i: statistics.median(a[i] / b[i] for a, b in zip(fit, div))
    print(f"N = {len(x)}, unknown count, {reps} repetitions on one core")
    print(f"Divider.fit      wall {ms(fit, 0):8.1f} ms   processor {ms(fit, 1):8.1f} ms")
    print(f"quorvane.divide  wall {ms(div, 0):8.1f} ms   processor {ms(div, 1):8.1f} ms")
    print(f"fit / divide     wall {ratio(0):.3f}   processor {ratio(1):.3f}   (medians of each repetition's ratio)")

    small, y = series(1200, letters=2)
    small_doc = small.document(y)
    fit, div = [], []
    for _ in range(reps):
        fit.append(timed(lambda: small.fit(y), calls))
        div.append(timed(lambda: quorvane.divide(**small_doc), calls))
    us = lambda v, i: statistics.median(t[i] for t in v) / calls * 1e6
    print(f"N = 1200: Divider.fit {us(fit, 0):.1f} us, quorvane.divide {us(div, 0):.1f} us a call (wall); "
          f"overhead {us(fit, 0) - us(div, 0):.1f} us wall, {us(fit, 1) - us(div, 1):.1f} us processor")


if __name__ == "__main__":
    main()
