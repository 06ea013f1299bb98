#!/usr/bin/env python3
# Turns the English shortcode list of the npm package emojibase-data
# (en/shortcodes/emojibase.json, MIT, see emojibase-data.LICENSE-MIT.txt)
# into emoji-shortcodes.tsv: one emoji a line, its code points in upper-case
# hexadecimal joined by "-", a tab, its shortcodes joined by ",". Run once by
# hand on an unpacked copy of the package; the build reads only the result.
#   make-shortcodes.py package/en/shortcodes/emojibase.json > emoji-shortcodes.tsv
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    codes = json.load(f)
for hexcode in sorted(codes):
    names = codes[hexcode]
    if isinstance(names, str):
        names = [names]
    print(f"{hexcode}\t{','.join(names)}")
