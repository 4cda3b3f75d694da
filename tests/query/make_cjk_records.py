#!/usr/bin/env python3
"""Writes cjk_records.mrc: four small MARC 21 records in UTF-8 (leader/09 "a")
with Chinese titles, authors and subjects, for the query tests against Zebra."""

RECORDS = [
    ("qc1", "9787111123456", "张三", "计算机网络", "计算机"),
    ("qc2", "7111000010", "李四", "计算机基础", "经济"),
    ("qc3", None, "张三", "数据库原理", "经济"),
    ("qc4", None, "王五", "网络计算", "计算机"),
]


def record(number, isbn, author, title, subject):
    fields = [("001", number.encode())]
    if isbn:
        fields.append(("020", b"  \x1fa" + isbn.encode()))
    fields.append(("100", b"1 \x1fa" + author.encode()))
    fields.append(("245", b"10\x1fa" + title.encode()))
    fields.append(("650", b" 0\x1fa" + subject.encode()))
    directory = b""
    data = b""
    for tag, body in fields:
        body += b"\x1e"
        directory += tag.encode() + b"%04d%05d" % (len(body), len(data))
        data += body
    directory += b"\x1e"
    base = 24 + len(directory)
    length = base + len(data) + 1
    leader = b"%05dnam a22%05d   4500" % (length, base)
    return leader + directory + data + b"\x1d"


with open("cjk_records.mrc", "wb") as out:
    for r in RECORDS:
        out.write(record(*r))
