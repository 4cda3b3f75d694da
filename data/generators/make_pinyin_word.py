#!/usr/bin/env python3
"""Writes data/pinyin/word.tsv, the readings of words for the pinyin
database, from the word list of the pinyin input table pinyin.cin
(openvanilla-imgeneric-data-zh-cn). Only words holding a character with
several readings are kept: the others read the same character by character.
The table's keys run the syllables together ("chongqing"); each is split by
the readings the characters have in data/pinyin/cell.tsv (make that first),
giving "chong qing". The table is GPL-2, and so is this output: it is kept as
a file of its own."""

import sys

import debian_package


def read_cells(path):
    readings = {}
    for row in debian_package.read_authored_tsv(path):
        readings.setdefault(row["zw"], []).append(row["py"])
    return readings


def split_key(key, word, readings):
    """The word's syllables that spell key, or None. The table writes ü as
    v or as u."""
    if not word:
        return [] if not key else None
    for reading in readings.get(word[0], []):
        for spelt in dict.fromkeys([reading, reading.replace("v", "u")]):
            if key.startswith(spelt):
                rest = split_key(key[len(spelt):], word[1:], readings)
                if rest is not None:
                    return [reading] + rest
    return None


def read_words(path):
    pairs = []
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("%chardef"):
                inside = line.endswith("begin")
                continue
            parts = line.split()
            if inside and len(parts) == 2 and len(parts[1]) >= 2:
                pairs.append((parts[0], parts[1]))
    return pairs


def main():
    root, version = debian_package.unpack("openvanilla-imgeneric-data-zh-cn")
    readings = read_cells(debian_package.data_folder() / "pinyin" / "cell.tsv")
    rows = []
    seen = set()
    for key, word in read_words(next(root.glob("usr/share/openvanilla/OVIMGeneric/pinyin.cin"))):
        if not any(len(readings.get(c, [])) > 1 for c in word):
            continue
        syllables = split_key(key, word, readings)
        if syllables is None or (word, tuple(syllables)) in seen:
            continue
        seen.add((word, tuple(syllables)))
        rows.append((word, " ".join(syllables)))
    out = debian_package.data_folder() / "pinyin" / "word.tsv"
    debian_package.write_tsv(out, __file__, [("openvanilla-imgeneric-data-zh-cn", version),
                                             "data/pinyin/cell.tsv; GPL-2, see data/pinyin/COPYING-word"],
                             ["zw", "py"], rows)
    print("%s: %d rows" % (out, len(rows)), file=sys.stderr)


if __name__ == "__main__":
    main()
