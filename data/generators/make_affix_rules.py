#!/usr/bin/env python3
"""Writes the segmenter's affix rules from the authored tables of
data/sources: data/segmenter/Lexicons/pre.txt and suf.txt (rows sorted by the
affix's GBK bytes, as the row lookup halves them) and the special-suffix
chains data/segmenter/word-chains.dat (the build ships it into the lexicon
folder under the name the library reads). The files have no room for a
heading: data/segmenter/GENERATED names their sources."""

import debian_package
import jieba_tags

# Rows that the library holds (its tables have a slot more, and the count
# grows with the read that meets the end of the file).
LIMITS = {"pre.txt": 18, "suf.txt": 48}
CHAINS = 5


def rows(source, first):
    table = debian_package.read_authored_tsv(debian_package.data_folder() / "sources" / source)
    for row in table:
        if len(row[first]) != 1 or len(row["context"].encode()) > 7 or len(row["result"].encode()) > 7:
            raise SystemExit("%s: a field too wide: %r" % (source, row))
    return sorted(table, key=lambda r: jieba_tags.gbk_key(r[first]))


def write_rows(name, source, first):
    table = rows(source, first)
    if len(table) > LIMITS[name]:
        raise SystemExit("%s: %d rows, the library holds %d" % (source, len(table), LIMITS[name]))
    jieba_tags.write_gbk(debian_package.data_folder() / "segmenter" / "Lexicons" / name,
                         ["%s %s %s" % (r[first], r["context"], r["result"]) for r in table])


def write_chains():
    table = debian_package.read_authored_tsv(debian_package.data_folder() / "sources" / "segmenter-word-chains.tsv")
    if len(table) > CHAINS:
        raise SystemExit("segmenter-word-chains.tsv: more than %d chains" % CHAINS)
    lines = []
    for row in table:
        words = row["words"].split()
        if any(len(w.encode("gbk")) > 11 for w in words):
            raise SystemExit("segmenter-word-chains.tsv: a word longer than 11 bytes under " + row["head"])
        lines.append("%s %s" % (row["head"], " ".join(words)))
        lines.append("$")
    jieba_tags.write_gbk(debian_package.data_folder() / "segmenter" / "word-chains.dat", lines)


def main():
    write_rows("pre.txt", "segmenter-prefixes.tsv", "prefix")
    write_rows("suf.txt", "segmenter-suffixes.tsv", "suffix")
    write_chains()


if __name__ == "__main__":
    main()
