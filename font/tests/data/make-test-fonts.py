#!/usr/bin/python3
"""Writes the small fonts the font tests need into the directory given as the
only argument. Each shows one property: a symbol character map, a variable
font with named instances (and one without), name records in legacy
encodings, COLR version 1 glyphs with palettes, an SVG glyph, a face of zero
height, faces without usable advances or without a character map, Terminus
with some strikes removed, and a font with the family that fallback skips.
Run by the tests themselves (python3-fonttools)."""

import sys
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._n_a_m_e import NameRecord

OUT = Path(sys.argv[1])


def square(top=700):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, top))
    pen.lineTo((500, top))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def build(name, glyphs, cmap, family, style, weight=400, width=5, italic=False,
          advances=None, ascent=800, descent=-200, empties=()):
    """A TrueType font with square glyphs; returns the builder so that callers
    can add tables before saving with `save`."""
    fb = FontBuilder(1000, isTTF=True)
    order = [".notdef"] + glyphs
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({g: empty() if g in empties or g == ".notdef" else square() for g in order})
    advances = advances or {}
    fb.setupHorizontalMetrics({g: (advances.get(g, 600), 100) for g in order})
    fb.setupHorizontalHeader(ascent=ascent, descent=descent)
    fb.setupNameTable({"familyName": family, "styleName": style})
    fs_selection = 0x01 if italic else 0x40
    fb.setupOS2(usWeightClass=weight, usWidthClass=width, fsSelection=fs_selection,
                sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=0,
                usWinAscent=max(ascent, 0), usWinDescent=max(-descent, 0),
                sCapHeight=700, sxHeight=500, version=4)
    if italic:
        fb.font["head"].macStyle |= 0x02
    fb.setupPost()
    fb.save_name = name
    return fb


def save(fb):
    fb.save(str(OUT / fb.save_name))


LETTERS = {ord(c): c for c in "ABI"}


def symbol_font():
    fb = build("symbol-cmap.ttf", ["A", "B"], {}, "Symbol Probe", "Regular")
    sub = CmapSubtable.newSubtable(4)
    sub.platformID, sub.platEncID, sub.language = 3, 0, 0
    sub.cmap = {0xF041: "A", 0xF042: "B"}
    fb.font["cmap"].tables = [sub]
    save(fb)


def variable_fonts():
    axes = [("wght", 100, 400, 900, "Weight"), ("wdth", 50, 100, 200, "Width")]
    instances = [
        ("Thin", 100, 100),
        ("Regular", 400, 100),
        ("Bold", 700, 100),
        ("Black", 900, 100),
        ("Condensed Bold", 700, 75),
    ]
    fb = build("variable.ttf", list("ABI"), LETTERS, "Variable Probe", "Regular")
    fb.setupFvar(axes, [dict(location=dict(wght=w, wdth=d), stylename=s) for s, w, d in instances])
    fb.setupGvar({g: [] for g in fb.font.getGlyphOrder()})
    save(fb)

    fb = build("variable-no-instances.ttf", list("ABI"), LETTERS, "Axis Probe", "Regular")
    fb.setupFvar(axes[:1], [])
    fb.setupGvar({g: [] for g in fb.font.getGlyphOrder()})
    save(fb)


def raw_name(name_id, platform, encoding, language, data):
    record = NameRecord()
    record.nameID, record.platformID, record.platEncID, record.langID = (
        name_id, platform, encoding, language)
    record.string = data
    return record


def names_font():
    fb = build("names.ttf", list("ABI"), LETTERS, "Name Probe", "Regular")
    fb.font["name"].names += [
        raw_name(1, 3, 6, 0x409, b"\x00x"),            # no decoding: skipped
        raw_name(1, 1, 3, 0, b"xx"),                   # no decoding: skipped
        raw_name(17, 1, 0, 0, "Tést".encode("mac_roman")),
        raw_name(16, 1, 1, 11, "テスト".encode("shift_jis")),
        raw_name(16, 3, 5, 0x412, "테스트".encode("euc_kr")),
        raw_name(16, 3, 4, 0x404, "測試".encode("big5")),
        raw_name(16, 3, 3, 0x804, "测试".encode("gbk")),
    ]
    save(fb)


def class_font():
    fb = build("class-probe.ttf", list("ABI"), LETTERS, "Class Probe",
               "SemiBold SemiCondensed Oblique", weight=400, width=5, italic=True)
    save(fb)


def colr_fonts():
    fb = build("colr1.ttf", list("ABI"), LETTERS, "Colour Probe", "Regular")
    fb.setupCPAL(
        [[(1, 0, 0, 1), (0, 0, 1, 1)], [(0, 1, 0, 1), (1, 1, 0, 1)]],
        paletteTypes=[1, 2],
        paletteLabels=["Daylight", "Night"],
        paletteEntryLabels=["Ink", "Paper"],
    )
    fb.setupCOLR(
        {"B": {
            "Format": ot.PaintFormat.PaintGlyph,
            "Paint": {"Format": ot.PaintFormat.PaintSolid, "PaletteIndex": 1, "Alpha": 1.0},
            "Glyph": "A",
        }},
        version=1,
        clipBoxes={"B": (0, 0, 600, 700)},
    )
    save(fb)

    fb = build("cpal-unnamed.ttf", list("ABI"), LETTERS, "Palette Probe", "Regular")
    fb.setupCPAL([[(1, 0, 0, 1)], [(0, 1, 0, 1)], [(0, 0, 1, 1)]])
    save(fb)


def disc():
    """An octagon inside the square's right half, for composites."""
    pen = TTGlyphPen(None)
    points = [(300, 150), (450, 150), (550, 250), (550, 450), (450, 550), (300, 550),
              (200, 450), (200, 250)]
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def on(glyph, paint):
    return {"Format": ot.PaintFormat.PaintGlyph, "Paint": paint, "Glyph": glyph}


def solid(index, alpha=1.0):
    return {"Format": ot.PaintFormat.PaintSolid, "PaletteIndex": index, "Alpha": alpha}


def color_line(*stops, extend="pad"):
    return {"Extend": extend,
            "ColorStop": [{"StopOffset": o, "PaletteIndex": i, "Alpha": 1.0} for o, i in stops]}


# The glyphs of colr-paints.ttf, each mapped to the letter before it.
COLR_PAINTS = [
    ("a", "solid", on("sq", solid(0))),
    ("b", "foreground", on("sq", solid(0xFFFF))),
    ("c", "linear", on("sq", {"Format": ot.PaintFormat.PaintLinearGradient,
                              "ColorLine": color_line((0.25, 0), (0.75, 1)),
                              "x0": 100, "y0": 0, "x1": 500, "y1": 0, "x2": 100, "y2": 700})),
    ("d", "radial", on("sq", {"Format": ot.PaintFormat.PaintRadialGradient,
                              "ColorLine": color_line((0.0, 2), (1.0, 1)),
                              "x0": 300, "y0": 350, "r0": 0, "x1": 300, "y1": 350, "r1": 300})),
    ("e", "sweep", on("sq", {"Format": ot.PaintFormat.PaintSweepGradient,
                             "ColorLine": color_line((0.0, 0), (0.5, 2), (1.0, 1)),
                             "centerX": 300, "centerY": 350, "startAngle": 0.0,
                             "endAngle": 270.0})),
    ("f", "multiply", "multiply"),
    ("g", "xor", "xor"),
    ("h", "dest_in", "dest_in"),
    ("i", "src_out", "src_out"),
    ("j", "screen", "screen"),
    ("k", "rotated", {"Format": ot.PaintFormat.PaintRotateAroundCenter, "angle": 30.0,
                      "centerX": 300, "centerY": 350, "Paint": on("sq", solid(3))}),
    ("l", "layers", {"Format": ot.PaintFormat.PaintColrLayers,
                    "Layers": [on("sq", solid(2)), on("disc", solid(1, 0.5))]}),
    ("m", "bad_palette", on("sq", solid(7))),
    ("n", "invisible", on("blank", solid(0))),
]


def colr_paint_font():
    names = [name for _, name, _ in COLR_PAINTS]
    fb = build("colr-paints.ttf", ["sq", "disc", "blank"] + names,
               {ord(c): name for c, name, _ in COLR_PAINTS}, "Paint Probe", "Regular",
               empties=("blank",))
    fb.font["glyf"]["disc"] = disc()
    # red, blue, yellow, green
    fb.setupCPAL([[(1, 0, 0, 1), (0, 0, 1, 1), (1, 1, 0, 1), (0, 0.6, 0, 1)]])
    paints = {}
    for _, name, paint in COLR_PAINTS:
        if isinstance(paint, str):
            paint = {"Format": ot.PaintFormat.PaintComposite, "CompositeMode": paint,
                     "SourcePaint": on("disc", solid(1)), "BackdropPaint": on("sq", solid(2))}
        paints[name] = paint
    fb.setupCOLR(paints, version=1)
    save(fb)


def svg_font():
    fb = build("svg.ttf", list("ABI"), LETTERS, "Svg Probe", "Regular")
    svg = newTable("SVG ")
    doc = ('<svg xmlns="http://www.w3.org/2000/svg"><rect id="glyph1" x="0" y="-700" '
           'width="600" height="700"/></svg>')
    svg.docList = [(doc, 1, 1)]
    fb.font["SVG "] = svg
    save(fb)


def metric_edge_fonts():
    # hhea, typo and win metrics all zero: FreeType reports a height of 0.
    save(build("zero-height.ttf", list("ABI"), LETTERS, "Flat Probe", "Regular",
               ascent=0, descent=0))
    # No printable ASCII advance, but glyph 3 (not in the character map) has one;
    # no letter I either.
    save(build("advance-by-index.ttf", ["A", "B", "wide"], {0x41: "A", 0x42: "B"},
               "Advance Probe", "Regular", advances={"A": 0, "B": 0, "wide": 700}))
    # No character map at all: the face covers nothing.
    fb = build("no-cmap.ttf", list("AB"), {0x41: "A", 0x42: "B"}, "Blank Probe", "Regular")
    del fb.font["cmap"]
    fb.setupPost(keepGlyphNames=False)  # no glyph names to make a character map from
    save(fb)
    save(build("no-advance.ttf", ["A", "B"], {0x41: "A", 0x42: "B"}, "Nothing Probe",
               "Regular", advances={"A": 0, "B": 0}))


def last_resort_font():
    # The name that fallback never picks.
    save(build("last-resort.ttf", list("ABI"), LETTERS, "Last Resort High-Efficiency",
               "Regular"))


def terminus_subset():
    font = TTFont("/usr/share/fonts/opentype/terminus/terminus-normal.otb")
    strike_data = font["EBDT"].strikeData  # read before the locations change
    keep = [i for i, strike in enumerate(font["EBLC"].strikes)
            if strike.bitmapSizeTable.ppemY in (12, 14, 18)]
    font["EBLC"].strikes = [font["EBLC"].strikes[i] for i in keep]
    font["EBDT"].strikeData = [strike_data[i] for i in keep]
    font.save(str(OUT / "terminus-12-14-18.otb"))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    symbol_font()
    variable_fonts()
    names_font()
    class_font()
    colr_fonts()
    colr_paint_font()
    svg_font()
    metric_edge_fonts()
    terminus_subset()
    last_resort_font()


main()
