#!/usr/bin/env python3
"""Whole-process start-up pairs: several programs started in turn, the first the yardstick.

    tests/bench/startup_pairs.py [--runs N] [--no-wm] PROGRAM [PROGRAM ...]

Each PROGRAM is a start-up benchmark program (startup_bench_menus, the
yardstick: a bare QMainWindow with the main window's Chinese menu bar and
status bar; startup_bench_bare, the same with no text; startup_bench_quillcat; or a copy of
one from an older build placed in the same bin/ folder, so that it reads the
same shipped data). Give the yardstick first:

    tests/bench/startup_pairs.py BIN/startup_bench_menus BIN/startup_bench_bare BIN/startup_bench_quillcat
 Under a display of its own
(as startup_bench.py: Xvfb, openbox unless --no-wm) one start first imports the
shipped seed into a new user folder; then the programs run in turn, A B C A B C
..., N rounds after a warm-up round, each on that folder (a second start) in its
whole-process form: it ends itself (_exit) the moment its main window is first
exposed. Each run is started directly (no shell in between) and timed from its
start to its end, wall clock and CPU (user and system, from wait4). Prints each
program's medians and the median of its per-round ratios to the first program.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import startup_bench  # noqa: E402


def run_once(program, env):
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        started = time.perf_counter()
        pid = os.posix_spawn(program, [program], env, file_actions=[
            (os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - started
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"startup_pairs: {program} ended with {status}")
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--no-wm", action="store_true")
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]
    for program in programs:
        if not os.access(program, os.X_OK):
            sys.exit(f"startup_pairs: no program {program}")
    work = tempfile.mkdtemp(prefix="startup-pairs-")
    runtime = tempfile.mkdtemp(prefix="startup-pairs-run-", dir="/dev/shm" if os.path.isdir("/dev/shm") else work)
    xvfb, wm, display_env = startup_bench.start_display(work, not args.no_wm)
    try:
        user = startup_bench.user_env(display_env, os.path.join(work, "user"), runtime)
        # The seed import, by a program that quits normally.
        seeding = [p for p in programs if "quillcat" in os.path.basename(p)] or programs
        startup_bench.timed(seeding[0], user)
        whole = dict(user)
        whole.pop("STARTUP_BENCH_QUIT", None)   # each ends itself at its first expose
        walls = {p: [] for p in programs}
        cpus = {p: [] for p in programs}
        for round_number in range(args.runs + 1):
            for program in programs:
                wall, cpu = run_once(program, whole)
                if round_number:
                    walls[program].append(wall)
                    cpus[program].append(cpu)
        first = programs[0]
        print(f"| program | wall ms | CPU ms | wall / {os.path.basename(first)} | CPU / {os.path.basename(first)} |")
        print("|---|---|---|---|---|")
        for program in programs:
            wall_ratio = statistics.median(a / b for a, b in zip(walls[program], walls[first]))
            cpu_ratio = statistics.median(a / b for a, b in zip(cpus[program], cpus[first]))
            print(f"| {os.path.basename(program)} | {statistics.median(walls[program]):.1f} "
                  f"| {statistics.median(cpus[program]):.1f} | {wall_ratio:.3f} | {cpu_ratio:.3f} |")
        print(f"load average after the runs: {os.getloadavg()[0]:.1f}")
    finally:
        if wm:
            wm.kill()
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
