#!/usr/bin/env python3
"""Start to the mapped main window: the program against bare Qt main windows.

    tests/bench/startup_bench.py [BIN-FOLDER] [--pairs N] [--no-wm]

Runs under a display of its own (Xvfb, with openbox as the window manager
unless --no-wm; the runs begin once openbox says it has started) the three
benchmark programs of the release tree's bin/, which write "exposed" the moment
their main window is first exposed: startup_bench_quillcat (the program's own
start), startup_bench_menus (the yardstick: a bare QMainWindow with the main
window's Chinese menu bar and status bar) and startup_bench_bare (a bare QMainWindow with no
text). Each run is timed from its start to that line; the program then quits
as a user's quit ends it, untimed, so that the next start finds what a normal
end leaves. The runs go in turn, program, menus, bare, and the figures are the
median of each and the median of the rounds' ratios to each yardstick. The program's runs also time the first search window: its
first search window opens once the main window is on the screen, and the last
column is the time from the start until it has been painted.

Second start: one start first imports the shipped seed into a new user folder,
then every pair starts on it. First start: every program run gets a new, empty
user folder, so each one imports the seed. The runtime folder (the lock) is on
a memory file system where there is one, as a desktop session's is.
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def start_display(work, window_manager):
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as out:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "1280x900x24",
                                 "-nolisten", "tcp"], pass_fds=[out.fileno()], stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not open(display_file).read().strip():
        time.sleep(0.05)
    display = open(display_file).read().strip()
    if not display:
        xvfb.kill()
        sys.exit("startup_bench: Xvfb did not start")
    env = dict(os.environ, DISPLAY=":" + display)
    wm = None
    if window_manager:
        wm = start_window_manager(env)
    return xvfb, wm, env


WM_READY = b"startup-bench-wm-ready"


def start_window_manager(env):
    """openbox, once it says so: it runs its start-up command when it manages the screen."""
    wm = subprocess.Popen(["openbox", "--startup", "echo " + WM_READY.decode()], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([wm.stdout], [], [], left)[0]:
            wm.kill()
            sys.exit("startup_bench: openbox did not start")
        line = wm.stdout.readline()
        if not line:
            sys.exit("startup_bench: openbox ended at its start")
        if WM_READY in line:
            break
    # Whatever it prints later is read and dropped, so that it never blocks on the pipe.
    threading.Thread(target=lambda: wm.stdout.read(), daemon=True).start()
    return wm


def user_env(base, home, runtime_base):
    runtime = os.path.join(runtime_base, os.path.basename(home))
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return dict(base, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                STARTUP_BENCH_QUIT="1")


def timed(program, env, with_child=False):
    """Seconds from the start to the "exposed" line (and to the "child" line, the
    first search window painted, with with_child); then the program's own end, untimed."""
    if with_child:
        env = dict(env, STARTUP_BENCH_CHILD="1")
    started = time.perf_counter()
    child = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = child.stdout.readline()
    seconds = time.perf_counter() - started
    child_seconds = None
    if with_child and line.strip() == b"exposed":
        if child.stdout.readline().strip() == b"child":
            child_seconds = time.perf_counter() - started
    try:
        child.stdout.read()
        child.wait(timeout=60)
    except subprocess.TimeoutExpired:
        child.kill()
        sys.exit(f"startup_bench: {program} did not end after its window showed")
    if line.strip() != b"exposed":
        sys.exit(f"startup_bench: {program} ended without showing its main window ({child.returncode})")
    if with_child:
        if child_seconds is None:
            sys.exit(f"startup_bench: {program} showed no search window in its main window")
        return seconds, child_seconds
    return seconds


def series(name, ours, yardsticks, ours_env, yardstick_env, pairs):
    """The program and each yardstick in turn, the ratios taken round by round."""
    a, whole = [], []
    b = [[] for _ in yardsticks]
    for _ in range(pairs):
        exposed, painted = timed(ours, ours_env(), with_child=True)
        a.append(exposed)
        whole.append(painted)
        for k, yardstick in enumerate(yardsticks):
            b[k].append(timed(yardstick, yardstick_env))
    cells = [f"{statistics.median(a) * 1000:.0f} ms"]
    cells += [f"{statistics.median(times) * 1000:.0f} ms" for times in b]
    for times in b:
        ratios = sorted(x / y for x, y in zip(a, times))
        cells.append(f"{statistics.median(ratios):.2f}x ({ratios[0]:.2f}-{ratios[-1]:.2f})")
    print(f"| {name} | " + " | ".join(cells) + f" | {statistics.median(whole) * 1000:.0f} ms |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin", nargs="?", default=os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--no-wm", action="store_true")
    args = parser.parse_args()
    ours = os.path.abspath(os.path.join(args.bin, "startup_bench_quillcat"))
    menus = os.path.abspath(os.path.join(args.bin, "startup_bench_menus"))
    bare = os.path.abspath(os.path.join(args.bin, "startup_bench_bare"))
    for program in (ours, menus, bare):
        if not os.access(program, os.X_OK):
            sys.exit(f"startup_bench: build {program} first")
    work = tempfile.mkdtemp(prefix="startup-bench-")
    runtime = tempfile.mkdtemp(prefix="startup-bench-run-", dir="/dev/shm" if os.path.isdir("/dev/shm") else work)
    xvfb, wm, display_env = start_display(work, not args.no_wm)
    try:
        bare_env = user_env(display_env, os.path.join(work, "bare"), runtime)
        print("| start | program | QMainWindow with the menus | bare QMainWindow, no text "
              "| ratio to the menus (median of rounds, min-max) | ratio to the bare window "
              "| program, first search window painted |")
        print("|---|---|---|---|---|---|---|")
        second = user_env(display_env, os.path.join(work, "second"), runtime)
        timed(ours, second)   # the first start: imports the seed
        timed(menus, bare_env)
        timed(bare, bare_env)
        series("second start", ours, (menus, bare), lambda: second, bare_env, args.pairs)
        counter = iter(range(10 ** 6))
        series("first start (seed import)", ours, (menus, bare),
               lambda: user_env(display_env, os.path.join(work, f"first{next(counter)}"), runtime),
               bare_env, args.pairs)
    finally:
        if wm:
            wm.kill()
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
