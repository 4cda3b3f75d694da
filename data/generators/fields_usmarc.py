#!/usr/bin/env python3
"""Writes data/settings/fields-usmarc.reg: the MARC 21 bibliographic field
definitions.

Tags, subfields (current and historical), repeatability and indicator values
come from marc-schema.json (libmarc-schema-perl); the tags the schema lacks
(older holdings and imprint fields) come from the rule table of MARC::Lint
(libmarc-lint-perl), and the subfields of the holdings fields it lists by tag
only from data/sources/fields-usmarc-holdings.tsv.  The sources' labels are
English; the Chinese captions, written both as "caption" (what the editor
shows) and as "cncaption" (what the Russian group reads), come from
data/sources/fields-usmarc-cncaption.tsv (per tag, and per subfield where a
tag needs its own text) and fields-usmarc-sublabels.tsv (the Chinese for each
English subfield label).  The local fields of the union
catalogue (099, 920, 997, 998) are added here.

    python3 fields_usmarc.py [--packages DIR]

DIR may hold the two .deb files already; otherwise they are fetched with
apt-get download into a temporary folder.
"""

import argparse
import json
import os
import re
import sys

import fields_common as fc

PACKAGES = ["libmarc-schema-perl", "libmarc-lint-perl"]

# Necessity grades: M mandatory, A mandatory where applicable, O optional.
MANDATORY = {"000", "008", "245"}
APPLICABLE = {"001", "020", "040", "050", "082", "100", "110", "111", "130", "250", "260",
              "264", "300", "336", "337", "338", "490"}
CODED = {"000", "006", "007", "008"}
ANY_INDICATOR = " ,0-9"
LENGTHS = {"000": "7", "005": "16", "008": "40"}
SUBNECESSARY = {"245": "a", "100": "a", "110": "a", "111": "a", "130": "a", "650": "a",
                "700": "a", "710": "a", "711": "a", "730": "a", "830": "a", "490": "a"}

# Authority control: the bibliographic tag, the kind of heading, and the
# authority tags tried in order for a name or title heading.
AUTHORITY = {}
for _tags, _kind, _name, _title in [
        (("100", "600", "700", "800"), "name", "100", "100"),
        (("110", "610", "710", "810"), "name", "110", "110"),
        (("111", "611", "711", "811"), "name", "111", "111"),
        (("130", "240", "630", "730", "830"), "title", "", "130"),
        (("650",), "subject", "150", ""),
        (("651",), "subject", "151", ""),
        (("655",), "subject", "155", "")]:
    for _t in _tags:
        AUTHORITY[_t] = (_kind, _name, _title)

BRIEF = ["000", "001", "005", "008", "010", "020", "040", "050", "082", "100", "110", "111",
         "130", "245", "250", "260", "264", "300", "336", "337", "338", "490", "500", "504",
         "600", "650", "651", "700", "710", "830", "099", "920"]


class Captions:
    """Chinese captions: per tag, per tag and code, and per English label."""

    def __init__(self):
        self.fields = {}
        self.subfields = {}
        for tag, code, text in fc.read_tsv("fields-usmarc-cncaption.tsv", 3):
            if code:
                self.subfields[(tag, code)] = text
            else:
                self.fields[tag] = text
        self.labels = {en.lower(): zh for en, zh in fc.read_tsv("fields-usmarc-sublabels.tsv", 2)}
        self.missing = []

    def field(self, tag):
        if tag not in self.fields:
            self.missing.append(tag)
        return self.fields.get(tag, "")

    def subfield(self, tag, code, label):
        if (tag, code) in self.subfields:
            return self.subfields[(tag, code)]
        obsolete = "[OBSOLETE" in label.upper()
        base = re.sub(r"\s*\[[^\]]*\]", "", label)
        base = re.sub(r"\s*\((BK|AM|MP|MU|VM|SE|CF|NR|Pre-AACR2)[^)]*\)", "", base)
        base = base.split(" / ")[0].strip()
        text = self.labels.get(base.lower())
        if text is None:
            self.missing.append(tag + " $" + code + " " + label)
            return ""
        return text + ("（已废弃）" if obsolete else "")


def indicator_rule(codes):
    """Schema indicator codes as a rule: blank first, items joined by commas."""
    if not codes:
        return "UN"
    items = sorted(codes, key=lambda c: (c != " ", c))
    return ",".join(items)


def lint_indicator_rule(text):
    if text in ("blank", "Same"):
        return "UN"
    items = []
    i = 0
    while i < len(text):
        if i + 2 < len(text) and text[i + 1] == "-":
            items.append(text[i:i + 3])
            i += 3
        else:
            items.append(" " if text[i] == "b" else text[i])
            i += 1
    return ",".join(items)


def read_lint(path):
    """MARC::Lint's rule table: tag -> (repeat, caption, ind1, ind2, [(code, repeat, label)])."""
    text = open(path, encoding="utf-8").read().split("\n__DATA__\n")[-1]
    rules = {}
    for block in re.split(r"\n\s*\n", text):
        lines = block.strip("\n").split("\n")
        head = re.match(r"(\d\d\d)\s+(N?R)\s+(.*)", lines[0])
        if not head:
            continue
        ind = {}
        subs = []
        for line in lines[1:]:
            m = re.match(r"(ind[12])\s+(\S+)", line)
            if m:
                ind[m.group(1)] = m.group(2)
                continue
            m = re.match(r"(\S)\s+(N?R)\s+(.*)", line)
            if m:
                subs.append((m.group(1), m.group(2), m.group(3).strip()))
        rules[head.group(1)] = (head.group(2), head.group(3).strip(), ind.get("ind1", "blank"),
                                ind.get("ind2", "blank"), subs)
    return rules


def schema_field(tag, entry, captions):
    field = fc.Field(tag, entry.get("label", "Leader"),
                     repeat="R" if entry.get("repeatable") else "NR",
                     ind1=indicator_rule((entry.get("indicator1") or {}).get("codes")),
                     ind2=indicator_rule((entry.get("indicator2") or {}).get("codes")),
                     cncaption=captions.field(tag))
    for kind in ("subfields", "historical-subfields"):
        for code, sub in (entry.get(kind) or {}).items():
            repeat = "R" if sub.get("repeatable", kind != "subfields") else "NR"
            field.add(fc.Subfield(code, sub["label"], repeat,
                                  cncaption=captions.subfield(tag, code, sub["label"])))
    return field


def read_holdings():
    """Subfields of the holdings fields the lint table lists by tag only."""
    table = {}
    for tag, code, repeat, label in fc.read_tsv("fields-usmarc-holdings.tsv", 4):
        table.setdefault(tag, []).append((code, repeat, label))
    return table


def lint_field(tag, rule, captions, holdings):
    repeat, caption, ind1, ind2, subs = rule
    subs = subs or holdings.get(tag, [])
    field = fc.Field(tag, caption.capitalize(), repeat=repeat, ind1=lint_indicator_rule(ind1),
                     ind2=lint_indicator_rule(ind2), cncaption=captions.field(tag))
    for code, sub_repeat, label in subs:
        field.add(fc.Subfield(code, label, sub_repeat,
                              cncaption=captions.subfield(tag, code, label)))
    return field


def local_fields(captions):
    """The union catalogue's own fields, which no MARC 21 source describes."""
    out = []
    for tag, caption, repeat, ind1, subs in [
            ("099", "Local control number", "NR", "UN",
             [("a", "Control number", "R"), ("b", "Record status", "R")]),
            ("920", "Holdings information", "R", " ,1",
             [("a", "Library code", "NR"), ("z", "Holdings flag", "NR")]),
            ("997", "Duplicate check confirmation", "NR", "UN",
             [("a", "Duplicate check result", "NR"), ("b", "Electronic mail address", "NR")]),
            ("998", "Local record identifier", "NR", "UN", [("a", "Local record number", "NR")])]:
        field = fc.Field(tag, caption, repeat=repeat, ind1=ind1, cncaption=captions.field(tag))
        for code, label, sub_repeat in subs:
            field.add(fc.Subfield(code, label, sub_repeat,
                                  cncaption=captions.subfield(tag, code, label)))
        out.append(field)
    return out


def refine(field):
    """Necessity, coded data, lengths and authority control of one field."""
    tag = field.tag
    field.necessary = "M" if tag in MANDATORY else "A" if tag in APPLICABLE else "O"
    field.specialflag = "T" if tag in CODED else ("gc" if tag == "920" else "")
    field.length = LENGTHS.get(tag, "0")
    if tag == "880":
        # The indicators are those of the field the 880 stands for.
        field.ind1 = field.ind2 = ANY_INDICATOR
    field.subnecessary = SUBNECESSARY.get(tag, "")
    for sub in field.subfields:
        if sub.code in field.subnecessary.split(","):
            sub.necessary = "M"
    if tag in AUTHORITY:
        kind, name, title = AUTHORITY[tag]
        field.extra["guifan_attr"] = kind
        if name:
            field.extra["authority_name"] = name
        if title:
            field.extra["authority_title"] = title


def schema_positions(entry):
    """(position text, codes text) of the single-character coded positions."""
    out = []
    for key, pos in entry.get("positions", {}).items():
        codes = [c for c in (pos.get("codes") or {}) if len(c) == 1]
        if pos.get("end", 0) - pos.get("start", 0) == 1 and codes:
            out.append((pos["start"], "".join(sorted(codes))))
    return out


def leader_rules(schema):
    """The leader field holds leader/05-09 and /17-18 as positions 0-6."""
    place = {5: 0, 6: 1, 7: 2, 8: 3, 9: 4, 17: 5, 18: 6}
    rules = []
    for start, codes in schema_positions(schema["LDR"]):
        if start in place:
            rules.append((str(place[start]), "", codes.replace("#", " ")))
    return rules


def fixed_field_rules(schema):
    """008 positions every material shares, and the date-type dependencies."""
    common = schema["008"]["types"]["All Materials"]
    rules = [("0-5", "", "0-9")]
    rules += [(str(s), "", c) for s, c in schema_positions(common)]
    bitvalue = fc.bitvalue_sections([("000", [("", leader_rules(schema))]),
                                     ("008", [("", rules)])])
    digits = "0-9u"
    blank = " "
    cases = []
    for value, date1, date2 in [("s", digits, blank), ("e", digits, "0-9 "),
                                ("m", digits, "0-9u"), ("r", digits, "0-9u"),
                                ("t", digits, digits), ("d", digits, digits),
                                ("c", digits, "9"), ("u", digits, "u"),
                                ("i", digits, digits), ("k", digits, digits),
                                ("q", digits, digits), ("p", digits, digits),
                                ("n", "u", "u"), ("b", blank, blank)]:
        cases.append((value, [("7-10", "", date1), ("11-14", "", date2)]))
    bitcurvalue = fc.bitcurvalue_sections([("008", "in", "-6", cases)])
    return bitvalue + bitcurvalue


CORRESP = [("245", ["245 |a"]), ("246", ["246 |a"]), ("300", ["300 |a"]),
           ("490", ["490 |a"]), ("040", ["040 |a"]), ("533", ["533 |a"]),
           ("880", ["880 |6"]), ("100 |t", ["100 |a"]), ("700 |t", ["700 |a"])]
CORRESP += [(t, [t + " |a"]) for t in ("100", "110", "111", "130", "650", "651", "700",
                                       "710", "711", "730", "800", "810", "811", "830")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--packages", help="folder for the Debian packages")
    args = parser.parse_args()
    tree, versions = fc.fetch_packages(PACKAGES, args.packages)
    schema = json.load(open(os.path.join(tree, "usr/share/perl5/auto/share/dist/MARC-Schema/"
                                               "marc-schema.json"), encoding="utf-8"))["fields"]
    lint = read_lint(os.path.join(tree, "usr/share/perl5/MARC/Lint.pm"))
    captions = Captions()
    holdings = read_holdings()

    fields = {"000": schema_field("000", schema["LDR"], captions)}
    for tag, entry in schema.items():
        if tag != "LDR":
            fields[tag] = schema_field(tag, entry, captions)
    for tag, rule in lint.items():
        if tag not in fields:
            fields[tag] = lint_field(tag, rule, captions, holdings)
    for field in local_fields(captions):
        fields[field.tag] = field
    if captions.missing:
        sys.exit("no Chinese caption for:\n  " + "\n  ".join(captions.missing))
    ordered = [fields[t] for t in sorted(fields)]
    for field in ordered:
        refine(field)

    readonly = fc.seditfield_section(BRIEF) + fixed_field_rules(schema)
    readonly += fc.corresp_sections(CORRESP)
    sources = [f"{p} {versions.get(p, '?')}" for p in PACKAGES]
    sources.append("data/sources/fields-usmarc-*.tsv")
    fc.write_definitions("usmarc", ordered, "fields_usmarc.py", sources, readonly, russian=True)


if __name__ == "__main__":
    main()
