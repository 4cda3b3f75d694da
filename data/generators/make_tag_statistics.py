#!/usr/bin/env python3
"""Writes the segmenter's statistics, data/segmenter/Lexicons/matrix.stt and
ambiwt.stt, estimated from the part-of-speech model of python3-jieba (its
posseg tables and dict.txt, read as text).

matrix.stt: 29 x 29 tag-bigram counts, row = tag before, column = tag after,
indexes a-z, then ^ (sentence start), $ (sentence end) and an unused one.
The word-to-word transitions of jieba's model (from a word's last state to the
next word's first) are weighted by how often each tag ends a word in dict.txt
and scaled to counts; the start row comes from its start probabilities. A
sentence ends where punctuation follows, so jieba's punctuation column is
shared between "w" and "$".

ambiwt.stt: single characters that stand as words with several tags, with
their estimated counts (emission x tag weight), the most used first. Each
record: the character's total count (the unused first string), the character,
tag/count pairs, "#"."""

import sys
from collections import defaultdict

import debian_package
import jieba_tags

TAGS = [chr(c) for c in range(ord("a"), ord("z") + 1)] + ["^", "$"]
SIZE = 29
ROW_SCALE = 1_000_000
RECORDS = 1000          # the table holds fewer than 1100
MIN_SHARE = 0.05        # a tag below this share of a character is noise


def state_weights(entries):
    """How often each (state, jieba tag) ends a word: S for one character, E
    for longer words."""
    weights = defaultdict(float)
    for word, freq, tag in entries:
        weights[("S" if len(word) == 1 else "E", tag)] += freq
    return weights


def transitions(trans, weights):
    counts = [[0.0] * SIZE for _ in range(SIZE)]
    for (state, tag), targets in trans.items():
        if state not in ("E", "S") or weights[(state, tag)] == 0:
            continue
        row = TAGS.index(jieba_tags.letter(tag)) if jieba_tags.letter(tag) in TAGS else None
        if row is None:
            continue
        for (next_state, next_tag), logp in targets.items():
            if next_state not in ("B", "S"):
                continue
            add(counts[row], jieba_tags.letter(next_tag), weights[(state, tag)] * jieba_tags.probability(logp))
    return counts


def add(row, tag, value):
    if tag == "w":
        row[TAGS.index("w")] += value / 2
        row[TAGS.index("$")] += value / 2
    elif tag in TAGS:
        row[TAGS.index(tag)] += value


def start_row(start):
    row = [0.0] * SIZE
    for (state, tag), logp in start.items():
        if state in ("B", "S"):
            letter = jieba_tags.letter(tag)
            if letter in TAGS and letter != "w":
                row[TAGS.index(letter)] += jieba_tags.probability(logp)
    return row


def scaled(counts, weights):
    """Integer counts: each row keeps its share of the words."""
    totals = [sum(r) for r in counts]
    grand = sum(totals) or 1.0
    rows = []
    for row, total in zip(counts, totals):
        scale = ROW_SCALE * 30 * total / grand / total if total else 0
        rows.append([int(round(v * scale)) for v in row])
    return rows


def matrix(folder, entries):
    weights = state_weights(entries)
    counts = transitions(jieba_tags.read_table(folder / "posseg" / "prob_trans.py"), weights)
    start = start_row(jieba_tags.read_table(folder / "posseg" / "prob_start.py"))
    rows = scaled(counts, weights)
    total = sum(start) or 1.0
    rows[TAGS.index("^")] = [int(round(v / total * ROW_SCALE)) for v in start]
    return rows


def ambiguous_characters(folder, entries):
    emit = jieba_tags.read_table(folder / "posseg" / "prob_emit.py")
    single = defaultdict(float)  # dict frequency of one-character words by tag letter
    char_freq = defaultdict(int)
    for word, freq, tag in entries:
        if len(word) == 1:
            single[jieba_tags.letter(tag)] += freq
            char_freq[word] += freq
    scores = defaultdict(lambda: defaultdict(float))
    for (state, tag), chars in emit.items():
        letter = jieba_tags.letter(tag)
        if state != "S" or letter in ("w", "x") or single[letter] == 0:
            continue
        for char, logp in chars.items():
            if jieba_tags.is_gbk_word(char):
                scores[char][letter] += jieba_tags.probability(logp) * single[letter]
    records = []
    for char, by_tag in scores.items():
        total = sum(by_tag.values())
        kept = sorted(((t, v / total) for t, v in by_tag.items() if v / total >= MIN_SHARE), key=lambda p: -p[1])[:5]
        if len(kept) >= 2 and char_freq[char] > 0:
            records.append((char, char_freq[char], [(t, max(1, int(round(s * char_freq[char])))) for t, s in kept]))
    records.sort(key=lambda r: -r[1])
    return records[:RECORDS]


def main():
    folder, version = jieba_tags.unpack()
    entries = jieba_tags.read_dict(folder)
    out = debian_package.data_folder() / "segmenter" / "Lexicons"
    rows = matrix(folder, entries)
    jieba_tags.write_gbk(out / "matrix.stt", [" ".join(str(v) for v in row) for row in rows])
    records = ambiguous_characters(folder, entries)
    records.sort(key=lambda r: jieba_tags.gbk_key(r[0]))
    jieba_tags.write_gbk(out / "ambiwt.stt",
                         ["%d %s %s #" % (total, char, " ".join("%s %d" % p for p in pairs))
                          for char, total, pairs in records])
    print("%s: matrix, %d ambiguous characters (python3-jieba %s)" % (out, len(records), version), file=sys.stderr)


if __name__ == "__main__":
    main()
