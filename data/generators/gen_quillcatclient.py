#!/usr/bin/env python3
"""Generates data/settings/quillcatclient.reg: the client key's seed (query
points and their attribute labels, search keys, display columns and rules,
limit conditions, special characters and replacements, hosts and the target
placeholders).

Language names come from iso-codes (ISO 639-2 with its Chinese translation),
character replacements from unicode-data's UnicodeData.txt; everything else
from the authored tables data/sources/quillcatclient-*.tsv. The packages are
fetched with apt-get download into a temporary folder:

    python3 data/generators/gen_quillcatclient.py
"""

import gettext
import json
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from regfile import RegFile, fetch_packages, here, read_tsv  # noqa: E402

C = "QuillcatClient"
# Languages first in the limit list, in the order a Chinese library meets them.
FIRST_LANGUAGES = ["chi", "eng", "jpn", "rus", "ger", "fre", "kor", "spa", "ita", "ara"]


def source(name):
    return read_tsv(here("..", "sources", "quillcatclient-%s.tsv" % name))


def query_points(reg):
    for number, label in source("querypoints"):
        reg.value(C + "\\Query_Points", number, label)


def attributes(reg):
    for section, label, value in source("attributes"):
        reg.value(C + "\\" + section, label, value)


def columns(reg):
    rows = {row[0]: row[1:] for row in source("columns")}
    reg.list_section(C + "\\lstCustomDisplay", rows["lstCustomDisplay"])
    for position, name in enumerate(rows["lstCustomDisplay"]):
        reg.value(C + "\\lstCustomOrder", name, str(position))
    for n, label in enumerate(rows["searchfield"], 1):
        reg.value(C + "\\searchfield", "cboCustomKey%d" % n, label)
    reg.list_section(C + "\\titlefield", rows["titlefield"])
    reg.list_section(C + "\\creatorfield", rows["creatorfield"])
    reg.value(C + "\\batch", "batch", "10")
    return rows["limit_field_selection"]


def display_rules(reg, prefix, rows, with_rule_names):
    for name, us, cn in rows:
        if with_rule_names:
            reg.value(prefix + "\\rule", name, name)
        reg.value(prefix + "\\tree_us", name, us)
        reg.value(prefix + "\\tree_cn", name, cn)


def authority_display(reg):
    rows = source("authority-display")
    reg.list_section(C + "\\gf_tree\\lstCustomDisplay", [row[0] for row in rows])
    display_rules(reg, C + "\\gf_tree", rows, False)


def languages(root):
    """(code, "code--汉语名") for every ISO 639-2 bibliographic code."""
    with open(os.path.join(root, "usr/share/iso-codes/json/iso_639-2.json"), encoding="utf-8") as f:
        entries = json.load(f)["639-2"]
    with open(os.path.join(root, "usr/share/locale/zh_CN/LC_MESSAGES/iso_639-2.mo"), "rb") as f:
        chinese = gettext.GNUTranslations(f)
    names = {}
    for entry in entries:
        code = entry.get("bibliographic", entry["alpha_3"])
        if code.startswith("qaa"):   # the reserved local range
            continue
        names[code] = chinese.gettext(entry["name"])
    order = [c for c in FIRST_LANGUAGES if c in names] + sorted(c for c in names if c not in FIRST_LANGUAGES)
    return [(code, "%s--%s" % (code, names[code])) for code in order]


def limit_fields(reg, members, root):
    reg.value(C + "\\limit_field_selection", "member", ",".join(members))
    for code, choice in languages(root):
        reg.value(C + "\\limit_field_selection\\54", code, choice)


def special_chars(reg):
    for key, name, chars in source("symbol-sets"):
        reg.value(C + "\\SpecialChar\\Member", key, name)
        reg.value(C + "\\SpecialChar\\" + key, "chars", chars)


def plain_letters(char):
    """The letters and digits a character decomposes to, without its marks,
    lower case; empty when it decomposes to anything else."""
    decomposed = unicodedata.normalize("NFKD", char)
    base = "".join(c for c in decomposed if not unicodedata.combining(c))
    if base and base != char and all(c.isascii() and c.isalnum() for c in base):
        return base.lower()
    return ""


def replacements(unicode_data):
    """Block replacements: every BMP character outside ASCII that decomposes to
    ASCII letters and digits, and every combining mark ("?": skipped)."""
    found = {}
    with open(unicode_data, encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            code = int(fields[0], 16)
            if code < 0x80 or code > 0xFFFF or "First>" in fields[1] or "Last>" in fields[1]:
                continue
            char = chr(code)
            if fields[2] == "Mn" and (0x300 <= code <= 0x36F or 0xFE20 <= code <= 0xFE2F):
                found[code] = "?"
            elif fields[5]:
                letters = plain_letters(char)
                if letters:
                    found[code] = letters
    return found


def special_rep(reg, unicode_data):
    blocks = replacements(unicode_data)
    flat = []
    for row in source("replacements"):
        if row[0] == "flat":
            flat.append(row[1])
        else:
            blocks[ord(row[0])] = row[1]
    if any("," in c for c in flat):
        raise ValueError("a comma cannot stand in the flat list")
    reg.value(C + "\\SpecialRep", "CharList", ",".join(flat))
    reg.value(C + "\\SpecialRep", "RepList", ",".join(" " for _ in flat))
    by_high = {}
    for code in sorted(blocks):
        by_high.setdefault(code >> 8, []).append(code)
    for high, codes in sorted(by_high.items()):
        name = "U%02X" % high
        reg.value(C + "\\SpecialRep\\Member", name, str(high))
        pairs = ",".join("%d,%d" % (code & 0xFF, high) for code in codes)
        reg.value(C + "\\SpecialRep\\" + name, "CharList", pairs)
        reg.value(C + "\\SpecialRep\\" + name, "RepList", "|".join(blocks[code] for code in codes))


def hosts(reg):
    rows = source("hosts")
    reg.list_section(C + "\\Hosts\\HostListing", [row[0] for row in rows])
    for name, description, url, port, language, version, databases, multi, default in rows:
        section = C + "\\Hosts\\" + name
        for value, data in [("name", name), ("description", description), ("URL", url), ("port", port),
                            ("language", language), ("version", version), ("database", databases),
                            ("multiDB", multi), ("checkuser", "True"), ("username", ""), ("passwd", ""),
                            ("checkpasswd", "False"), ("mempasswd", "False")]:
            reg.value(section, value, data)
    defaults = [row for row in rows if row[8]]
    reg.list_section(C + "\\searchhost\\member", [row[0] for row in defaults])
    for row in defaults:
        reg.list_section(C + "\\searchhost\\" + row[0], [row[8]])


def targets(reg):
    """The union catalogue's upload, local and authority hosts are the
    library's own: they stay empty until the library sets them, so that their
    readers say that no host is set instead of trying a guessed address."""
    for host in ("defaulthost1", "localehost"):
        reg.value(C + "\\" + host, "hostname", "")
        for group in ("cn", "us", "ru", "jp"):
            reg.value(C + "\\%s\\%sdatabase" % (host, group), "databasename", "")
    reg.value(C + "\\normhost", "hostname", "")
    for group in ("cn", "us"):
        reg.value(C + "\\normhost\\%sdatabase" % group, "namedb", "")
        reg.value(C + "\\normhost\\%sdatabase" % group, "titledb", "")


def main():
    root, versions = fetch_packages(["iso-codes", "unicode-data"])
    reg = RegFile()
    query_points(reg)
    attributes(reg)
    limit_members = columns(reg)
    display_rules(reg, C, source("display"), True)
    authority_display(reg)
    limit_fields(reg, limit_members, root)
    special_chars(reg)
    special_rep(reg, os.path.join(root, "usr/share/unicode/UnicodeData.txt"))
    hosts(reg)
    targets(reg)
    sources = ["%s %s" % (name, versions[name]) for name in sorted(versions)]
    sources.append("data/sources/quillcatclient-*.tsv")
    reg.write(here("..", "settings", "quillcatclient.reg"), os.path.basename(__file__), sources)


if __name__ == "__main__":
    main()
