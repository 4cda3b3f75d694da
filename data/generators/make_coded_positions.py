#!/usr/bin/env python3
"""Writes data/reference/coded-positions.tsv, the value lists of the coded-field
editor: one row per field key (code and material, as 0080 or 100a0) and
position key (as the position's caption writes it).

008: the positions of each material's caption set, with the codes and labels
of marc-schema.json (libmarc-schema-perl), "|" items last; the country and
language positions list the codes of MARC::Lint (libmarc-lint-perl), named by
the ISO 639-2 names of iso-codes and by the authored
data/sources/marc-country-names.tsv. CNMARC
coded subfields: the authored data/sources/coded-positions-cnmarc.tsv.

sel_value: "code explanation" items separated by ","; "#" is a blank in a
code. scope: the characters that may be typed for one-character codes, the
codes separated by "," for longer ones, "$n$" for free typing."""

import json
import re
import sys

import debian_package

# The position keys of the editor's caption sets, by 008 material.
POSITIONS_008 = {
    0: "00-05 06 07-10 11-14 15-17 18-21 22 23 24-27 28 29 30 31 32 33 34 35-37 38 39",
    1: "00-05 06 07-10 11-14 15-17 18 19 20 21 22 23 24 25-27 28 29 30-32 33 34 35-37 38 39",
    2: "00-05 06 07-10 11-14 15-17 18-19 20 21 22 23 24-29 30-31 32-34 35-37 38 39",
    3: "00-05 06 07-10 11-14 15-17 18-21 22-23 24 25 26-27 28 29 30 31 32 33-34 35-37 38 39",
    4: "00-05 06 07-10 11-14 15-17 18-20 21 22 23-27 28 29 30-32 33 34 35-37 38 39",
    5: "00-05 06 07-10 11-14 15-17 18-21 22 23-25 26 27 28 29-34 35-37 38 39",
}
# Material 11 (serials again) uses the serials' caption set.
SAME_AS = {11: 1}
SCHEMA_TYPES = {0: "Books", 1: "Continuing Resources", 2: "Music", 3: "Maps",
                4: "Visual Materials", 5: "Computer Files"}

# The CNMARC position keys of the caption sets, by field key.
POSITIONS_CNMARC = {
    "100a0": "0-7 8 9-12 13-16 17-19 20 21 22-24 25 26-29 30-33 34-35",
    "105a0": "0-3 4-7 8 9 10 11 12",
    "106a0": "0",
    "110a1": "0 1 2 3 4-6 7 8 9 10",
    "115a4": "0 1-3 4 5 6 7 8 9 10 11-14 15 16 17 18 19",
    "115b4": "0 1 2 3 4 5 6 7 8 9-14",
    "116a4": "0 1 2 3 4-9 10-15 16-17",
    "120a3": "0 1 2 3-6 7-8 9-12",
    "121a3": "0 1-2 3-4 5 6 7 8",
    "121b3": "0 1 2-3 4 5 6 7",
    "125a2": "0 1",
    "125b2": "0-1",
    "126a2": "0 1 2 3 4 5 6 7-12 13 14",
    "126b2": "0 1 2",
    "128a2": "0-1",
    "128b2": "0-1 2-3",
    "128c2": "0-1 2-3",
    "130a4": "0 1 2 3 4-6 7 8 9 10",
}
# Fields whose coded data follow another field's lists.
CNMARC_SAME_AS = {"192a2": "128a2", "192b2": "128b2", "192c2": "128c2"}

# Dates and the entry date are typed, never chosen.
FREE_008 = {"00-05", "07-10", "11-14"}


def width(position):
    first, _, last = position.partition("-")
    return int(last or first) - int(first) + 1


def code_text(code):
    return code.replace(" ", "#")


def scope_of(codes, position):
    """What may be typed at a position offering codes."""
    codes = [c for c in codes if c.strip("|")]
    if not codes:
        return "$n$"
    if all(len(c) == 1 for c in codes):
        return "".join(codes)
    lengths = {len(c) for c in codes}
    if len(lengths) == 1 and width(position) % lengths.pop() == 0 and not any("-" in c for c in codes):
        return ",".join(codes)
    return "$n$"


def items_of(pairs):
    """sel_value from (code, label) pairs; "|" items go last."""
    for code, label in pairs:
        if "," in label or "," in code:
            raise ValueError("an item holds a comma: %r %r" % (code, label))
    plain = [p for p in pairs if p[0].strip("|")]
    unset = [p for p in pairs if not p[0].strip("|")]
    return ",".join("%s %s" % (code_text(code), label) for code, label in plain + unset)


def undefined_row(position):
    w = width(position)
    return items_of([(" " * w, "Undefined"), ("|" * w, "No attempt to code")]), " "


def lint_codes(codedata, name):
    m = re.search(r"^%" + name + r" = map \{\(\$_, 1\)\} \(split \"\\t\", \(\"([^\"]*)\"\)\);", codedata, re.M)
    if not m:
        raise SystemExit("MARC::Lint has no %s" % name)
    return [c.ljust(3) for c in m.group(1).split("\t")]


def position_008(schema, material, position, lint, names):
    positions = schema["types"][SCHEMA_TYPES[material]]["positions"]
    entry = positions.get(position) or schema["types"]["All Materials"]["positions"].get(position)
    if position in FREE_008:
        return "", "$n$"
    if position == "15-17":
        codes = lint["CountryCodes"]
        return items_of([(c, names["places"].get(c, "Place " + c.strip())) for c in codes]), ",".join(codes)
    if position == "35-37":
        codes = lint["LanguageCodes"]
        return items_of([(c, names["languages"].get(c, "No language" if not c.strip() else "Language " + c))
                         for c in codes]), ",".join(codes)
    if entry is None:
        return undefined_row(position)
    # A range of codes ("001-999") is typed, not chosen.
    codes = {c: info for c, info in entry.get("codes", {}).items() if len(c) <= width(position)}
    pairs = [(code, info["label"].replace(",", ";")) for code, info in codes.items()]
    if not pairs:
        return undefined_row(position)
    return items_of(pairs), scope_of(list(codes), position)


def rows_008(schema, lint, names):
    rows = []
    for material in sorted(list(POSITIONS_008) + list(SAME_AS)):
        keys = POSITIONS_008[SAME_AS.get(material, material)]
        for position in keys.split():
            sel, scope = position_008(schema, SAME_AS.get(material, material), position, lint, names)
            rows.append(("008%d" % material, position, sel, scope))
    return rows


def rows_cnmarc(source):
    authored = {}
    for row in debian_package.read_authored_tsv(source):
        pairs = []
        for item in filter(None, row["items"].split(",")):
            code, _, label = item.partition(" ")
            pairs.append((code.replace("#", " "), label))
        scope = row["scope"] or scope_of([c for c, _ in pairs], row["position"])
        authored[(row["field"], row["position"])] = (items_of(pairs), scope)
    rows = []
    for field in list(POSITIONS_CNMARC) + list(CNMARC_SAME_AS):
        origin = CNMARC_SAME_AS.get(field, field)
        for position in POSITIONS_CNMARC[origin].split():
            if (origin, position) not in authored:
                raise SystemExit("%s: no row for %s %s" % (source, origin, position))
            rows.append((field, position) + authored[(origin, position)])
    stray = set(authored) - {(r[0], r[1]) for r in rows}
    if stray:
        raise SystemExit("%s: rows for no caption: %s" % (source, sorted(stray)))
    return rows


def code_names(iso_root):
    """Names by code: places (authored) and languages (ISO 639-2, whose
    bibliographic codes are the MARC ones)."""
    languages = {}
    entries = json.load(open(next(iso_root.glob("usr/share/iso-codes/json/iso_639-2.json")), encoding="utf-8"))
    for entry in entries["639-2"]:
        name = entry["name"].split(";")[0].replace(",", ";")
        for key in ("bibliographic", "alpha_3"):
            if key in entry:
                languages.setdefault(entry[key], name)
    places = {row["code"]: row["name"].replace(",", ";")
              for row in debian_package.read_authored_tsv(debian_package.data_folder() / "sources" /
                                                          "marc-country-names.tsv")}
    return {"languages": languages, "places": places}


def main():
    iso_root, iso_version = debian_package.unpack("iso-codes")
    names = code_names(iso_root)
    schema_root, schema_version = debian_package.unpack("libmarc-schema-perl")
    lint_root, lint_version = debian_package.unpack("libmarc-lint-perl")
    schema = json.load(open(next(schema_root.glob("usr/share/perl5/auto/share/dist/MARC-Schema/marc-schema.json")),
                            encoding="utf-8"))["fields"]["008"]
    codedata = open(next(lint_root.glob("usr/share/perl5/MARC/Lint/CodeData.pm")), encoding="utf-8").read()
    lint = {name: lint_codes(codedata, name) for name in ("CountryCodes", "LanguageCodes")}
    source = debian_package.data_folder() / "sources" / "coded-positions-cnmarc.tsv"
    rows = rows_008(schema, lint, names) + rows_cnmarc(source)
    out = debian_package.data_folder() / "reference" / "coded-positions.tsv"
    debian_package.write_tsv(out, __file__,
                             [("libmarc-schema-perl", schema_version), ("libmarc-lint-perl", lint_version),
                              ("iso-codes", iso_version), "data/sources/coded-positions-cnmarc.tsv",
                              "data/sources/marc-country-names.tsv"],
                             ["field", "position", "sel_value", "scope"], rows, table="specialfield")
    print("%s: %d rows" % (out, len(rows)), file=sys.stderr)


if __name__ == "__main__":
    main()
