#!/usr/bin/env python3
"""Writes data/reference/controlledvol.tsv from the authored table
data/sources/controlledvol.tsv, checking that each key is a tag and subfield
code and that every key offers the free-wording entry "自拟"."""

import re

import debian_package

KEY = re.compile(r"^([0-9X]{3})([a-z0-9])$")


def main():
    source = debian_package.data_folder() / "sources" / "controlledvol.tsv"
    rows = debian_package.read_authored_tsv(source)
    keys = {}
    for row in rows:
        if not KEY.match(row["field"]):
            raise SystemExit("%s: %r is no tag and subfield code" % (source, row["field"]))
        keys.setdefault(row["field"], set()).add(row["value"])
    for key, values in keys.items():
        if "自拟" not in values:
            raise SystemExit("%s: %s has no 自拟 row" % (source, key))
    debian_package.write_tsv(debian_package.data_folder() / "reference" / "controlledvol.tsv", __file__,
                             ["data/sources/controlledvol.tsv"], ["field", "value", "subvalue"],
                             [(r["field"], r["value"], r["subvalue"] or None) for r in rows])


if __name__ == "__main__":
    main()
