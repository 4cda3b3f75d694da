"""Reads an authored field table (data/sources/fields-<format>.tsv).

Columns: tag, code, repeat, necessary, ind1, ind2, specialflag, caption,
cncaption, extra.  A row with a tag starts a field; the rows after it with an
empty tag are its subfields.  Indicator items write a blank as "#"; an empty
rule of a data field is "UN".  extra holds name=value pairs separated by ";":
specialflag, length and subnecessary override their columns, like=TAG copies
the subfields of an earlier field, anything else (guifan_attr,
authority_name, authority_title) is written into the field as it stands.
A subfield marked "P" gets its pinyin companion, the same letter in upper
case, right after it.
"""

import sys

import fields_common as fc

OVERRIDES = ("specialflag", "length", "subnecessary")


def indicator(text):
    return text.replace("#", " ") if text else "UN"


def parse_extra(text, where):
    pairs = {}
    for item in filter(None, text.split(";")):
        if "=" not in item:
            sys.exit(f"{where}: extra item without '=': {item}")
        name, value = item.split("=", 1)
        pairs[name.strip()] = value
    return pairs


def apply_overrides(target, pairs):
    for name in OVERRIDES:
        if name in pairs and hasattr(target, name):
            setattr(target, name, pairs.pop(name))


def pinyin_companion(sub):
    return fc.Subfield(sub.code.upper(), sub.caption + "汉语拼音", sub.repeat,
                       cncaption=None if sub.cncaption is None else sub.cncaption + "汉语拼音")


def read_fields(source, with_cncaption):
    """Field objects in table order; cncaption is kept only where the format's
    layout has it (the MARC 21 formats)."""
    fields = []
    by_tag = {}
    current = None
    for row in fc.read_tsv(source, 10):
        tag, code, repeat, necessary, ind1, ind2, flag, caption, cncaption, extra = row
        where = f"{source}: {tag or current and current.tag} {code}"
        pairs = parse_extra(extra, where)
        cn = cncaption if with_cncaption else None
        if with_cncaption and not cncaption:
            sys.exit(f"{where}: no Chinese caption")
        if tag:
            current = fc.Field(tag, caption, repeat=repeat or "R", ind1=indicator(ind1),
                               ind2=indicator(ind2), necessary=necessary or "O",
                               specialflag=flag, cncaption=cn)
            like = pairs.pop("like", None)
            if like:
                for sub in by_tag[like].subfields:
                    current.add(sub)
            apply_overrides(current, pairs)
            current.extra.update(pairs)
            if tag in by_tag:
                sys.exit(f"{where}: tag defined twice")
            by_tag[tag] = current
            fields.append(current)
            continue
        if current is None or not code:
            sys.exit(f"{where}: a subfield row needs a field and a code")
        sub = fc.Subfield(code, caption, repeat or "NR", necessary or "O", flag, cncaption=cn)
        apply_overrides(sub, pairs)
        current.add(sub)
        if flag == "P" and code.islower():
            current.add(pinyin_companion(sub))
    return fields




def generate(fmt, script, readonly, with_cncaption=False, russian=False):
    """Reads data/sources/fields-<fmt>.tsv and writes data/settings/fields-<fmt>.reg."""
    source = f"fields-{fmt}.tsv"
    fields = read_fields(source, with_cncaption)
    fc.write_definitions(fmt, fields, script, [f"data/sources/{source} (authored)"], readonly,
                         russian=russian)
