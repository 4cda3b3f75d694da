#!/usr/bin/env python3
"""Writes data/pinyin/cell.tsv, the readings of single characters for the
pinyin database: every ideograph of GBK with its toneless readings from
Unihan_Readings (unicode-data), the most used first: the spoken-frequency
readings of kHanyuPinlu by count, then kMandarin, kXHC1983 and kHanyuPinyin,
each reading once. "ü" is written "v", as pinyin input does. A compatibility
ideograph takes the readings of its canonical ideograph."""

import bz2
import re
import sys
import unicodedata

import debian_package

SOURCES = ["kHanyuPinlu", "kMandarin", "kXHC1983", "kHanyuPinyin"]


def toneless(reading):
    """lǜ -> lv, xíng -> xing."""
    decomposed = unicodedata.normalize("NFD", reading.lower())
    decomposed = decomposed.replace("u\u0308", "v")
    return "".join(c for c in decomposed if not unicodedata.combining(c))


def readings_of(field, value):
    """Readings of one Unihan field, in the order of their weight."""
    if field == "kHanyuPinlu":
        pairs = re.findall(r"([^\s(]+)\((\d+)\)", value)
        return [r for r, _ in sorted(pairs, key=lambda p: -int(p[1]))]
    if field in ("kXHC1983", "kHanyuPinyin"):
        return [r for item in value.split() for r in item.split(":", 1)[1].split(",")]
    return value.split()


def gbk_ideographs():
    """Every ideograph GBK encodes, in GBK order."""
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                char = bytes([lead, trail]).decode("gbk")
            except UnicodeDecodeError:
                continue
            if unicodedata.name(char, "").startswith(("CJK UNIFIED IDEOGRAPH", "CJK COMPATIBILITY IDEOGRAPH")):
                yield char


def read_unihan(path):
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in SOURCES:
                fields.setdefault(chr(int(parts[0][2:], 16)), {})[parts[1]] = parts[2]
    return fields


def main():
    root, version = debian_package.unpack("unicode-data")
    unihan = read_unihan(next(root.glob("usr/share/unicode/Unihan_Readings.txt.bz2")))
    rows = []
    for char in gbk_ideographs():
        seen = []
        # A compatibility ideograph reads as the ideograph it stands for.
        fields = unihan.get(char) or unihan.get(unicodedata.normalize("NFC", char), {})
        for field in SOURCES:
            for reading in readings_of(field, fields.get(field, "")):
                plain = toneless(reading)
                if plain and plain.isascii() and plain.isalpha() and plain not in seen:
                    seen.append(plain)
        rows += [(char, reading) for reading in seen]
    out = debian_package.data_folder() / "pinyin" / "cell.tsv"
    debian_package.write_tsv(out, __file__, [("unicode-data", version)], ["zw", "py"], rows)
    print("%s: %d rows" % (out, len(rows)), file=sys.stderr)


if __name__ == "__main__":
    main()
