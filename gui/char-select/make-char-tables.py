#!/usr/bin/env python3
# Builds the character selector's two tables from the Unicode Character
# Database (Debian's unicode-data) and the committed shortcode list:
#   unicode-names.tsv  NAME<TAB>HEX, every character name, name alias and
#                      abbreviation, sorted by name in byte order;
#   emoji.tsv          KIND<TAB>GROUP<TAB>TEXT<TAB>NAME<TAB>SHORTCODES in the
#                      emoji list's order: KIND "E" for an emoji, "V" for one
#                      of its skin-tone variants (right after it), GROUP 1-9.
# usage: make-char-tables.py UCD_DIR SHORTCODES_TSV OUT_DIR
import os
import sys

ucd, shortcodes_path, out = sys.argv[1:4]

GROUPS = {
    "Smileys & Emotion": 1, "People & Body": 2, "Animals & Nature": 3, "Food & Drink": 4,
    "Travel & Places": 5, "Activities": 6, "Objects": 7, "Symbols": 8, "Flags": 9,
}
TONES = set(range(0x1F3FB, 0x1F400))


def read_lines(name):
    with open(os.path.join(ucd, name), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip() if not name.endswith("emoji-test.txt") else line.rstrip("\n")
            if line:
                yield line


def hangul_names():
    # The syllable names are made from the short names of their jamo.
    lead, vowel, trail = [], [], [""]
    for line in read_lines("Jamo.txt"):
        code, short = [p.strip() for p in line.split(";")]
        cp = int(code, 16)
        if 0x1100 <= cp <= 0x1112:
            lead.append(short)
        elif 0x1161 <= cp <= 0x1175:
            vowel.append(short)
        elif 0x11A8 <= cp <= 0x11C2:
            trail.append(short)
    for s in range(11172):
        l, v, t = s // 588, (s % 588) // 28, s % 28
        yield "HANGUL SYLLABLE " + lead[l] + vowel[v] + trail[t], 0xAC00 + s


def unicode_names():
    pairs = []
    first = None
    for line in read_lines("UnicodeData.txt"):
        fields = line.split(";")
        cp, name = int(fields[0], 16), fields[1]
        if name.endswith(", First>"):
            first = (cp, name[1:-len(", First>")])
            continue
        if name.endswith(", Last>"):
            start, kind = first
            if kind.startswith("CJK Ideograph"):
                pairs += [(f"CJK UNIFIED IDEOGRAPH-{c:04X}", c) for c in range(start, cp + 1)]
            elif kind.startswith("Tangut Ideograph"):
                pairs += [(f"TANGUT IDEOGRAPH-{c:04X}", c) for c in range(start, cp + 1)]
            elif kind == "Hangul Syllable":
                pairs += list(hangul_names())
            continue
        if not name.startswith("<"):
            pairs.append((name, cp))
    for line in read_lines("NameAliases.txt"):
        code, alias, _kind = line.split(";")
        pairs.append((alias, int(code, 16)))
    return sorted(set(pairs), key=lambda p: (p[0].encode(), p[1]))


def shortcodes():
    table = {}
    with open(shortcodes_path, encoding="utf-8") as f:
        for line in f:
            hexcode, names = line.rstrip("\n").split("\t")
            table[hexcode] = names
    return table


def emoji_rows():
    codes = shortcodes()
    group = None
    rows = []
    bases = {}  # the code points without tones and FE0F -> row index
    for line in read_lines("emoji/emoji-test.txt"):
        if line.startswith("# group: "):
            group = GROUPS.get(line[len("# group: "):])
            continue
        if line.startswith("#") or group is None:
            continue
        head, tail = line.split("#", 1)
        points, status = [p.strip() for p in head.split(";")]
        if status != "fully-qualified":
            continue
        seq = [int(p, 16) for p in points.split()]
        name = tail.strip().split(" ", 2)[2]  # "😀 E1.0 grinning face"
        text = "".join(chr(c) for c in seq)
        key = tuple(c for c in seq if c not in TONES and c != 0xFE0F)
        hexcode = "-".join(f"{c:04X}" for c in seq)
        if any(c in TONES for c in seq) and key in bases:
            rows.append(("V", group, text, name, ""))
            continue
        bases[key] = len(rows)
        short = codes.get(hexcode) or codes.get("-".join(f"{c:04X}" for c in seq if c != 0xFE0F), "")
        rows.append(("E", group, text, name, short))
    return rows


os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "unicode-names.tsv"), "w", encoding="utf-8") as f:
    for name, cp in unicode_names():
        f.write(f"{name}\t{cp:X}\n")
with open(os.path.join(out, "emoji.tsv"), "w", encoding="utf-8") as f:
    for kind, group, text, name, short in emoji_rows():
        f.write(f"{kind}\t{group}\t{text}\t{name}\t{short}\n")
