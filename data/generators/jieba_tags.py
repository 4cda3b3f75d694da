"""Shared by the lexicon and tag-statistics generators: the jieba package's
files and how its part-of-speech tags map onto the segmenter's one-letter tags,
and writing GBK files for the lexicon folder."""

import ast
import math

import debian_package

JIEBA = "usr/lib/python3/dist-packages/jieba"


def letter(tag):
    """The segmenter's tag for a jieba tag: its first letter, except that
    jieba's "x" (punctuation and symbols) is our "w", "eng" (Latin words) our
    "n" and "zg" (single-character morphemes) our "g"."""
    return {"x": "w", "eng": "n", "zg": "g"}.get(tag, tag[:1])


def unpack():
    root, version = debian_package.unpack("python3-jieba")
    return root / JIEBA, version


def read_table(path):
    """A posseg table (prob_start.py, prob_trans.py, prob_emit.py) read as
    text: the literal after "P=", with log probabilities."""
    text = open(path, encoding="utf-8").read()
    return ast.literal_eval(text[text.index("P=") + 2:])


def probability(logp):
    return 0.0 if logp < -1e90 else math.exp(logp)


def is_gbk_word(word):
    """Every character a two-byte GBK character (the lexicons hold no ASCII)."""
    try:
        return all(len(c.encode("gbk")) == 2 for c in word)
    except UnicodeEncodeError:
        return False


def read_dict(folder):
    """(word, frequency, jieba tag) of dict.txt, words in GBK only."""
    entries = []
    with open(folder / "dict.txt", encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and is_gbk_word(parts[0]):
                entries.append((parts[0], int(parts[1]), parts[2]))
    return entries


def gbk_key(text):
    return text.encode("gbk")


def write_gbk(path, lines):
    """A data file of the lexicon folder: GBK, one row a line."""
    with open(path, "wb") as out:
        for line in lines:
            out.write(line.encode("gbk") + b"\n")
