#!/usr/bin/env python3
"""Writes data/settings/fields-gfcnmarc.reg: the CNMARC authority field
definitions from data/sources/fields-gfcnmarc.tsv, with the brief-record list,
the leader and 100 rules and the field obligations of the checks.

    python3 fields_gfcnmarc.py
"""

import fields_authored as fa
import fields_common as fc

BRIEF = ["000", "001", "005", "100", "101", "102", "152", "200", "210", "215", "220", "230",
         "240", "250", "300", "400", "410", "430", "450", "500", "510", "550", "801", "810"]

# Leader/05-09 and /17-18 as positions 0-6 of the leader field; 100 $a positions.
LEADER = [("0", "", "cdn"), ("1", "", "x"), ("5", "", " 3")]
GENERAL = [("0-7", "", "0-9"), ("8", "", "abcx"), ("12", "", "abcdy")]

CORRESP = [(t, [t + " |a"]) for t in ("200", "210", "215", "220", "230", "250", "400", "410",
                                      "430", "450", "500", "510", "550")]
CORRESP += [("200", ["100", "801"]), ("210", ["100", "801"]), ("801", ["801 |a", "801 |b"])]


def readonly_sections():
    return (fc.seditfield_section(BRIEF)
            + fc.bitvalue_sections([("000", [("", LEADER)]), ("100", [("a,", GENERAL)])])
            + fc.corresp_sections(CORRESP))


def main():
    fa.generate("gfcnmarc", "fields_gfcnmarc.py", readonly_sections())


if __name__ == "__main__":
    main()
