"""A study of 100,000 trials from Python against `quorvane-cli study` with the same threads.

    PYTHONPATH=build/release/python python3 bench/python/study_bench.py build/release/cli/quorvane-cli [threads] [reps]
"""
import json
import statistics
import subprocess
import sys
import time

import quorvane

STUDY = {"params": "200 (Standard)", "pattern": [3, 11], "noise": [0, 25, 50, 75, 100], "counts": ["unknown"],
         "trials": 20000, "seed": 1}


def main():
    cli = sys.argv[1]
    threads = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    reps = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    py, tool = [], []
    for _ in range(reps):
        start = time.perf_counter()
        summary = quorvane.study(**STUDY, threads=threads)
        py.append(time.perf_counter() - start)
        start = time.perf_counter()
        out = subprocess.run([cli, "study", "-", "--threads", str(threads)], input=json.dumps(STUDY), text=True,
                             capture_output=True, check=True).stdout
        tool.append(time.perf_counter() - start)
        assert json.loads(out) == json.loads(json.dumps(summary))
    print(f"{5 * STUDY['trials']} trials, {threads} threads, {reps} repetitions: quorvane.study median"
          f" {statistics.median(py):.2f} s, quorvane-cli study {statistics.median(tool):.2f} s, median ratio"
          f" {statistics.median(p / t for p, t in zip(py, tool)):.3f}")


if __name__ == "__main__":
    main()
