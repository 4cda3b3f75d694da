#!/usr/bin/env python3
"""Writes the segmenter's lexicons and reduplication lists into
data/segmenter/Lexicons from python3-jieba's dict.txt (word, frequency, tag),
in GBK and sorted by unsigned bytes, within the limits of the library's
tables:

- UsrLex0, the basic lexicon: words of at most four characters, the most
  frequent first, under 80000 entries and 5000 first characters; besides the
  dictionary's tag, each ambiguous character of ambiwt.stt carries its other
  tags (make_tag_statistics.py runs first), each prefix of pre.txt the tag h
  and each suffix of suf.txt the tag k, which the affix rules take away again
  from a character left alone.
- UsrLex1: the longer words, most frequent first, under 8000 entries and 3000
  first characters.
- maa.txt (A of AA words, with its tag), maabb.txt (AB of AABB words, with its
  tag), a_abb.txt (AB of ABB words), aliab.txt (AB of A-li-AB words), each from
  the dictionary's own reduplicated words, the most frequent first.

A tag is the first letter of jieba's tag (jieba_tags.letter)."""

import sys

import debian_package
import jieba_tags

BASIC = (79900, 4999, 4)       # entries, first characters, longest word
USER = (7990, 2999, 16)
LISTS = {"maa.txt": 690, "maabb.txt": 290, "a_abb.txt": 190, "aliab.txt": 90}


def choose(entries, limit, extra):
    """Entries by frequency within the entry and first-character limits;
    extra entries come first and count against them."""
    entries_max, firsts_max, _ = limit
    chosen = list(dict.fromkeys(extra))
    firsts = {w[0] for w, _ in chosen}
    seen = set(chosen)
    for word, tag in entries:
        if len(chosen) >= entries_max:
            break
        if (word, tag) in seen or (word[0] not in firsts and len(firsts) >= firsts_max):
            continue
        seen.add((word, tag))
        firsts.add(word[0])
        chosen.append((word, tag))
    return chosen


def write_lexicon(path, heading, chosen):
    chosen.sort(key=lambda e: (jieba_tags.gbk_key(e[0]), e[1]))
    jieba_tags.write_gbk(path, ["// " + heading] + ["%s %s" % e for e in chosen])


def read_gbk_rows(path):
    return [line.split() for line in open(path, encoding="gbk").read().splitlines() if line.strip()]


def extra_tags(folder):
    """Tags that the statistics and the affix rules expect the lexicon to give."""
    extra = []
    for record in read_gbk_rows(folder / "ambiwt.stt"):
        extra += [(record[1], tag) for tag in record[2:-1:2]]
    extra += [(row[0], "h") for row in read_gbk_rows(folder / "pre.txt")]
    extra += [(row[0], "k") for row in read_gbk_rows(folder / "suf.txt")]
    return extra


def reduplication_lists(entries):
    tags = {}
    for word, _, tag in entries:
        tags.setdefault(word, jieba_tags.letter(tag))
    lists = {name: [] for name in LISTS}
    for word, _, tag in entries:
        w = word
        if len(w) == 2 and w[0] == w[1]:
            single = tags.get(w[0])
            lists["maa.txt"].append("%s %s" % (w[0], "a" if "a" in (single, jieba_tags.letter(tag)) else
                                               jieba_tags.letter(tag)))
        elif len(w) == 4 and w[0] == w[1] and w[2] == w[3] and w[0] != w[2]:
            ab = w[0] + w[2]
            lists["maabb.txt"].append("%s %s" % (ab, tags.get(ab) if tags.get(ab) in ("a", "v") else "a"))
        elif len(w) == 3 and w[1] == w[2] and w[0] != w[1]:
            lists["a_abb.txt"].append(w[:2])
        elif len(w) == 4 and w[1] == "里" and w[0] == w[2] and w[0] != w[3]:
            lists["aliab.txt"].append(w[2:])
    for name, rows in lists.items():
        rows[:] = list(dict.fromkeys(rows))[:LISTS[name]]
        rows.sort(key=lambda r: jieba_tags.gbk_key(r.split()[0]))
    return lists


def main():
    folder, version = jieba_tags.unpack()
    out = debian_package.data_folder() / "segmenter" / "Lexicons"
    entries = sorted(jieba_tags.read_dict(folder), key=lambda e: -e[1])
    heading = debian_package.heading(__file__, [("python3-jieba", version)])
    short = [(w, jieba_tags.letter(t)) for w, _, t in entries if len(w) <= BASIC[2]]
    long = [(w, jieba_tags.letter(t)) for w, _, t in entries if BASIC[2] < len(w) <= USER[2]]
    basic = choose(short, BASIC, extra_tags(out))
    user = choose(long, USER, [])
    write_lexicon(out / "UsrLex0", heading, basic)
    write_lexicon(out / "UsrLex1", heading, user)
    for name, rows in reduplication_lists(entries).items():
        jieba_tags.write_gbk(out / name, rows)
    print("%s: %d basic, %d user entries" % (out, len(basic), len(user)), file=sys.stderr)


if __name__ == "__main__":
    main()
