#!/usr/bin/env python3
"""Generates data/settings/myapp.reg: the installation key's seed (which
checks run, the editor colours, the default templates, the load type, the
editor's row heights, the upload targets and the 920 rule), from the authored
table data/sources/myapp-settings.tsv. No package is needed:

    python3 data/generators/gen_myapp.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from regfile import RegFile, here, read_tsv  # noqa: E402

KEY = "QuillcatClient\\myapp"


def stored(data):
    """#RRGGBB as the decimal text of the colour 0x00BBGGRR; anything else as it stands."""
    if len(data) == 7 and data.startswith("#"):
        red, green, blue = (int(data[i:i + 2], 16) for i in (1, 3, 5))
        return str(blue << 16 | green << 8 | red)
    return data


def main():
    reg = RegFile()
    for row in read_tsv(here("..", "sources", "myapp-settings.tsv")):
        section, name = row[0], row[1]
        data = row[2] if len(row) > 2 else ""
        reg.value(KEY + "\\" + section, name, stored(data))
    reg.write(here("..", "settings", "myapp.reg"), os.path.basename(__file__),
              ["data/sources/myapp-settings.tsv"])


if __name__ == "__main__":
    main()
