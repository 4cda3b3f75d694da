#!/usr/bin/env python3
"""Writes data/reference/Table_ISBN.tsv and libcode.tsv with their columns and
no rows: publisher prefixes and library codes are the cataloguers' own (the
ISBN table window adds user rows), and no free list of them exists."""

import debian_package

TABLES = {
    "Table_ISBN": ["isbn", "cbd", "cbs", "PUB_N", "WEB_AD", "edit"],
    "libcode": ["numcode", "libname"],
}


def main():
    for name, columns in TABLES.items():
        debian_package.write_tsv(debian_package.data_folder() / "reference" / (name + ".tsv"),
                                 __file__, ["no source package (the rows are the users' own)"], columns, [])


if __name__ == "__main__":
    main()
