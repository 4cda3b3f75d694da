#!/usr/bin/env python3
"""Checks marccheck's ISBN and ISSN verdicts against python-stdnum.

Makes valid and invalid ISBN-10, ISBN-13 and ISSN values (hyphens in random
places, a lower-case x for ten), writes one MARC 21 record per value, runs
marccheck over the file and compares each record's "ISBN错误;" or "ISSN错误;"
finding with stdnum's is_valid (ISBN-10s of the registration groups 978 and
979 among them). Exit 77 (skipped) without stdnum.
usage: isbn_oracle.py MARCCHECK WORKDIR
"""
import os
import random
import subprocess
import sys

try:
    from stdnum import isbn, issn
except ImportError:
    print("python3-stdnum is not installed", file=sys.stderr)
    sys.exit(77)

FT, RT, SF = b"\x1e", b"\x1d", b"\x1f"


def iso2709(fields):
    """fields: (tag, bytes) with data fields already holding indicators and subfields."""
    directory, data = b"", b""
    for tag, body in fields:
        body += FT
        directory += tag.encode() + b"%04d%05d" % (len(body), len(data))
        data += body
    base = 24 + len(directory) + 1
    length = base + len(data) + 1
    leader = b"%05dnam a22%05d   4500" % (length, base)
    return leader + directory + FT + data + RT


def hyphenate(rng, digits):
    """Hyphens in random places."""
    out = list(digits)
    for _ in range(rng.randint(0, 3)):
        out.insert(rng.randint(1, len(out) - 1), "-")
    return "".join(out)


def part_valid(kind, value):
    return (isbn if kind == "isbn" else issn).is_valid(value)


def candidates(body, with_x):
    return [body + c for c in "0123456789" + ("Xx" if with_x else "")]


def values(rng):
    """(kind, value) pairs, valid and invalid ones of every shape."""
    out = []
    for _ in range(60):
        for kind, size, prefix, module, with_x in (
                ("isbn", 10, "", isbn, True),
                # An ISBN-10 is told from an ISBN-13 by its count of digits alone.
                ("isbn", 10, rng.choice(["978", "979"]), isbn, True),
                ("isbn", 13, rng.choice(["978", "979"]), isbn, False),
                ("issn", 8, "", issn, True)):
            body = prefix + "".join(rng.choice("0123456789") for _ in range(size - 1 - len(prefix)))
            all_values = candidates(body, with_x)
            valid = [v for v in all_values if module.is_valid(v)]
            invalid = [v for v in all_values if not module.is_valid(v)]
            for v in valid[:1] + rng.sample(invalid, min(2, len(invalid))):
                out.append((kind, hyphenate(rng, v.lower() if rng.random() < 0.5 else v)))
    return out


def main():
    marccheck, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    rng = random.Random(20240101)
    cases = values(rng)
    records = b""
    for number, (kind, value) in enumerate(cases, 1):
        tag = "020" if kind == "isbn" else "022"
        records += iso2709([("001", b"R%d" % number),
                            (tag, b"  " + SF + b"a" + value.encode())])
    path = os.path.join(work, "isbn-oracle.mrc")
    with open(path, "wb") as out:
        out.write(records)
    reg = os.path.join(work, "empty.reg")
    with open(reg, "w", encoding="utf-8") as out:
        out.write("Windows Registry Editor Version 5.00\r\n\r\n")
    run = subprocess.run([marccheck, "-g", "1", "-l", "J", "-s", reg, path],
                         capture_output=True, text=True)
    if run.returncode not in (0, 1):
        print(run.stderr, file=sys.stderr)
        return 1
    flagged = set()
    for line in run.stdout.splitlines():
        number, _, text = line.partition("\t")
        if "ISBN错误;" in text or "ISSN错误;" in text:
            flagged.add(int(number))
    wrong = 0
    for number, (kind, value) in enumerate(cases, 1):
        expected_bad = not part_valid(kind, value)
        if expected_bad != (number in flagged):
            wrong += 1
            print("%s %r: stdnum %s, marccheck %s" % (kind, value, "invalid" if expected_bad else "valid",
                                                      "invalid" if number in flagged else "valid"))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
