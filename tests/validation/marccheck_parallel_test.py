#!/usr/bin/env python3
"""marccheck's worker processes: a run shared among workers (-j 4, -j 8) writes
the same standard output, standard error and exit status as one process
(-j 1), for several files (damaged records and reader warnings at chunk
boundaries, a file that cannot be opened), the configurable checks with the
shipped settings imported and from the user's store (tags the first chunk,
which the parent checks, never met among them), the data check, CNMARC
and a file without findings; a closed standard output ends the run and its
workers; a worker that dies makes the run fail, never end short; a pipe given
as the file is read by one process.
usage: marccheck_parallel_test.py MARCCHECK QSETTINGS SAMPLES.mrc SETTINGS_DIR WORKDIR
"""
import glob
import os
import signal
import subprocess
import sys
import time

MARCCHECK, QSETTINGS, SAMPLES, SETTINGS, WORK = sys.argv[1:6]
# Records per chunk in marccheck: the damage is placed around its boundaries.
CHUNK = 256
# Generous: a slow machine under load still finishes well within it.
LIMIT = 120


def split_records(data):
    records, at = [], 0
    while at < len(data):
        length = int(data[at:at + 5])
        records.append(data[at:at + length])
        at += length
    return records


def write(name, data):
    path = os.path.join(WORK, name)
    with open(path, "wb") as out:
        out.write(data)
    return path


def repeated(records, count):
    return [records[i % len(records)] for i in range(count)]


def damaged(records):
    """Bytes that begin no record before the first record of the second
    chunk and before the last of the first, a record whose leader's length is
    wrong opening the third chunk, and stray bytes after the last record."""
    body = repeated(records, 3 * CHUNK + 40)
    body[CHUNK - 1] = b"junk" + body[CHUNK - 1]
    body[CHUNK] = b"more junk" + body[CHUNK]
    cut = bytearray(body[2 * CHUNK])
    cut[0:5] = b"%05d" % (len(cut) + 7)
    body[2 * CHUNK] = bytes(cut)
    return b"".join(body) + b"trailing bytes"


def run(args, env):
    done = subprocess.run([MARCCHECK] + args, capture_output=True, env=env, timeout=LIMIT)
    return done.returncode, done.stdout, done.stderr


def compare(name, args, env, jobs, status):
    alone = run(["-j", "1"] + args, env)
    shared = run(["-j", str(jobs)] + args, env)
    # Findings are lines: a run that wrote none (a usage error) proves nothing.
    if alone[0] != status or (status != 0) != bool(alone[1]):
        print("%s: -j 1 exit %d (expected %d), %d bytes of findings" % (name, alone[0], status, len(alone[1])))
        return 1
    if shared == alone:
        return 0
    print("%s: -j %d differs from -j 1: exit %d against %d, stdout %d against %d bytes, stderr %d against %d bytes"
          % (name, jobs, shared[0], alone[0], len(shared[1]), len(alone[1]), len(shared[2]), len(alone[2])))
    return 1


def children_of(pid):
    found = []
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as src:
                fields = src.read().rpartition(")")[2].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(stat.split("/")[2]))
    return found


def wait_for(condition):
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return False


def group_gone(group):
    try:
        os.killpg(group, 0)
        return False
    except ProcessLookupError:
        return True


def closed_output(path, env):
    """Like `marccheck -j 4 ... | head -1`: the run ends, and none of its
    processes is left (the workers share its process group)."""
    proc = subprocess.Popen([MARCCHECK, "-j", "4", "-c", "11111", "-s", REG, path], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env, start_new_session=True)
    proc.stdout.readline()
    proc.stdout.close()
    try:
        proc.wait(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        proc.kill()
        print("a closed standard output: the run did not end")
        return 1
    if not wait_for(lambda: group_gone(proc.pid)):
        os.killpg(proc.pid, signal.SIGKILL)
        print("a closed standard output: workers were left running")
        return 1
    return 0


def dead_worker(path, env):
    """A worker killed while the parent waits to write: exit 2 and a message."""
    proc = subprocess.Popen([MARCCHECK, "-j", "2", "-c", "11111", "-s", REG, path], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, start_new_session=True)
    if not wait_for(lambda: len(children_of(proc.pid)) == 2):
        proc.kill()
        print("a dead worker: the workers never started")
        return 1
    os.kill(children_of(proc.pid)[0], signal.SIGKILL)
    out, err = proc.communicate(timeout=LIMIT)
    last = err.splitlines()[-1] if err else b""
    if proc.returncode != 2 or "检查进程".encode("utf-8") not in last:
        print("a dead worker: exit %d, last message %r" % (proc.returncode, last))
        return 1
    return 0


def piped_input(path, env):
    """A pipe given as the file is read once, by one process, whatever -j says."""
    with open(path, "rb") as src:
        piped = subprocess.run([MARCCHECK, "-j", "4", "-s", REG, "/dev/stdin"], stdin=src, capture_output=True,
                               env=env, timeout=LIMIT)
    alone = run(["-j", "1", "-s", REG, path], env)
    if (piped.returncode, piped.stdout) != alone[:2]:
        print("a pipe as the file: exit %d against %d, %d against %d bytes"
              % (piped.returncode, alone[0], len(piped.stdout), len(alone[1])))
        return 1
    return 0


def main():
    global REG
    os.makedirs(WORK, exist_ok=True)
    REG = write("empty.reg", b"Windows Registry Editor Version 5.00\r\n\r\n")
    with open(SAMPLES, "rb") as src:
        records = split_records(src.read())
    big = write("big.mrc", b"".join(repeated(records, 12 * CHUNK + 17)))
    broken = write("broken.mrc", damaged(records))
    small = write("small.mrc", b"".join(repeated(records, CHUNK + 5)))
    larger = write("larger.mrc", b"".join(repeated(records, 40 * CHUNK)))
    # The first chunk holds one sample only: the workers meet the other
    # samples' tags first and read their rules from the store themselves.
    late = write("late-tags.mrc", b"".join(repeated(records[:1], CHUNK) + repeated(records, 3 * CHUNK)))
    one_chunk = write("one-chunk.mrc", b"".join(repeated(records, CHUNK)))
    missing = os.path.join(WORK, "missing.mrc")
    shipped = sorted(glob.glob(os.path.join(SETTINGS, "*.reg")))
    imports = [a for reg in shipped for a in ("-s", reg)]
    # A user's store holding the shipped settings, as the first start leaves it.
    home = os.path.join(WORK, "config")
    store = os.path.join(home, "quillon", "settings.db")
    if not os.path.exists(store):
        for reg in shipped:
            subprocess.run([QSETTINGS, "--store", store, "import", reg], check=True, capture_output=True)
    env = dict(os.environ, XDG_CONFIG_HOME=home)
    empty_home = dict(os.environ, XDG_CONFIG_HOME=os.path.join(WORK, "no-config"))
    clean = os.path.join(WORK, "clean.mrc")
    cases = [
        ("data check over several files", ["-s", REG, big, broken, missing, small], env, 4, 2),
        ("-c 11111, the shipped settings imported", ["-c", "11111"] + imports + [broken, big], env, 4, 1),
        ("-c 11111 from the user's store", ["-c", "11111", broken, small], env, 4, 1),
        ("-c 11111 without a user's store", ["-c", "11111", big], empty_home, 4, 1),
        ("-F cnmarc", ["-F", "cnmarc", "-c", "11111", "-s", REG, big], env, 4, 1),
        ("a file that cannot be opened first", ["-s", REG, missing, small], env, 4, 2),
        ("more workers than chunks", ["-c", "11111", "-s", REG, small], env, 8, 1),
        ("tags first met after the first chunk, user's store", ["-c", "11111", late], env, 4, 1),
        ("tags first met after the first chunk, settings imported", ["-c", "11111"] + imports + [late], env, 4, 1),
        ("one chunk: no worker", ["-c", "11111", one_chunk], env, 4, 1),
        ("-l X -g 1 -c 10101", ["-l", "X", "-g", "1", "-c", "10101", "-s", REG, broken], env, 3, 1),
    ]
    failures = 0
    # No finding at all: the union record marked "x" of marccheck_test, made from the first sample.
    union = clean_union_record()
    if union:
        write("clean.mrc", b"".join([union] * (2 * CHUNK + 3)))
        cases.append(("no record with findings", ["-g", "1", "-s", REG, clean], env, 4, 0))
    else:
        failures += 1
        print("could not make a record without findings")
    for name, args, environment, jobs, status in cases:
        failures += compare(name, args, environment, jobs, status)
    failures += piped_input(big, env)
    failures += closed_output(larger, env)
    failures += dead_worker(larger, env)
    return 1 if failures else 0


def clean_union_record():
    """The first sample with 001 "MRV 11224466" and a 099 $a of it, $b "x",
    made with yaz-marcdump from the line format as marccheck_test does."""
    dump = subprocess.run(["yaz-marcdump", SAMPLES], capture_output=True, check=True).stdout.decode("utf-8")
    lines = dump.split("\n\n")[0].split("\n")
    lines[1] = "001 MRV 11224466"
    text = "\n".join(lines).replace("100 10 ", "099    $a MRV 11224466 $b x\n100 10 ") + "\n\n"
    src = write("union-x.txt", text.encode("utf-8"))
    made = subprocess.run(["yaz-marcdump", "-i", "line", "-o", "marc", src], capture_output=True)
    return made.stdout if made.returncode == 0 else None


if __name__ == "__main__":
    sys.exit(main())
