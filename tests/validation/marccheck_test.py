#!/usr/bin/env python3
"""marccheck on real records: the first MARC 21 sample record and mutations of
it, and a small CNMARC book, each converted to ISO 2709 by yaz-marcdump from
the line format. The expected lines were worked out by hand from the rules
(grid rows: 1 the record, then every field followed by its subfields).
usage: marccheck_test.py MARCCHECK SAMPLES.mrc CNMARC.txt WORKDIR
"""
import os
import re
import subprocess
import sys

MARCCHECK, SAMPLES, CNMARC, WORK = sys.argv[1:5]

# Rows of the first sample: 2 leader, 6 008, 16 245, 17 $a, 18 260, 22 300.
BASE = ["(2)ERROR:\t记录头标：头标区/17应为1或空位;",
        "(18)ERROR:\t260字段：指示符1取值错误;",
        "(22)ERROR:\t300字段：必备子字段|c不存在;"]

CASES = [
    ("as shipped", lambda r: r, BASE),
    ("a second 245", lambda r: r.replace("260 1  $a Penguin", "245 10 $a Again\n260 1  $a Penguin"),
     [BASE[0], "(18)ERROR:\t245字段：字段不可重复;", "(20)ERROR:\t260字段：指示符1取值错误;",
      "(24)ERROR:\t300字段：必备子字段|c不存在;"]),
    ("245 indicator 1 is 2", lambda r: r.replace("245 10 ", "245 20 "),
     [BASE[0], "(16)ERROR:\t245字段：指示符1取值错误;", BASE[1], BASE[2]]),
    ("an 008 of 39 characters", lambda r: r.replace("00010 eng  ", "00010 eng "),
     [BASE[0], "(6)ERROR:\t008字段：字段长度(40)不正确;", BASE[1], BASE[2]]),
    ("008 dates against 260 $c", lambda r: r.replace("$a Penguin", "$a Penguin $c 1990"),
     [BASE[0], "(6)Warning:\t008字段：008/11-14应为9999;008/07-10与260不对应;",
      BASE[1], "(23)ERROR:\t300字段：必备子字段|c不存在;"]),
    ("a 920 without $a", lambda r: r.replace("300    $a p. cm.", "300    $a p. cm.\n920 1  $b x"),
     BASE + ["(24)ERROR:\t920字段：必备子字段|a,|z不存在;"]),
]

CNMARC_EXPECTED = ["ERROR:\t必备字段：105,801不存在;",
                   "(2)ERROR:\t记录头标：头标区/17应为1或空位;",
                   "ERROR: 文献类型(图书)记录缺少105字段！"]


def lines_to_marc(text, name):
    src = os.path.join(WORK, name + ".txt")
    with open(src, "w", encoding="utf-8") as out:
        out.write(text)
    dst = os.path.join(WORK, name + ".mrc")
    with open(dst, "wb") as out:
        subprocess.run(["yaz-marcdump", "-i", "line", "-o", "marc", src], stdout=out, check=True)
    return dst


def marccheck(args, path):
    run = subprocess.run([MARCCHECK] + args + ["-s", REG, path], capture_output=True, text=True)
    return run.returncode, [l.partition("\t")[2] for l in run.stdout.splitlines()]


def nul_in_a_finding(first):
    """A NUL byte in a value a finding quotes (245's first indicator) ends the
    written text where it stands, as the C string calls do: the finding line
    loses its line end (the next line follows at once), the message box's line
    keeps the one its format adds."""
    rules = os.path.join(WORK, "indicator.reg")
    key = "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\myapp\\configuration\\usmarc\\245]"
    with open(rules, "w", encoding="utf-8") as out:
        out.write("Windows Registry Editor Version 5.00\r\n\r\n%s\r\n"
                  "\"field\"=\"245\"\r\n\"indicator1\"=\"UN\"\r\n\"indicator2\"=\"0-9\"\r\n" % key)
    path = lines_to_marc(first, "nul-indicator")
    with open(path, "rb") as src:
        data = bytearray(src.read())
    base, at = int(data[12:17]), 24
    while data[at] != 0x1E:
        if data[at:at + 3] == b"245":
            data[base + int(data[at + 7:at + 12])] = 0
        at += 12
    with open(path, "wb") as out:
        out.write(bytes(data))
    run = subprocess.run([MARCCHECK, "-l", "X", "-g", "1", "-c", "01000", "-s", rules, path], capture_output=True)
    quoted = "字段 245的指示符1 在规则中未被定义,所以 ".encode("utf-8")
    out_at, err_at = run.stdout.find(quoted), run.stderr.find(quoted)
    after_out = run.stdout[out_at + len(quoted):out_at + len(quoted) + 2] if out_at >= 0 else None
    after_err = run.stderr[err_at + len(quoted):err_at + len(quoted) + 1] if err_at >= 0 else None
    if after_out != b"1\t" or after_err != b"\n":
        print("a NUL in a finding: after it on stdout %r, on stderr %r" % (after_out, after_err))
        return 1
    return 0


def main():
    global REG
    os.makedirs(WORK, exist_ok=True)
    REG = os.path.join(WORK, "empty.reg")
    with open(REG, "w", encoding="utf-8") as out:
        out.write("Windows Registry Editor Version 5.00\r\n\r\n")
    dump = subprocess.run(["yaz-marcdump", SAMPLES], capture_output=True, check=True).stdout.decode("utf-8")
    first = dump.split("\n\n")[0] + "\n\n"
    failures = 0
    for name, mutate, expected in CASES:
        path = lines_to_marc(mutate(first), name.replace(" ", "-").replace("$", ""))
        code, got = marccheck(["-l", "X", "-g", "1", "-t", "0,0"], path)
        if got != expected or code != 1:
            failures += 1
            print("%s: exit %d\n  got      %r\n  expected %r" % (name, code, got, expected))
    # Without -l the menu decides: a union record marked "u" is checked at full
    # level (its 001 holds a union control number) and not as new, so the
    # classification and subject rules apply; one marked otherwise is not checked.
    def union(status):
        lines = first.split("\n")
        lines[1] = "001 MRV 11224466"
        text = "\n".join(lines)
        return text.replace("100 10 ", "099    $a MRV 11224466 $b %s\n100 10 " % status)
    for status, expected in (
            ("u", ["ERROR:\t缺少分类号093、094、095或096;缺少主题字段6XX;", BASE[0],
                   "(21)ERROR:\t260字段：指示符1取值错误;", "(25)ERROR:\t300字段：必备子字段|c不存在;"]),
            ("x", [])):
        path = lines_to_marc(union(status), "union-" + status)
        code, got = marccheck(["-g", "1"], path)
        if got != expected or code != (1 if expected else 0):
            failures += 1
            print("union record %s: exit %d\n  got      %r\n  expected %r" % (status, code, got, expected))
    with open(CNMARC, encoding="utf-8") as src:
        path = lines_to_marc(src.read(), "cnmarc-book")
    code, got = marccheck(["-F", "cnmarc", "-l", "X", "-g", "0"], path)
    if got != CNMARC_EXPECTED or code != 1:
        failures += 1
        print("cnmarc book: exit %d\n  got      %r\n  expected %r" % (code, got, CNMARC_EXPECTED))
    # All 24 samples: every line names one of them and has the shape of a finding line.
    run = subprocess.run([MARCCHECK, "-l", "X", "-g", "1", "-c", "11111", "-s", REG, SAMPLES],
                         capture_output=True, text=True)
    shape = re.compile(r"^([1-9]|1[0-9]|2[0-4])\t((\(\d+\))?(ERROR|Warning):\t(\d{3}字段|记录头标)：.+;|ERROR:\t.+;|ERROR: .+！|字段 .+\.)$")
    odd = [l for l in run.stdout.splitlines() if not shape.match(l)]
    if run.returncode != 1 or odd or "注册表出错" not in run.stderr:
        failures += 1
        print("all samples: exit %d, odd lines %r" % (run.returncode, odd[:5]))
    failures += nul_in_a_finding(first)
    code, _ = marccheck([], os.path.join(WORK, "missing.mrc"))
    if code != 2:
        failures += 1
        print("a missing file: exit %d, expected 2" % code)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
