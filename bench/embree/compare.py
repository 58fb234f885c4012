#!/usr/bin/env python3
"""Runs vellumo_embree_bench and prints, per model, our mesh queries against Embree's,
then the final renders' traced rays per second against Embree's on the same model.

Usage: compare.py BENCH_BINARY [extra benchmark flags...]

Every benchmark runs --benchmark_repetitions times (default 5, interleaved in random
order so that a busy machine slows all of them alike); the tables show median
throughputs in million rays per second, the ratios ours / Embree with its box test, and
for the renders the ratio to Embree's single-thread rate (with its box test) on the
rendered document's model times the number of render threads.
"""
import json
import re
import statistics
import subprocess
import sys
import tempfile
from collections import defaultdict


def run(binary, flags):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        args = [binary, "--benchmark_out=" + out.name, "--benchmark_out_format=json",
                "--benchmark_enable_random_interleaving=true"]
        if not any(f.startswith("--benchmark_repetitions") for f in flags):
            args.append("--benchmark_repetitions=5")
        # The 2000 x 2000 renders take minutes each: run them by name when wanted.
        if not any(f.startswith("--benchmark_filter") for f in flags):
            args.append("--benchmark_filter=-BM_FinalRenderSquare")
        subprocess.run(args + flags, check=True, stdout=subprocess.DEVNULL)
        with open(out.name) as f:
            return json.load(f)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    data = run(sys.argv[1], sys.argv[2:])
    rates = defaultdict(list)  # (benchmark, model) -> [Mrays/s]
    labels = {}
    renders = defaultdict(list)  # (preset, threads, width) -> [Mrays/s]
    render_labels = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        r = re.match(r"BM_FinalRender/(\d+)/(\d+)/(\d+)", b["name"])
        if r:
            key = tuple(int(g) for g in r.groups())
            renders[key].append(b["Mrays/s"])
            render_labels[key] = b.get("label", b["name"])
            continue
        m = re.match(r"BM_(\w+)/(\d+)$", b["name"])
        if not m or "Mrays/s" not in b:
            continue
        key = (m.group(1), int(m.group(2)))
        rates[key].append(b["Mrays/s"])
        labels[key[1]] = b.get("label", str(key[1]))
    med = {k: statistics.median(v) for k, v in rates.items()}
    models = sorted({k[1] for k in med})
    print("| model | Occluded ours | Embree | Embree + box | ratio | Intersect ours | Embree | Embree + box | ratio |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for p in models:
        def g(name):
            return med.get((name, p))
        def f(v):
            return "-" if v is None else f"{v:.1f}"
        def r(a, b):
            return "-" if a is None or b is None else f"{a / b:.2f}x"
        oo, eo, eob = g("OursOccluded"), g("EmbreeOccluded"), g("EmbreeOccludedBoxTest")
        oi, ei, eib = g("OursIntersect"), g("EmbreeIntersect"), g("EmbreeIntersectBoxTest")
        print(f"| {labels[p]} | {f(oo)} | {f(eo)} | {f(eob)} | {r(oo, eob)} | {f(oi)} | {f(ei)} | {f(eib)} | {r(oi, eib)} |")
    if renders:
        print()
        print("| final render | traced rays, Mrays/s | threads x Embree + box on its model | ratio |")
        print("|---|---:|---:|---:|")
        for key in sorted(renders):
            rate = statistics.median(renders[key])
            embree = med.get(("EmbreeOccludedBoxTest", 100 + key[0]))
            ref = None if embree is None else key[1] * embree
            ratio = "-" if ref is None else f"{rate / ref:.2f}x"
            print(f"| {render_labels[key]} | {rate:.1f} | {'-' if ref is None else f'{ref:.1f}'} | {ratio} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
