#!/usr/bin/env python3
"""Writes data/settings/fields-cnmarc.reg: the CNMARC bibliographic field
definitions from data/sources/fields-cnmarc.tsv, with the brief-record field
list and the coded-position, date and field-obligation rules of the checks.

    python3 fields_cnmarc.py
"""

import fields_authored as fa
import fields_common as fc

BRIEF = ["000", "001", "005", "010", "011", "091", "099", "100", "101", "102", "105", "106",
         "110", "200", "205", "207", "210", "215", "225", "300", "330", "410", "461", "510",
         "517", "606", "690", "701", "702", "711", "712", "801", "905", "920", "997", "998"]

# The leader field holds leader/05-09 and /17-18 as positions 0-6.
LEADER = [("0", "", "cdnop"), ("1", "", "abcdefgijklmr"), ("2", "", "acims"),
          ("3", "", " 012"), ("5", "", " 123"), ("6", "", " in")]

# Positions of subfield $a of the coded fields (0-based in the subfield data).
CODED = [
    ("100", [("0-7", "", "0-9"), ("8", "", "abcdefghijku"), ("17-19", "", " abcdekmu"),
             ("20", "", " abcdefghyzu"), ("21", "", "01"), ("25", "", " abcdy")]),
    ("105", [("0-3", "", " abcdefghijklmnoy"), ("4-7", "", " a-z"), ("8", "", "01"),
             ("9", "", "01"), ("10", "", "01"), ("11", "", "abcdefghiyz"),
             ("12", "", " abcdy")]),
    ("106", [("0", "", "defghijrstz")]),
    ("110", [("0", "", "abcdefgz"), ("1", "", "abcdefghijklmnopuyz"), ("2", "", "abuy"),
             ("7", "", "01"), ("8", "", " abcdexyzu"), ("9", "", " abcdxyzu"),
             ("10", "", " 01u")]),
    ("135", [("0", "", "abcdefghijuvz")]),
]

# Type of publication date (100 $a/8) and the two dates after it.  The rule
# reads the field text "|a...", so subfield position p is text position p + 2.
YEAR, BLANK = "0-9", " "
DATE_TYPES = [("a", YEAR, "9"), ("b", YEAR, YEAR), ("c", YEAR, BLANK), ("d", YEAR, BLANK),
              ("e", YEAR, YEAR), ("f", YEAR, YEAR), ("g", YEAR, "0-9"), ("h", YEAR, YEAR),
              ("i", YEAR, YEAR), ("j", YEAR, "0-9"), ("k", YEAR, YEAR), ("u", BLANK, BLANK)]

CORRESP = [("200", ["200 |a", "100", "101"]), ("200 |A", ["200 |a"]), ("225", ["225 |a"]),
           ("205", ["205 |a"]), ("215", ["215 |a"]), ("300", ["300 |a"]), ("330", ["330 |a"]),
           ("510", ["510 |a"]), ("517", ["517 |a"]), ("606", ["606 |a"]), ("690", ["690 |a"]),
           ("701", ["701 |a"]), ("702", ["702 |a"]), ("711", ["711 |a"]), ("712", ["712 |a"]),
           ("801", ["801 |a", "801 |b"]), ("920", ["920 |a"])]


def readonly_sections():
    items = [("000", [("", LEADER)])]
    items += [(tag, [("a,", rules)]) for tag, rules in CODED]
    cases = [(kind, [("11-14", "", first), ("15-18", "", second)])
             for kind, first, second in DATE_TYPES]
    return (fc.seditfield_section(BRIEF) + fc.bitvalue_sections(items)
            + fc.bitcurvalue_sections([("100", "in", "-10", cases)])
            + fc.corresp_sections(CORRESP))


def main():
    fa.generate("cnmarc", "fields_cnmarc.py", readonly_sections())


if __name__ == "__main__":
    main()
