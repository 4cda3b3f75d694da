#!/usr/bin/env python3
"""Whole-process pairs of two commands: A B A B ..., the ratio taken pair by pair.

    tests/bench/paired_runs.py [-n RUNS] [--warmup N] [--vs 'COMMAND_B'] -- COMMAND_A [ARG ...]

Each command is started directly (no shell: write one that needs a redirection
as sh -c '...'), its standard input empty and its output thrown away, and timed
from its start until it is reaped: wall clock, and CPU (user and system of
every process it waited for, from wait4). After the warm-up runs, which are not
counted, A and B run in turn RUNS times each. Prints the minimum, median and
maximum of each figure and of the pairs' ratios A/B: pairing keeps a ratio
meaningful when the machine's speed drifts during the runs. Quote the medians.
"""
import argparse
import os
import shlex
import statistics
import sys
import time


def run_once(argv):
    devnull = os.open(os.devnull, os.O_RDWR)
    try:
        started = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, devnull, 0), (os.POSIX_SPAWN_DUP2, devnull, 1),
            (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - started
    finally:
        os.close(devnull)
    return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def spread(name, values, digits):
    low, mid, high = min(values), statistics.median(values), max(values)
    print(f"{name:<12} {low:>10.{digits}f} {mid:>10.{digits}f} {high:>10.{digits}f}")


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("-n", type=int, default=5, dest="runs")
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--vs", default=None)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command_a = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command_a:
        sys.exit("paired_runs: no command")
    commands = {"A": command_a}
    if args.vs:
        commands["B"] = shlex.split(args.vs)
    figures = {name: {"wall": [], "cpu": []} for name in commands}
    statuses = {name: set() for name in commands}
    for round_number in range(args.warmup + args.runs):
        for name, argv in commands.items():
            wall, cpu, status = run_once(argv)
            statuses[name].add(status)
            if round_number >= args.warmup:
                figures[name]["wall"].append(wall)
                figures[name]["cpu"].append(cpu)
    print(f"{'':<12} {'min':>10} {'median':>10} {'max':>10}   ({args.runs} runs each, load {os.getloadavg()[0]:.1f})")
    for name in commands:
        spread(f"{name} wall s", figures[name]["wall"], 3)
        spread(f"{name} cpu s", figures[name]["cpu"], 3)
    if "B" in commands:
        for figure in ("wall", "cpu"):
            ratios = [a / b for a, b in zip(figures["A"][figure], figures["B"][figure]) if b > 0]
            if ratios:
                spread(f"A/B {figure}", ratios, 4)
    for name, seen in statuses.items():
        print(f"{name} exit status: {', '.join(str(s) for s in sorted(seen))}")


if __name__ == "__main__":
    main()
