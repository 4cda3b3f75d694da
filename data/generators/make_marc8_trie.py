#!/usr/bin/env python3
"""Writes Marc8Table.cpp, the MARC-8 to Unicode table of the record reader.

The table covers Basic Latin (by pass-through, so it holds nothing for it),
the spacing graphics, combining diacritics and C1 codes of Extended Latin
(ANSEL), the
precomposed letters a diacritic forms with the letter after it, the letters
that carry two diacritics, L/l with the middle dot, and single Greek-symbol,
subscript and superscript characters between their escape sequences.

Precomposed letters come from Unicode canonical composition (UnicodeData.txt),
with the few mappings listed in EXCEPTIONS that the catalogue's records rely on.
The output is committed; run this again only to change the table:

    python3 data/generators/make_marc8_trie.py /usr/share/unicode/UnicodeData.txt \
        > record/Marc8Table.cpp

The other MARC-8 sets, and these single codes as the code tables give them,
are in record/Marc8GraphicSetsTable.cpp (make_marc8_sets.py); a test holds the
two to the same code points.
"""
import sys

# Diacritic byte -> combining mark.
MARKS = {
    0xE0: 0x0309, 0xE1: 0x0300, 0xE2: 0x0301, 0xE3: 0x0302, 0xE4: 0x0303,
    0xE5: 0x0304, 0xE6: 0x0306, 0xE7: 0x0307, 0xE8: 0x0308, 0xE9: 0x030C,
    0xEA: 0x030A, 0xEB: 0xFE20, 0xEC: 0xFE21, 0xED: 0x0315, 0xEE: 0x030B,
    0xEF: 0x0310, 0xF0: 0x0327, 0xF1: 0x0328, 0xF2: 0x0323, 0xF3: 0x0324,
    0xF4: 0x0325, 0xF5: 0x0333, 0xF6: 0x0332, 0xF7: 0x0326, 0xF8: 0x031C,
    0xF9: 0x032E, 0xFA: 0xFE22, 0xFB: 0xFE23, 0xFE: 0x0313,
}

# Spacing graphics of Extended Latin.
GRAPHICS = {
    0xA1: 0x0141, 0xA2: 0x00D8, 0xA3: 0x0110, 0xA4: 0x00DE, 0xA5: 0x00C6,
    0xA6: 0x0152, 0xA7: 0x02B9, 0xA8: 0x00B7, 0xA9: 0x266D, 0xAA: 0x00AE,
    0xAB: 0x00B1, 0xAC: 0x01A0, 0xAD: 0x01AF, 0xAE: 0x02BE, 0xB0: 0x02BF,
    0xB1: 0x0142, 0xB2: 0x00F8, 0xB3: 0x0111, 0xB4: 0x00FE, 0xB5: 0x00E6,
    0xB6: 0x0153, 0xB7: 0x02BA, 0xB8: 0x0131, 0xB9: 0x00A3, 0xBA: 0x00F0,
    0xBC: 0x01A1, 0xBD: 0x01B0, 0xC0: 0x00B0, 0xC1: 0x2113, 0xC2: 0x2117,
    0xC3: 0x00A9, 0xC4: 0x266F, 0xC5: 0x00BF, 0xC6: 0x00A1, 0xC7: 0x00DF,
    0xC8: 0x20AC,
    # C1 codes: non-sort begin and end, and the joiners.
    0x88: 0x0098, 0x89: 0x009C, 0x8D: 0x200D, 0x8E: 0x200C,
}

# Letters with a byte of their own count by that byte.
OWN_BYTE = {"Ø": 0xA2, "Æ": 0xA5, "Ơ": 0xAC, "Ư": 0xAD,
            "ø": 0xB2, "æ": 0xB5, "ơ": 0xBC, "ư": 0xBD}

# The letters each diacritic precomposes with, as the catalogue's table has them.
LETTERS = {
    0xE0: "A a E e I i O o Ơ ơ U u Ư ư Y y",
    0xE1: "A a E e I i N n O o Ơ ơ U u Ư ư W w Y y",
    0xE2: "A C E G I K L M N O P R S U W Y Z a c e g i k l m n o p r s u w y z Ø Æ Ơ Ư ø æ ơ ư",
    0xE3: "A a C c E e G g H h I i J j K k L l O o S s U u W w Y y Z z",
    0xE4: "A a E e I i N n O o Ơ ơ U u Ư ư V v Y y",
    0xE5: "A a Æ æ E e G g I i O o U u Y y",
    0xE6: "A a E e G g I i O o U u",
    0xE7: "A a B b C c D d E e F f G g H h I M m N n O o P p R r S s T t W w X x Y y Z z",
    0xE8: "A a E e H h I i O o t U u W w X x Y y",
    0xE9: "A a C c D d E e G g H h I i j L l N n O o R r S s T t U u Z z",
    0xEA: "A a U u w y",
    0xED: "n",
    0xEE: "O o U u",
    0xF0: "C c E e G g H h K k L l N n r S s T t",
    0xF1: "A a E e I i O o U u",
    0xF2: "A a B b D d E e H h I i K k L l M m N n O o Ơ ơ R r S s T t U u Ư ư V v W w Y y Z z",
    0xF3: "U u",
    0xF5: "G g H h",
    0xF6: "B b D d h K k L l N n R r T t Z z",
    0xF7: "D d S s T t",
    0xF8: "R",
    0xF9: "H h",
}

# Pairs that do not follow canonical composition.
EXCEPTIONS = {
    (0xE3, "K"): 0x01E8, (0xE3, "k"): 0x01E9,      # circumflex read as caron
    (0xE3, "L"): 0x1E3C, (0xE3, "l"): 0x1E3D,      # circumflex below
    (0xF5, "G"): 0x01E4, (0xF5, "g"): 0x01E5,      # double underscore: stroke
    (0xF5, "H"): 0x0126, (0xF5, "h"): 0x0127,
    (0xF7, "D"): 0x1E10, (0xF7, "d"): 0x1E11,      # comma below: cedilla
    (0xF8, "R"): 0x0156,                           # left half ring: cedilla
    # Comma above right has no composition with n; the letter n preceded by an
    # apostrophe is the character the catalogue means by it.
    (0xED, "n"): 0x0149,
}
for letter in "BbDdhKkLlNnRrTtZz":          # underscore: the letter with line below
    EXCEPTIONS[(0xF6, letter)] = None            # filled in from the line-below mark

# Sequences of two diacritics and a letter. MARC-8 writes the outer mark (the
# one applied last) first; the Vietnamese letters with circumflex and a second
# mark are written circumflex first, except A/a/E/e with grave, which the
# catalogue's table holds in the outer-first order.
CIRCUMFLEX_FIRST = {(0xE0, c) for c in "AaEeOo"} | {(0xE2, c) for c in "AaEeOo"} \
    | {(0xE1, c) for c in "Oo"}

ESCAPES = [
    (0x67, "abc", [0x03B1, 0x03B2, 0x03B3]),
    (0x62, "0123456789()+-", [0x2080 + i for i in range(10)] + [0x208D, 0x208E, 0x208A, 0x208B]),
    (0x70, "0123456789()+-", [0x2070, 0x00B9, 0x00B2, 0x00B3] + [0x2074 + i for i in range(6)]
     + [0x207D, 0x207E, 0x207A, 0x207B]),
]


def load(path):
    names, decomp = {}, {}
    for line in open(path, encoding="utf-8"):
        f = line.split(";")
        cp = int(f[0], 16)
        names[cp] = f[1]
        if f[5] and not f[5].startswith("<"):
            decomp[cp] = [int(x, 16) for x in f[5].split()]
    return names, decomp


def full(cp, decomp):
    if cp not in decomp:
        return [cp]
    out = []
    for x in decomp[cp]:
        out += full(x, decomp)
    return out


def main():
    names, decomp = load(sys.argv[1])
    compose = {}
    for cp, d in decomp.items():
        if len(d) < 2:
            continue            # singletons (the Angstrom sign) never compose
        compose.setdefault(tuple(full(cp, decomp)), cp)

    def letter_code(letter):
        return OWN_BYTE.get(letter, ord(letter))

    entries = []                # (bytes, code point)
    for byte, cp in GRAPHICS.items():
        entries.append(([byte], cp))
    for byte, mark in MARKS.items():
        entries.append(([byte], mark))

    for byte, letters in LETTERS.items():
        for letter in letters.split():
            key = (byte, letter)
            if key in EXCEPTIONS and EXCEPTIONS[key] is not None:
                cp = EXCEPTIONS[key]
            elif key in EXCEPTIONS:
                cp = compose[tuple(full(ord(letter), decomp)) + (0x0331,)]
            else:
                base = [ord(letter)]
                cp = compose.get(tuple(full(base[0], decomp)) + (MARKS[byte],))
                if cp is None:
                    sys.exit("no composition for %02X %s" % (byte, letter))
            entries.append(([byte, letter_code(letter)], cp))

    by_mark = {m: b for b, m in MARKS.items()}
    triples = []
    for seq, cp in compose.items():
        if len(seq) != 3 or not (0x41 <= seq[0] <= 0x7A and chr(seq[0]).isalpha()):
            continue
        inner, outer = seq[1], seq[2]
        if inner not in by_mark or outer not in by_mark:
            continue
        letter = chr(seq[0])
        first, second = by_mark[outer], by_mark[inner]
        if (first, letter) in CIRCUMFLEX_FIRST and second == 0xE3:
            first, second = 0xE3, first
        triples.append(([first, second, seq[0]], cp))
    triples.sort()
    entries += triples

    for lead, cp in ((0x4C, 0x013F), (0x6C, 0x0140)):
        entries.append(([lead, 0xA8], cp))
    for final, chars, cps in ESCAPES:
        for c, cp in zip(chars, cps):
            entries.append(([0x1B, final, ord(c), 0x1B, 0x73], cp))

    print("// Generated by data/generators/make_marc8_trie.py from Unicode's UnicodeData.txt;")
    print("// edit the script, not this file.")
    print('#include "record/Marc8Table.h"')
    print()
    print("const Marc8Mapping kMarc8Table[] = {")
    for seq, cp in entries:
        text = "".join("\\x%02X" % b for b in seq)
        print('    {%d, "%s", 0x%04X}, // %s' % (len(seq), text, cp, names.get(cp, "")))
    print("};")
    print()
    print("const int kMarc8TableSize = int(sizeof(kMarc8Table) / sizeof(kMarc8Table[0]));")
    two = sum(1 for s, _ in entries if len(s) == 2 and s[0] >= 0xE0)
    sys.stderr.write("entries %d: two-byte %d, three-byte %d\n" % (len(entries), two, len(triples)))


if __name__ == "__main__":
    main()
