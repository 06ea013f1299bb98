#!/usr/bin/env python3
"""Generates cell/generated/unicode-tables.inc: the display-width classes of
every code point, the Emoji_Presentation set and the emoji variation
sequences; and utf8/generated/white-space.inc: the White_Space set. Both come
from the Unicode Character Database of the unicode-data package
(/usr/share/unicode). Re-run after that package changes:

  scripts/gen-width-tables.py

Width classes (a later rule wins over an earlier one):
  One          assigned code points not named below
  Unassigned   code points absent from UnicodeData.txt
  Ambiguous    East_Asian_Width A
  Two          East_Asian_Width W or F
  WidenedIn9   Emoji_Presentation code points that are wide, outside the
               Enclosed Ideographic Supplement (wide before emoji became wide)
  Combining    general categories Mn, Mc, Me; the conjoining Hangul medial and
               final jamo U+1160..U+11FF and the assigned ones of U+D7B0..U+D7FF
  NonPrint     general categories Cc, Cf, Zl, Zp, Cs
  PrivateUse   general category Co
  NonCharacter U+FDD0..U+FDEF and the last two code points of every plane
"""
import pathlib
import re
import sys

UCD = pathlib.Path("/usr/share/unicode")
ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "cell" / "generated" / "unicode-tables.inc"
WHITE_SPACE_OUT = ROOT / "utf8" / "generated" / "white-space.inc"

ONE, TWO, NONPRINT, COMBINING, AMBIGUOUS, PRIVATE, UNASSIGNED, WIDENED9, NONCHAR = range(9)
NAMES = ["One", "Two", "NonPrint", "Combining", "Ambiguous", "PrivateUse", "Unassigned",
         "WidenedIn9", "NonCharacter"]
MAX = 0x110000


def ranges_of(path, want):
    """(first, last, value) for lines "A..B ; value" whose value passes `want`."""
    out = []
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        cps, value = [p.strip() for p in line.split(";")[:2]]
        if not want(value):
            continue
        first, _, last = cps.partition("..")
        out.append((int(first, 16), int(last or first, 16), value))
    return out


def general_categories():
    cat = [None] * MAX
    lines = (UCD / "UnicodeData.txt").read_text(encoding="utf-8").splitlines()
    i = 0
    while i < len(lines):
        fields = lines[i].split(";")
        cp, name, gc = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            last = int(lines[i + 1].split(";")[0], 16)
            for c in range(cp, last + 1):
                cat[c] = gc
            i += 2
            continue
        cat[cp] = gc
        i += 1
    return cat


def classes():
    gc = general_categories()
    cls = [ONE if g is not None else UNASSIGNED for g in gc]
    eaw = ranges_of(UCD / "EastAsianWidth.txt", lambda v: v in ("A", "W", "F"))
    for first, last, value in eaw:
        for c in range(first, last + 1):
            cls[c] = AMBIGUOUS if value == "A" else TWO
    for first, last, _ in emoji_presentation():
        for c in range(first, last + 1):
            if cls[c] == TWO and not 0x1F200 <= c <= 0x1F2FF:
                cls[c] = WIDENED9
    for c in range(MAX):
        g = gc[c]
        if g in ("Mn", "Mc", "Me") or 0x1160 <= c <= 0x11FF or (0xD7B0 <= c <= 0xD7FF and g):
            cls[c] = COMBINING
        elif g in ("Cc", "Cf", "Zl", "Zp", "Cs"):
            cls[c] = NONPRINT
        elif g == "Co":
            cls[c] = PRIVATE
        if 0xFDD0 <= c <= 0xFDEF or (c & 0xFFFE) == 0xFFFE:
            cls[c] = NONCHAR
    return cls


def emoji_presentation():
    return ranges_of(UCD / "emoji" / "emoji-data.txt", lambda v: v == "Emoji_Presentation")


def white_space():
    return ranges_of(UCD / "PropList.txt", lambda v: v == "White_Space")


def variation_sequences(epres):
    out = []
    path = UCD / "emoji" / "emoji-variation-sequences.txt"
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        seq, style = [p.strip() for p in line.split(";")[:2]]
        base, selector = [int(x, 16) for x in seq.split()]
        out.append((base, selector == 0xFE0F, base in epres))
    return sorted(out)


def runs(values, start, end):
    out = []
    run_start = start
    for c in range(start + 1, end + 1):
        if c == end or values[c] != values[run_start]:
            out.append((run_start, c - 1, values[run_start]))
            run_start = c
    return out


def merge(ranges):
    out = []
    for first, last, *_ in sorted(ranges):
        if out and first <= out[-1][1] + 1:
            out[-1] = (out[-1][0], max(out[-1][1], last))
        else:
            out.append((first, last))
    return out


def main():
    version = re.search(r"Version (\d+\.\d+)",
                        (UCD / "emoji" / "emoji-data.txt").read_text(encoding="utf-8"))
    cls = classes()
    bmp_counts = [0] * 9
    for c in range(0x10000):
        bmp_counts[cls[c]] += 1
    epres = merge(emoji_presentation())
    epres_set = {c for first, last in epres for c in range(first, last + 1)}
    seqs = variation_sequences(epres_set)
    ws = merge(white_space())

    lines = ["// Generated by scripts/gen-width-tables.py from the Unicode Character Database",
             "// (/usr/share/unicode, emoji data version {}). Do not edit.".format(
                 version.group(1) if version else "?"),
             "// Basic Multilingual Plane class counts: " + ", ".join(
                 "{} {}".format(NAMES[i], bmp_counts[i]) for i in range(9)),
             "// Emoji_Presentation code points: {}; variation sequences: {}.".format(
                 len(epres_set), len(seqs)),
             ""]
    lines.append("// Runs of one class covering U+0000..U+FFFF.")
    lines.append("inline constexpr ClassRun kBmpClassRuns[] = {")
    for first, last, value in runs(cls, 0, 0x10000):
        lines.append("    {{0x{:04X}, 0x{:04X}, WidthClass::{}}},".format(first, last, NAMES[value]))
    lines.append("};")
    lines.append("")
    lines.append("// Runs of classes other than One above U+FFFF, sorted.")
    lines.append("inline constexpr ClassRun kAstralClassRuns[] = {")
    for first, last, value in runs(cls, 0x10000, MAX):
        if value != ONE:
            lines.append("    {{0x{:05X}, 0x{:05X}, WidthClass::{}}},".format(first, last, NAMES[value]))
    lines.append("};")
    lines.append("")
    lines.append("inline constexpr CodePointRange kEmojiPresentation[] = {")
    for first, last in epres:
        lines.append("    {{0x{:04X}, 0x{:04X}}},".format(first, last))
    lines.append("};")
    lines.append("")
    lines.append("// Base, asks for emoji presentation (U+FE0F, else U+FE0E), base has")
    lines.append("// Emoji_Presentation; sorted by base, then selector.")
    lines.append("inline constexpr VariationSequence kVariationSequences[] = {")
    for base, emoji, base_emoji in seqs:
        lines.append("    {{0x{:04X}, {}, {}}},".format(base, "true" if emoji else "false",
                                                    "true" if base_emoji else "false"))
    lines.append("};")
    write(OUT, lines)
    print("\n".join(lines[:5]))

    ws_lines = ["// Generated by scripts/gen-width-tables.py from the Unicode Character Database",
                "// (/usr/share/unicode). Do not edit.",
                "",
                "// The White_Space property, sorted.",
                "inline constexpr CodePointRange kWhiteSpace[] = {"]
    for first, last in ws:
        ws_lines.append("    {{0x{:04X}, 0x{:04X}}},".format(first, last))
    ws_lines.append("};")
    write(WHITE_SPACE_OUT, ws_lines)


def write(path, lines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())
