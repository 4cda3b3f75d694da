#!/usr/bin/env python3
"""Writes data/settings/fields-gfusmarc.reg: the MARC 21 authority field
definitions from data/sources/fields-gfusmarc.tsv (its Chinese captions
written as both "caption" and "cncaption"; the English column documents the
source), with the brief-record list, the leader and 008 rules and
the field obligations of the checks.

    python3 fields_gfusmarc.py
"""

import fields_authored as fa
import fields_common as fc

BRIEF = ["000", "001", "003", "005", "008", "010", "040", "100", "110", "111", "130", "150",
         "151", "155", "400", "410", "411", "430", "450", "451", "500", "510", "550", "551",
         "670", "675"]

# The leader field holds leader/05-09 and /17-18 as positions 0-6; 008 positions
# that hold one code each.
LEADER = [("0", "", "acdnosx"), ("1", "", "z"), ("4", "", " a"), ("5", "", "no")]
FIXED = [("0-5", "", "0-9"), ("6", "", " dinz|"), ("7", "", "abcdefgz|"), ("8", "", " bef|"),
         ("9", "", "abcdefg|"), ("10", "", "abcdnz|"), ("11", "", "abcdknrsvz|"),
         ("12", "", "abcn|"), ("13", "", "abcn|"), ("14", "", "ab|"), ("15", "", "ab|"),
         ("16", "", "ab|"), ("17", "", "abcdefgmnz|"), ("28", "", " acfilmosuz|"),
         ("29", "", "abn|"), ("32", "", "abn|"), ("33", "", "abcdn|"), ("38", "", " sx|"),
         ("39", "", " cdu|")]

CORRESP = [(t, [t + " |a"]) for t in ("100", "110", "111", "130", "150", "151", "155", "400",
                                      "410", "411", "430", "450", "451", "500", "510", "511",
                                      "530", "550", "551", "670")]
CORRESP += [("100", ["040", "008"]), ("150", ["040", "008"]), ("880", ["880 |6"])]


def readonly_sections():
    return (fc.seditfield_section(BRIEF)
            + fc.bitvalue_sections([("000", [("", LEADER)]), ("008", [("", FIXED)])])
            + fc.corresp_sections(CORRESP))


def main():
    fa.generate("gfusmarc", "fields_gfusmarc.py", readonly_sections(), with_cncaption=True,
                russian=True)


if __name__ == "__main__":
    main()
