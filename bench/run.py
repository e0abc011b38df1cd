#!/usr/bin/env python3
"""Builds the benchmarks in Release, runs every program N times one after another and prints one
table: each hot path, its anchor, the median of its ratio to the anchor with the range over the
runs, its goal and whether the goal is met. The same table goes to a Markdown file.

Each row of bench/goals.tsv names a benchmark and the counter in which that benchmark reports its
time over its anchor's, measured in the same run (so a drift of the machine between two runs does
not enter the ratio).

usage: bench/run.py [--runs N] [--build DIR] [--out FILE] [--only PROGRAM] [--no-build]
"""
import argparse
import csv
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_goals(path):
    with open(path, newline="") as f:
        rows = [r for r in csv.DictReader((line for line in f if not line.startswith("#")), delimiter="\t")]
    for r in rows:
        # A row without a goal is reported only: its counter is a figure of its own.
        r["goal"] = float(r["goal"]) if (r.get("goal") or "").strip() else None
    return rows


def build(build_dir):
    env = dict(os.environ, CC=os.environ.get("CC", "gcc"), CXX=os.environ.get("CXX", "g++"))
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "setup.sh")], check=True)
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DBRAMBLE_BENCH=ON", "-DBRAMBLE_TESTS=OFF"], check=True, env=env, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir], check=True, env=env)


def find_program(build_dir, name):
    for dirpath, _, files in os.walk(os.path.join(build_dir, "bench")):
        if name in files:
            return os.path.join(dirpath, name)
    return None


def run_program(path, names):
    # Only the benchmarks a goal names are run; their anchors are measured inside them.
    pattern = "^(" + "|".join(re.escape(n).replace("\\/", "/") for n in sorted(names)) + ")$"
    env = dict(os.environ, GLIBC_TUNABLES="glibc.cpu.x86_rep_movsb_threshold=100000000")
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        # The JSON goes to its own file: some programs print progress of their set-up on stdout.
        done = subprocess.run([path, "--benchmark_filter=" + pattern, "--benchmark_out=" + out.name,
                               "--benchmark_out_format=json"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, env=env)
        if done.returncode != 0:
            sys.exit(f"bench/run.py: {os.path.basename(path)} failed:\n{done.stderr}")
        return {b["name"]: b for b in json.load(open(out.name))["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "benchmarks.md"))
    parser.add_argument("--only", help="run only this program's rows")
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()

    goals = read_goals(os.path.join(ROOT, "bench", "goals.tsv"))
    if args.only:
        goals = [g for g in goals if g["program"] == args.only]
    if not args.no_build:
        build(args.build)

    programs = {}
    for g in goals:
        programs.setdefault(g["program"], set()).add(g["benchmark"])
    samples = {(g["program"], g["benchmark"], g["counter"]): [] for g in goals}
    total = args.runs * len(programs)
    step = 0
    started = time.monotonic()
    for run in range(args.runs):
        for program, names in programs.items():
            step += 1
            print(f"[{step}/{total}] run {run + 1} of {args.runs}: {program} ({len(names)} benchmarks, "
                  f"{time.monotonic() - started:.0f} s so far)", file=sys.stderr, flush=True)
            path = find_program(args.build, program)
            if path is None:
                sys.exit(f"bench/run.py: {program} was not built")
            results = run_program(path, names)
            for g in goals:
                if g["program"] != program:
                    continue
                result = results.get(g["benchmark"])
                if result is not None and g["counter"] in result:
                    samples[(program, g["benchmark"], g["counter"])].append(float(result[g["counter"]]))

    header = ["hot path", "anchor", "median", "min–max", "goal", "result"]
    lines = []
    missed = 0
    goals_set = 0
    for g in goals:
        values = samples[(g["program"], g["benchmark"], g["counter"])]
        ratio = g["goal"] is not None
        goals_set += 1 if ratio else 0
        unit = "x" if ratio else ""
        goal = f"≤ {g['goal']:.2f}x" if ratio else "—"
        if not values:
            lines.append([g["hot_path"], g["anchor"], "—", "—", goal, "no figure"])
            missed += 1 if ratio else 0
            continue
        median = statistics.median(values)
        spread = f"{min(values):.2f}–{max(values):.2f}{unit}"
        if not ratio:
            lines.append([g["hot_path"], g["anchor"], f"{median:.2f}", spread, goal, "reported"])
            continue
        met = median <= g["goal"]
        missed += 0 if met else 1
        lines.append([g["hot_path"], g["anchor"], f"{median:.2f}x", spread, goal, "met" if met else "missed"])

    widths = [max(len(str(row[i])) for row in [header] + lines) for i in range(len(header))]
    for row in [header] + lines:
        print("  ".join(str(cell).ljust(widths[i]) for i, cell in enumerate(row)))

    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w") as f:
        f.write("# Benchmarks\n\n")
        f.write(f"Made by `python3 bench/run.py --runs {args.runs}` on {datetime.date.today().isoformat()}, "
                f"{os.cpu_count()} cores, Release build. Each figure is our time over its anchor's, measured in "
                f"the same run of the same program; the median and the range are over {args.runs} runs. "
                f"Rows without a goal report a figure of their own (named in the row) and are not judged.\n\n")
        f.write("| " + " | ".join(header) + " |\n")
        f.write("|" + "---|" * len(header) + "\n")
        for row in lines:
            f.write("| " + " | ".join(str(c) for c in row) + " |\n")
    print(f"written to {os.path.relpath(args.out, ROOT)}; {goals_set - missed} of {goals_set} goals met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
