#!/usr/bin/env python3
"""Writes the templates of data/module/ from their line text in
data/sources/templates/ (NAME.txt gives module/NAME) with the marcmake tool.

The letters of a name's extension choose the output, as the program reads it:
the first letter the format (c CNMARC, u MARC 21; their authority formats for
the authority editor's templates, whose 4XX fields embed nothing), the last the character
set: "u" UCS-2 with the byte-order mark (the ISO 2709 templates of the
bibliographic editor), "l" the system code page, GBK, which the authority
editor's default templates (*.ugl, *.cgl) are written in as template text.

    python3 templates.py --marcmake BUILD/bin/marcmake
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(os.path.dirname(HERE), "sources", "templates")
MODULE = os.path.join(os.path.dirname(HERE), "module")


def marcmake_arguments(name):
    """The marcmake options that write the template NAME."""
    ext = name.rsplit(".", 1)[1].lower()
    fmt = "cnmarc" if ext[0] == "c" else "usmarc"
    if ext.endswith("gl"):
        return ["-F", "gf" + fmt, "-f", "GBK", "--entries"]
    return ["-F", fmt, "-f", "ucs-2", "--bom"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--marcmake", required=True)
    args = parser.parse_args()
    os.makedirs(MODULE, exist_ok=True)
    for source in sorted(os.listdir(SOURCES)):
        if not source.endswith(".txt"):
            continue
        name = source[:-4]
        command = [args.marcmake] + marcmake_arguments(name)
        command += ["-o", os.path.join(MODULE, name), os.path.join(SOURCES, source)]
        if subprocess.run(command).returncode != 0:
            sys.exit(f"marcmake failed for {source}")


if __name__ == "__main__":
    main()
