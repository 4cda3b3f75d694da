"""Shared pieces of the field-definition generators (the settings file itself
is written by regfile, which the seed generators share).

Each generator builds a list of field definitions for one record format and
hands them to write_definitions, which writes them as a settings file
("Windows Registry Editor Version 5.00", UTF-8) under
QuillcatClient\\myapp\\configuration\\<format>.  The authored tables in
data/sources are UTF-8 TSV; lines starting with "#" are comments.
"""

import os
import subprocess
import sys

import regfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(os.path.dirname(HERE), "sources")
SETTINGS = os.path.join(os.path.dirname(HERE), "settings")


def read_tsv(name, columns):
    """Rows of an authored table as lists of exactly `columns` texts."""
    rows = []
    with open(os.path.join(SOURCES, name), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) > columns:
                sys.exit(f"{name}:{number}: more than {columns} columns")
            rows.append(parts + [""] * (columns - len(parts)))
    return rows


def subfield_key(code):
    """The settings form of a subfield code: an upper-case letter gets a "1"."""
    if "A" <= code <= "Z":
        return "|" + code + "1"
    return "|" + code


class Subfield:
    def __init__(self, code, caption, repeat="NR", necessary="O", specialflag="",
                 cncaption=None, length="0"):
        self.code = code
        self.caption = caption
        self.cncaption = cncaption
        self.repeat = repeat
        self.necessary = necessary
        self.specialflag = specialflag
        self.length = length


class Field:
    def __init__(self, tag, caption, repeat="R", ind1="UN", ind2="UN", necessary="O",
                 specialflag="", cncaption=None, length="0", subnecessary=""):
        self.tag = tag
        self.caption = caption
        self.cncaption = cncaption
        self.repeat = repeat
        self.ind1 = ind1
        self.ind2 = ind2
        self.necessary = necessary
        self.specialflag = specialflag
        self.length = length
        self.subnecessary = subnecessary
        self.extra = {}          # guifan_attr, authority_name, authority_title ...
        self.subfields = []

    @property
    def control(self):
        return self.tag < "010"

    def add(self, subfield):
        if any(s.code == subfield.code for s in self.subfields):
            return
        self.subfields.append(subfield)


def shown_caption(item, chinese):
    """The text of "caption", the one the editor shows: the Chinese text where
    the format has one (the MARC 21 formats), since the program speaks Chinese;
    the sources' English label otherwise."""
    if chinese and item.cncaption:
        return item.cncaption
    return item.caption


def field_values(field, russian, chinese=False):
    """The values of a field section, in the order a new definition gets them."""
    values = [("field", field.tag),
              ("nosubfieldflag", "True" if field.control else ""),
              ("caption", shown_caption(field, chinese))]
    if field.cncaption is not None:
        values.append(("cncaption", field.cncaption))
    values += [("update", "False"), ("selfdefine", "False"), ("materialstyle", "GN"),
               ("repeat", field.repeat), ("specialflag", field.specialflag),
               ("necessary", field.necessary), ("length", field.length), ("value", ""),
               ("indicator1", "" if field.control else field.ind1),
               ("indicator2", "" if field.control else field.ind2),
               ("subnecessary", field.subnecessary)]
    values += list(field.extra.items())
    if russian:
        values.append(("Rusdefine", "True"))
    return values


def subfield_values(sub, russian, chinese=False):
    values = [("subfield", subfield_key(sub.code)), ("caption", shown_caption(sub, chinese))]
    if sub.cncaption is not None:
        values.append(("cncaption", sub.cncaption))
    values += [("update", "False"), ("repeat", sub.repeat), ("specialflag", sub.specialflag),
               ("necessary", sub.necessary), ("length", sub.length), ("value", ""),
               ("bitlimitbit", ""), ("exclude", "True")]
    if russian:
        values.append(("Rusdefine", "True"))
    return values


def section_path(path):
    return "QuillcatClient\\myapp\\configuration\\" + path


def write_definitions(fmt, fields, generator, sources, readonly, russian=False):
    """fields: Field objects in member order; readonly: (path below the format,
    [(name, data)]) pairs for seditfield, bitvalue, bitcurvalue and corresp;
    generator and sources name what the file was made by and from.  russian:
    the MARC 21 layout (Rusdefine, and "caption" in Chinese like "cncaption",
    which the Russian group reads)."""
    tags = [f.tag for f in fields]
    if len(set(tags)) != len(tags):
        sys.exit(f"{fmt}: a tag is defined twice")
    reg = regfile.RegFile()

    def section(path, values):
        for name, data in values:
            reg.value(section_path(path), name, data)

    section(fmt + "\\member", [(t, t) for t in tags])
    for field in fields:
        base = fmt + "\\" + field.tag
        section(base, field_values(field, russian, chinese=russian))
        if field.subfields:
            keys = [subfield_key(s.code) for s in field.subfields]
            section(base + "\\member", [(k, k) for k in keys])
            for sub in field.subfields:
                section(base + "\\" + subfield_key(sub.code),
                        subfield_values(sub, russian, chinese=russian))
    for path, values in readonly:
        section(fmt + "\\" + path, values)
    os.makedirs(SETTINGS, exist_ok=True)
    reg.write(os.path.join(SETTINGS, "fields-" + fmt + ".reg"), generator, sources)


# ---- read-only rule sections -------------------------------------------------

def numbered(path, items, write_item):
    """A rule list: `total` at path, then write_item(path\\i, item) for each."""
    out = [(path, [("total", str(len(items)))])]
    for i, item in enumerate(items):
        out += write_item(path + "\\" + str(i), item)
    return out


def bitvalue_sections(items):
    """items: (tag, [(subfield pattern, [(position, unitlen, value)])])."""
    def item(path, entry):
        tag, subitems = entry
        out = [(path, [("field", tag), ("total", str(len(subitems)))])]
        for k, (pattern, rules) in enumerate(subitems):
            values = [("subfield", pattern), ("total", str(len(rules)))]
            for t, (position, unitlen, value) in enumerate(rules, 1):
                values += [("position%d" % t, position), ("unitlen%d" % t, unitlen),
                           ("value%d" % t, value)]
            out.append((path + "\\" + str(k), values))
        return out
    return numbered("bitvalue", items, item)


def bitcurvalue_sections(items):
    """items: (tag, type, trigger, [(trigger value, [(where, unitlen, values)])])."""
    def item(path, entry):
        tag, kind, trigger, cases = entry
        out = [(path, [("field", tag), ("total", str(len(cases))), ("type", kind),
                       ("identy", trigger)])]
        for k, (value, rules) in enumerate(cases):
            values = [("value", value + ","), ("total", str(len(rules)))]
            for t, (where, unitlen, allowed) in enumerate(rules, 1):
                values += [("identy%d" % t, where), ("unitlen%d" % t, unitlen),
                           ("identyvalue%d" % t, allowed)]
            out.append((path + "\\" + str(k), values))
        return out
    return numbered("bitcurvalue", items, item)


def corresp_sections(rules):
    """rules: (condition, [obligations]), each a tag or "tag |code"."""
    def item(path, entry):
        condition, obligations = entry
        values = [("value", condition), ("total", str(len(obligations)))]
        values += [("corval%d" % j, o) for j, o in enumerate(obligations, 1)]
        return [(path, values)]
    return numbered("corresp", rules, item)


def seditfield_section(tags):
    return [("seditfield", [(t, t) for t in tags])]


# ---- Debian sources ------------------------------------------------------------

def fetch_packages(names, folder=None):
    """Extracts the named Debian packages, fetched into a temporary folder or
    found as .deb files in the given one, and returns (tree, {package: version})."""
    if folder is None:
        return regfile.fetch_packages(names)
    versions = {}
    for deb in os.listdir(folder):
        if deb.endswith(".deb"):
            path = os.path.join(folder, deb)
            subprocess.run(["dpkg-deb", "-x", path, os.path.join(folder, "x")], check=True)
            version = subprocess.run(["dpkg-deb", "-f", path, "Version"], check=True,
                                     capture_output=True, text=True).stdout.strip()
            versions[deb.split("_")[0]] = version
    return os.path.join(folder, "x"), versions
