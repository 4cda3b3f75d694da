#!/usr/bin/env python3
"""`qstore import` of the MARC 21 samples repeated to N records, against a
one-transaction bulk sqlite3 insert of the same rows.

Usage: scripts/bench-qstore-import.py [BUILD_DIR] [RECORDS] [PAIRS]
(defaults build/release, 100000, 7). Built, never run by the tests.

Both sides are separate processes that start from a copy of the same empty
store (made once by `qstore`, administrator seeded) and run in turn, A B A B.
The bulk side reads the same file, cuts it into the same records the import
stores (each up to and including its terminator), and inserts rows with the
same values on one prepared statement in one transaction (Python's sqlite3,
executemany). It prints each side's median wall and CPU seconds and the median
of the per-pair ratios; a wide spread says the machine was busy.
"""

import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLES = os.path.join(ROOT, "tests", "record", "data", "sample-utf8.mrc")
STORE_FILE = "mervobm.mdb"     # the local store's file in its folder

# The bulk side: the same rows in one transaction on one statement.
BULK = r"""
import sqlite3, sys
db_path, records_path, columns, fixed = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
data = open(records_path, "rb").read()
def rows():
    at, number = 0, 0
    while True:
        end = data.find(b"\x1d", at)
        if end < 0:
            return
        number += 1
        yield (number, fixed[0], data[at:end + 1], *fixed[1:])
        at = end + 1
        while at < len(data) and data[at] in b"\r\n":
            at += 1
db = sqlite3.connect(db_path, isolation_level=None)
marks = ", ".join("?" * (len(fixed) + 2))
db.execute("BEGIN")
db.executemany(f"INSERT INTO table_marc ({columns}) VALUES ({marks})", rows())
db.execute("COMMIT")
"""


def store_file(folder):
    path = os.path.join(folder, STORE_FILE)
    if not os.path.exists(path):
        raise SystemExit(f"no store file in {folder}")
    return path


def timed(argv, env):
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if status != 0:
        raise SystemExit(f"{argv[0]} failed: {err}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    pairs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    qstore = os.path.join(build, "bin", "qstore")
    env = dict(os.environ, QUILLON_PASSWORD="1", QT_QPA_PLATFORM="offscreen")

    work = tempfile.mkdtemp(prefix="qstore-bench-")
    try:
        samples = [r + b"\x1d" for r in open(SAMPLES, "rb").read().split(b"\x1d") if r.strip()]
        records = os.path.join(work, "records.usf")     # a UTF-8 export type
        with open(records, "wb") as out:
            for i in range(count):
                out.write(samples[i % len(samples)])

        empty = os.path.join(work, "empty")
        os.mkdir(empty)
        subprocess.run([qstore, empty, "list", "admin", "edit"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        template = store_file(empty)

        # The values the import gives every row, read back from one import.
        reference = os.path.join(work, "reference")
        shutil.copytree(empty, reference)
        subprocess.run([qstore, reference, "import", records, "usmarc", "admin"], env=env,
                       check=True, stdout=subprocess.DEVNULL)
        db = sqlite3.connect(store_file(reference))
        names = [c[1] for c in db.execute("PRAGMA table_info(table_marc)")]
        first = db.execute("SELECT * FROM table_marc ORDER BY recordid LIMIT 1").fetchone()
        stored = db.execute("SELECT COUNT(*) FROM table_marc").fetchone()[0]
        db.close()
        fixed = [(n, v) for n, v in zip(names, first)
                 if n not in ("recordid", "editmarc") and v is not None]
        columns = ", ".join(["recordid", fixed[0][0], "editmarc"] + [n for n, _ in fixed[1:]])
        bulk_fixed = [str(v) for _, v in fixed]

        def fresh(name):
            folder = os.path.join(work, name)
            shutil.rmtree(folder, ignore_errors=True)
            os.mkdir(folder)
            shutil.copy(template, folder)
            return folder

        a, b = [], []
        for i in range(pairs + 1):       # the first pair warms the caches
            folder = fresh("a")
            ra = timed([qstore, folder, "import", records, "usmarc", "admin"], env)
            folder = fresh("b")
            rb = timed([sys.executable, "-c", BULK, store_file(folder), records, columns,
                        *bulk_fixed], env)
            if i > 0:
                a.append(ra)
                b.append(rb)

        def median(runs, k):
            return statistics.median(r[k] for r in runs)

        print(f"{count} records ({os.path.getsize(records)} bytes), {stored} rows each, "
              f"{pairs} pairs")
        print("| case | wall s (median) | CPU s (median) | max RSS KB |")
        print("|---|---|---|---|")
        print(f"| qstore import | {median(a, 0):.3f} | {median(a, 1):.3f} | {max(r[2] for r in a)} |")
        print(f"| bulk sqlite3 insert | {median(b, 0):.3f} | {median(b, 1):.3f} | {max(r[2] for r in b)} |")
        ratios_wall = [x[0] / y[0] for x, y in zip(a, b)]
        ratios_cpu = [x[1] / y[1] for x, y in zip(a, b)]
        print(f"ratio import/bulk, median of pairs: wall {statistics.median(ratios_wall):.2f} "
              f"(min {min(ratios_wall):.2f}, max {max(ratios_wall):.2f}), "
              f"CPU {statistics.median(ratios_cpu):.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
