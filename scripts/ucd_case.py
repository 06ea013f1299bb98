"""The case mappings of the Unicode Character Database, as the table generators
gen-unicode-lowercase.py and gen-unicode-uppercase.py read them."""

import os

# The fields of each file that hold a mapping.
SIMPLE_FIELD = {"lower": 13, "upper": 12}     # UnicodeData.txt
SPECIAL_FIELD = {"lower": 1, "upper": 3}      # SpecialCasing.txt


def read_version(ucd):
    with open(os.path.join(ucd, "DerivedAge.txt"), encoding="utf-8") as f:
        first = f.readline().strip()
    # "# DerivedAge-15.0.0.txt"
    return first.lstrip("# ").removeprefix("DerivedAge-").removesuffix(".txt")


def full_case_mapping(ucd, case):
    """Code point -> list of code points: the simple mapping of UnicodeData.txt,
    replaced by the unconditional entries of SpecialCasing.txt (language or
    context dependent rules are ignored)."""
    mapping = {}
    with open(os.path.join(ucd, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if fields[SIMPLE_FIELD[case]]:
                mapping[int(fields[0], 16)] = [int(fields[SIMPLE_FIELD[case]], 16)]
    with open(os.path.join(ucd, "SpecialCasing.txt"), encoding="utf-8") as f:
        for line in f:
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            fields = [x.strip() for x in data.split(";")]
            condition = fields[4] if len(fields) > 4 else ""
            if condition:
                continue
            mapping[int(fields[0], 16)] = [int(x, 16) for x in fields[SPECIAL_FIELD[case]].split()]
    return mapping
