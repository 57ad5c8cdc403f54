"""Two divisions of a million samples in two Python threads at once, against one after the other.

    PYTHONPATH=build/release/python python3 bench/python/threads_bench.py [reps]
"""
import statistics
import sys
import threading
import time

import quorvane
from divide_bench import document


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    doc = document()
    quorvane.divide(**doc)
    apart, together = [], []
    for _ in range(reps):
        start = time.perf_counter()
        quorvane.divide(**doc)
        quorvane.divide(**doc)
        apart.append(time.perf_counter() - start)
        threads = [threading.Thread(target=quorvane.divide, kwargs=doc) for _ in range(2)]
        start = time.perf_counter()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        together.append(time.perf_counter() - start)
    print(f"two divisions, {reps} repetitions: one after the other {statistics.median(apart) * 1e3:.1f} ms,"
          f" in two threads {statistics.median(together) * 1e3:.1f} ms,"
          f" ratio {statistics.median(t / a for t, a in zip(together, apart)):.2f}")


if __name__ == "__main__":
    main()
