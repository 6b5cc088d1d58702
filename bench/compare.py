#!/usr/bin/env python3
"""Runs the same benchmarks of two pimmy_bench binaries in turn, several rounds, and prints the
median of each (the machine is shared: alternating the two keeps their load alike).
Usage: bench/compare.py BEFORE AFTER FILTER [ROUNDS] (run under taskset for fewer cores)."""
import json
import statistics
import subprocess
import sys

before, after, flt = sys.argv[1], sys.argv[2], sys.argv[3]
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
times = {}
for _ in range(rounds):
    for label, binary in (("before", before), ("after", after)):
        out = subprocess.run([binary, f"--benchmark_filter={flt}", "--benchmark_format=json",
                              "--benchmark_repetitions=3"], capture_output=True, text=True, check=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("run_type") == "iteration":
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
                times.setdefault((b["run_name"], label), []).append(b["real_time"] * scale)
names = sorted({n for n, _ in times})
print(f"{'benchmark':60} {'before ms':>10} {'after ms':>10} {'ratio':>6}")
for n in names:
    b = statistics.median(times.get((n, "before"), [float("nan")]))
    a = statistics.median(times.get((n, "after"), [float("nan")]))
    print(f"{n:60} {b:10.4f} {a:10.4f} {a / b:6.2f}")
