#!/usr/bin/env python3
"""marccheck for a user whose program never started (no store yet): without
-s it checks with the shipped settings beside it, as the program would after
its first start, with the same output as -s every shipped .reg in name order
(taken from the store the build made of them) and as -s copies of them that
differ, in one process and in workers, and leaves the user's settings folder as it
was. Beside a marccheck without shipped settings it says so and checks
nothing.
usage: marccheck_first_start_test.py MARCCHECK SAMPLES.mrc SETTINGS_DIR WORKDIR
"""
import glob
import os
import shutil
import subprocess
import sys

MARCCHECK, SAMPLES, SETTINGS, WORK = sys.argv[1:5]
LIMIT = 120


def run(marccheck, args, home):
    # The copy below still finds the libraries built beside the original.
    libraries = os.pathsep.join(filter(None, [os.path.dirname(MARCCHECK), os.environ.get("LD_LIBRARY_PATH")]))
    env = dict(os.environ, XDG_CONFIG_HOME=home, LD_LIBRARY_PATH=libraries)
    done = subprocess.run([marccheck] + args, capture_output=True, env=env, timeout=LIMIT)
    return done.returncode, done.stdout, done.stderr


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    home = os.path.join(WORK, "new-user")
    os.makedirs(home)
    shipped = []
    for reg in sorted(glob.glob(os.path.join(SETTINGS, "*.reg"))):
        shipped += ["-s", reg]
    failures = 0
    expected = run(MARCCHECK, ["-j", "1", "-c", "11111"] + shipped + [SAMPLES], home)
    if expected[0] != 1 or not expected[1]:
        print("-s every shipped .reg: exit %d, %d bytes of findings" % (expected[0], len(expected[1])))
        return 1
    for jobs in ("1", "2"):
        got = run(MARCCHECK, ["-j", jobs, "-c", "11111", SAMPLES], home)
        if got != expected:
            failures += 1
            unknown = got[1].decode("utf-8", "replace").count("在规则中不存在")
            print("-j %s without a store: exit %d against %d, %d bytes against %d, %d fields unknown to the rules"
                  % (jobs, got[0], expected[0], len(got[1]), len(expected[1]), unknown))
    # Copies that differ from the shipped files (a blank line more) are imported,
    # not taken from the snapshot the build made of the shipped ones.
    copies = os.path.join(WORK, "copies")
    os.makedirs(copies)
    edited = []
    for reg in shipped[1::2]:
        copy = os.path.join(copies, os.path.basename(reg))
        with open(reg, "rb") as source, open(copy, "wb") as target:
            target.write(source.read() + b"\r\n")
        edited += ["-s", copy]
    got = run(MARCCHECK, ["-j", "1", "-c", "11111"] + edited + [SAMPLES], home)
    if got != expected:
        failures += 1
        print("-s edited copies: exit %d against %d, %d bytes against %d" % (got[0], expected[0], len(got[1]), len(expected[1])))
    if os.listdir(home):
        failures += 1
        print("the user's settings folder was written: %s" % os.listdir(home))

    # A marccheck with no shipped settings beside it: a clear refusal.
    alone = os.path.join(WORK, "alone")
    os.makedirs(alone)
    copy = os.path.join(alone, "marccheck")
    shutil.copy2(MARCCHECK, copy)
    status, out, err = run(copy, ["-c", "11111", SAMPLES], home)
    if status != 2 or out or b"no settings" not in err or b"-s FILE.reg" not in err:
        failures += 1
        print("without shipped settings: exit %d, %d bytes of findings, stderr %r" % (status, len(out), err[:300]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
