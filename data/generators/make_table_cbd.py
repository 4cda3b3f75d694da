#!/usr/bin/env python3
"""Writes data/reference/Table_cbd.tsv, the places of publication, from the
GB 2260 division codes of python3-stdnum (stdnum/cn/loc.dat): every province
and every prefecture-level division with its 6-digit code and its province.
A trailing "市" is dropped from the place name (北京市 is looked up as 北京);
delivered rows carry edit 0, so the program never changes them."""

import re
import sys

import debian_package

# Groupings of the division list that are no places of their own (Chongqing's
# county-level cities stand under a prefecture named "市", its counties under "县").
NOT_PLACES = {"市辖区", "县", "市", "省直辖县级行政区划", "自治区直辖县级行政区划"}

LINE = re.compile(r'^(\d{6}) county="([^"]*)" prefecture="([^"]*)" province="([^"]*)"')


def place_name(name):
    return name[:-1] if name.endswith("市") and len(name) > 2 else name


def read_divisions(path):
    """(province codes, prefecture codes) by name; the first code of a name
    wins, so a division renamed later keeps the code it was first given."""
    provinces = {}
    prefectures = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = LINE.match(line)
            if not m:
                continue
            code, _, prefecture, province = m.groups()
            provinces.setdefault(province, code[:2] + "0000")
            if prefecture not in NOT_PLACES:
                prefectures.setdefault((prefecture, province), code[:4] + "00")
    return provinces, prefectures


def main():
    root, version = debian_package.unpack("python3-stdnum")
    provinces, prefectures = read_divisions(next(root.glob("usr/lib/python3/dist-packages/stdnum/cn/loc.dat")))
    rows = [(place_name(p), p, code, 0) for p, code in provinces.items()]
    rows += [(place_name(name), province, code, 0) for (name, province), code in prefectures.items()]
    rows.sort(key=lambda r: r[2])
    out = debian_package.data_folder() / "reference" / "Table_cbd.tsv"
    debian_package.write_tsv(out, __file__, [("python3-stdnum", version)],
                             ["cbd", "province", "cbdcode", "edit"], rows)
    print("%s: %d rows" % (out, len(rows)), file=sys.stderr)


if __name__ == "__main__":
    main()
