"""quorvane.divide of a million samples against the same command in-process and the tool's round trip.

    PYTHONPATH=build/release/python python3 bench/python/divide_bench.py build/release/cli/quorvane-cli [reps]

Each repetition times, on one core: quorvane.divide from Python (document from NumPy, the command,
the dict of arrays), the command alone in C++ on the same document (quorvane._divide_seconds), and
`quorvane-cli divide FILE` as a process (read, divide, write its JSON, which Python then parses).
Prints the medians and the median of each repetition's ratios, neighbours drifting less than medians,
of the wall time and of the processor time (which a machine shared with other work disturbs less).
"""
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import quorvane


def document(n=1_000_000, letters=10, seed=20240601):
    rng = np.random.default_rng(seed)
    pattern = [int(x) for x in rng.integers(1, 22, letters)]
    geometry = {"AMid": n // 4, "BMid": 3 * n // 4, "BMax": n - 20, "TMin": 40, "TMax": 135}
    g = quorvane.generate(geometry=geometry, pattern=pattern, noise=50, seed=seed)
    return {"geometry": g["geometry"], "alphabet": "standard", "pattern": pattern,
            "observable": np.ascontiguousarray(g["observable"]), "known": False}


def main():
    cli = sys.argv[1]
    reps = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    os.sched_setaffinity(0, {os.sched_getaffinity(0).pop()})
    doc = document()
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump({k: (v.tolist() if isinstance(v, np.ndarray) else v) for k, v in doc.items()}, f)
        path = f.name
    py, cpp, tool, py_cpu, cpp_cpu, tool_cpu = [], [], [], [], [], []
    children = lambda: (lambda r: r.ru_utime + r.ru_stime)(resource.getrusage(resource.RUSAGE_CHILDREN))
    try:
        quorvane.divide(**doc)
        for _ in range(reps):
            cpu, start = time.process_time(), time.perf_counter()
            result = quorvane.divide(**doc)
            py.append(time.perf_counter() - start)
            py_cpu.append(time.process_time() - cpu)
            del result
            cpu = time.process_time()
            cpp.append(quorvane._divide_seconds(**doc))
            cpp_cpu.append(time.process_time() - cpu)
            cpu, child, start = time.process_time(), children(), time.perf_counter()
            out = subprocess.run([cli, "divide", path], capture_output=True, check=True).stdout
            json.loads(out)
            tool.append(time.perf_counter() - start)
            tool_cpu.append(time.process_time() - cpu + children() - child)
    finally:
        os.unlink(path)
    ms = lambda v: statistics.median(v) * 1e3
    ratio = lambda a, b: statistics.median(x / y for x, y in zip(a, b))
    print(f"N = {len(doc['observable'])}, unknown count, {reps} repetitions on one core")
    print(f"quorvane.divide        median {ms(py):8.1f} ms   min {min(py) * 1e3:7.1f}   max {max(py) * 1e3:7.1f}")
    print(f"in-process C++ command median {ms(cpp):8.1f} ms   min {min(cpp) * 1e3:7.1f}   max {max(cpp) * 1e3:7.1f}")
    print(f"quorvane-cli + JSON    median {ms(tool):8.1f} ms")
    print(f"ratio python / C++     {ratio(py, cpp):.3f}   worst {max(x / y for x, y in zip(py, cpp)):.3f}")
    print(f"ratio cli / python     {ratio(tool, py):.2f}")
    print(f"processor time: python {ms(py_cpu):.1f} ms, C++ command {ms(cpp_cpu):.1f} ms, cli + JSON {ms(tool_cpu):.1f} ms;"
          f" python / C++ {ratio(py_cpu, cpp_cpu):.3f} (worst {max(x / y for x, y in zip(py_cpu, cpp_cpu)):.3f}),"
          f" cli / python {ratio(tool_cpu, py_cpu):.2f}")


if __name__ == "__main__":
    main()
