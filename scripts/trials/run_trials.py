#!/usr/bin/env python3
"""Runs trials of morv-cli side by side and counts, per category, how many held.

usage: run_trials.py CATEGORY[=N] ...   (categories: kills disk damage twoproc cmdline)
Each result is one JSON line in $MORV_TRIALS_DIR/results.jsonl; a trial that did not hold
keeps its home folder for a look and prints how to reproduce it.
"""
import collections
import concurrent.futures
import json
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

DEFAULT_N = {"kills": 40, "disk": 12, "damage": 6, "twoproc": 25, "cmdline": 4}


def main():
    import importlib
    jobs = []
    for arg in sys.argv[1:] or list(DEFAULT_N):
        cat, _, n = arg.partition("=")
        mod = importlib.import_module(cat)
        jobs += mod.trials(int(n) if n else DEFAULT_N[cat])
    counts = collections.defaultdict(lambda: [0, 0])
    os.makedirs(common.WORK, exist_ok=True)
    out = open(os.path.join(common.WORK, "results.jsonl"), "a")
    workers = int(os.environ.get("MORV_TRIALS_JOBS", "8"))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        futures = [pool.submit(fn, *a) for fn, a in jobs]
        for f in concurrent.futures.as_completed(futures):
            try:
                r = f.result()
            except Exception:
                r = {"category": "error", "trial": "?", "held": False,
                     "problems": [traceback.format_exc()], "repro": ""}
            counts[r["category"]][0] += 1
            counts[r["category"]][1] += r["held"]
            out.write(json.dumps(r) + "\n")
            out.flush()
            if not r["held"]:
                print("FAILED %s %s: %s\n  %s" % (r["category"], r["trial"],
                      "; ".join(r["problems"]), r["repro"]), flush=True)
    for cat, (tried, held) in sorted(counts.items()):
        print("%-8s tried %4d held %4d" % (cat, tried, held))


if __name__ == "__main__":
    main()
