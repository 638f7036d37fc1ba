#!/usr/bin/python3
"""Builds the product's nine embedded faces from Debian's free fonts.

The interface draws its text with faces known by fixed family and style names. They are
made here, at build time, from free faces that Debian ships, renamed so that the faces carry
exactly the names the code matches on (resources/fonts/README.md lists sources and licences):

  DINPro_Regular.otf, DINPro_Medium.otf, DINPro_Bold.otf   "DINPro"                   <- Inter
  Helvetica_Regular.ttf, Helvetica_Bold.ttf                "Helvetica"                <- Liberation Sans
  HelveticaNeue_LT_67_MdCn.ttf                             "HelveticaNeue LT 67 MdCn" <- Roboto Condensed Medium
  fzhtjw.ttf                                               "FZHei-B01S"               <- WenQuanYi Micro Hei
  fzdhtjw.ttf                                              "FZDaHei-B02S"             <- Noto Sans CJK SC Bold,
                                                              subset to GB 2312 and every character of the
                                                              Chinese translation
  VeltraneSoundTab.ttf                                     "VeltraneSoundTab"         <- built here: digits
                                                              (Liberation Sans outlines) and the tab notation's
                                                              symbols, drawn in code (draw_tab_glyphs)

The build fails when a character of the Chinese translation is missing from either Chinese
face. The results are cached outside the build folder (VGK_FONT_CACHE, default
~/.cache/vgk/fonts), keyed by this script, the fontTools version, the source faces and the
translation, so a fresh clone on the same machine does not subset the large face again.

Usage: build_fonts.py --list
       build_fonts.py --out DIR --translation Translation_CN.txt
"""

import argparse
import hashlib
import io
import os
import shutil
import sys

SOURCES = {
    "inter": "/usr/share/fonts/opentype/inter/",
    "liberation": "/usr/share/fonts/truetype/liberation2/",
    "roboto": "/usr/share/fonts/truetype/roboto/unhinted/",
    "wqy": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "noto": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
}

# (output file, family, style, source file, face selector, package)
FACES = [
    ("DINPro_Regular.otf", "DINPro", "Regular", SOURCES["inter"] + "Inter-Regular.otf", None, "fonts-inter"),
    ("DINPro_Medium.otf", "DINPro", "Medium", SOURCES["inter"] + "Inter-Medium.otf", None, "fonts-inter"),
    ("DINPro_Bold.otf", "DINPro", "Bold", SOURCES["inter"] + "Inter-Bold.otf", None, "fonts-inter"),
    ("Helvetica_Regular.ttf", "Helvetica", "Regular", SOURCES["liberation"] + "LiberationSans-Regular.ttf", None, "fonts-liberation2"),
    ("Helvetica_Bold.ttf", "Helvetica", "Bold", SOURCES["liberation"] + "LiberationSans-Bold.ttf", None, "fonts-liberation2"),
    ("HelveticaNeue_LT_67_MdCn.ttf", "HelveticaNeue LT 67 MdCn", "Regular", SOURCES["roboto"] + "RobotoCondensed-Medium.ttf", None, "fonts-roboto-unhinted"),
    ("fzhtjw.ttf", "FZHei-B01S", "Regular", SOURCES["wqy"], "WenQuanYi Micro Hei", "fonts-wqy-microhei"),
    ("fzdhtjw.ttf", "FZDaHei-B02S", "Regular", SOURCES["noto"], "Noto Sans CJK SC", "fonts-noto-cjk"),
]
TAB_FACE = ("VeltraneSoundTab.ttf", "VeltraneSoundTab", "Regular")
TAB_DIGITS_SOURCE = SOURCES["liberation"] + "LiberationSans-Bold.ttf"
CHINESE_FACES = ("fzhtjw.ttf", "fzdhtjw.ttf")

OUTPUTS = [f[0] for f in FACES] + [TAB_FACE[0]]


def fail(message):
    sys.stderr.write("build_fonts: " + message + "\n")
    sys.exit(1)


try:
    import fontTools
    from fontTools import subset
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.recordingPen import DecomposingRecordingPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTCollection, TTFont
except ImportError:
    if "--list" not in sys.argv:
        fail("fontTools is missing: install python3-fonttools (scripts/install-deps.sh)")


# ---------------------------------------------------------------------------------------------
# Renaming

def postscript_name(family, style):
    return (family + "-" + style).replace(" ", "")


def rename(font, family, style):
    """Gives the face the family and style names FreeType reports (typographic names first),
    keeping the copyright and licence records of the source."""
    name = font["name"]
    full = family + " " + style
    for name_id in (1, 2, 3, 4, 6, 7, 16, 17, 18, 21, 22, 25):
        name.removeNames(nameID=name_id)
    for name_id, text in ((1, family), (2, style), (3, "Veltrane Sound: " + full), (4, full),
                          (6, postscript_name(family, style)), (16, family), (17, style)):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    if "CFF " in font:
        cff = font["CFF "].cff
        top = cff[cff.fontNames[0]]
        cff.fontNames = [postscript_name(family, style)]
        top.FamilyName = family
        top.FullName = full
        top.Weight = style


# ---------------------------------------------------------------------------------------------
# Sources

def open_face(path, selector):
    if not os.path.exists(path):
        return None
    if selector is None:
        return TTFont(path)
    collection = TTCollection(path)
    for face in collection.fonts:
        if face["name"].getDebugName(1) == selector:
            return face
    fail("no face '%s' in %s" % (selector, path))


def gb2312_characters():
    characters = set()
    for first in range(0xA1, 0xF8):
        for second in range(0xA1, 0xFF):
            try:
                characters.add(bytes((first, second)).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return characters


def translation_characters(path):
    with open(path, encoding="utf-8-sig") as f:
        text = f.read()
    return {c for c in text if c not in "\r\n\t"}


def subset_face(font, characters):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = ["*"]
    subsetter = subset.Subsetter(options=options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(font)


# ---------------------------------------------------------------------------------------------
# The tab-notation face
#
# The painter places each symbol by drawing one character into a box of known size with a known
# font height. The framework sizes a face so that ascent + descent equal the font height and
# centres that line box in the drawing box, so a glyph can be drawn in the pixels the painter
# sees: x relative to the middle of the advance (or its left edge), y downwards from the top of
# the line box, both at the font height the painter uses.

class TabCanvas:
    """Draws one glyph in pixel coordinates at a given font height into a glyph pen. Every
    contour is written clockwise in font units (y up), so overlapping strokes, dots and
    polygons add up under the non-zero fill rule instead of cancelling."""

    def __init__(self, pen, font_px, advance_px, ascent, descent, centred=True):
        self.pen = pen
        self.unit = (ascent - descent) / float(font_px)
        self.font_px = float(font_px)
        self.ascent = ascent
        self.origin_x = advance_px / 2.0 if centred else 0.0
        self.advance = int(round(advance_px * self.unit))

    def _point(self, x, y):
        return (int(round((x + self.origin_x) * self.unit)), int(round(self.ascent - y * self.unit)))

    def _contour(self, points):
        pts = [self._point(x, y) for x, y in points]
        area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                   for i in range(len(pts)))
        if area > 0:  # counter-clockwise in y-up units: turn it round
            pts.reverse()
        deduped = [p for i, p in enumerate(pts) if p != pts[i - 1]]
        if len(deduped) < 3:
            return
        self.pen.moveTo(deduped[0])
        for p in deduped[1:]:
            self.pen.lineTo(p)
        self.pen.closePath()

    def polygon(self, points):
        self._contour(points)

    def dot(self, cx, cy, r, segments=16):
        import math
        self._contour([(cx + r * math.cos(2 * math.pi * k / segments),
                        cy + r * math.sin(2 * math.pi * k / segments)) for k in range(segments)])

    def stroke(self, points, width):
        """A polyline of the given width: one quad per segment and a round joint at each inner
        point, so bends stay solid."""
        import math
        half = width / 2.0
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            if length == 0:
                continue
            nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
            self._contour([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])
        for x, y in points[1:-1]:
            self.dot(x, y, half, 12)

    def letters(self, glyph_set, names, size_px, x, baseline):
        """Glyphs of the source face (which has this face's metrics) as if drawn at font height
        size_px, side by side from x on the given baseline; returns the x after the last."""
        from fontTools.pens.transformPen import TransformPen
        k = size_px / self.font_px
        for name in names:
            dx = (x + self.origin_x) * self.unit
            dy = self.ascent - baseline * self.unit
            recording = DecomposingRecordingPen(glyph_set)
            glyph_set[name].draw(recording)
            recording.replay(TransformPen(self.pen, (k, 0, 0, k, dx, dy)))
            x += glyph_set[name].width * k / self.unit
        return x


def rest_flags(c, flags, top, stem_top_x, bottom):
    """An eighth-type rest: `flags` flag heads from `top` down, a slanted stem to `bottom`."""
    slope = (stem_top_x - (stem_top_x - 4.0)) / (bottom - top)
    for k in range(flags):
        y = top + 5 * k
        sx = stem_top_x - slope * (y - top)
        c.dot(sx - 4.2, y + 1.2, 1.7)
        c.stroke([(sx - 4.2, y + 2.2), (sx - 1.5, y + 1.8), (sx, y)], 1.3)
    c.stroke([(stem_top_x, top), (stem_top_x - 4.0, bottom)], 1.4)


def draw_tab_glyphs(glyph_set, cmap, ascent, descent):
    """The painter's symbols: name -> (character, glyph, advance in units)."""
    out = {}

    def make(char, name, font_px, advance_px, draw, centred=True):
        pen = TTGlyphPen(None)
        c = TabCanvas(pen, font_px, advance_px, ascent, descent, centred)
        draw(c)
        out[name] = (char, pen.glyph(), c.advance)

    # Rests at 26 px in a 26-high box whose line top is the box top (y 35 for the quarter, 32
    # for the others): inside the staff, strings at y 55, 67, 79, 91.
    # The quarter rest: a thin slant down to the right, a thick wedge back to the left, a thin
    # slant down again and a hook curling back at the foot.
    make("F", "restQuarter", 26, 10, lambda c: (
        c.stroke([(-2.6, 21.0), (1.6, 26.2)], 1.1),
        c.polygon([(0.4, 25.0), (3.0, 27.6), (-1.0, 32.6), (-3.4, 30.2)]),
        c.stroke([(-2.2, 31.4), (2.4, 37.0)], 1.1),
        c.stroke([(2.4, 37.0), (0.0, 36.0), (-2.0, 36.6), (-2.6, 38.8), (-1.6, 41.2), (0.2, 42.8)], 1.5)))
    make("G", "restEighth", 26, 10, lambda c: rest_flags(c, 1, 31.0, 2.5, 47.0))
    make("H", "restSixteenth", 26, 11, lambda c: rest_flags(c, 2, 31.0, 3.0, 52.0))
    make("I", "restThirtySecond", 26, 12, lambda c: rest_flags(c, 3, 28.0, 3.5, 56.0))
    make("J", "restSixtyFourth", 26, 13, lambda c: rest_flags(c, 4, 28.0, 4.0, 60.0))

    # Tremolo picking: one, two or three slashes across the stem, 30 px, line top = box top.
    def slashes(n):
        return lambda c: [c.polygon([(-4.0, 26.0 + 4 * k), (4.0, 23.0 + 4 * k), (4.0, 24.8 + 4 * k), (-4.0, 27.8 + 4 * k)])
                          for k in range(n)]
    make("p", "tremoloPicking8", 30, 10, slashes(1))
    make("q", "tremoloPicking16", 30, 10, slashes(2))
    make("r", "tremoloPicking32", 30, 10, slashes(3))

    # The repeat sign's dot, 50 px, left-aligned, centred in a 50-high box: drawn at rows 36 and
    # 46 it gives the two dots in the spaces either side of the third string.
    make("s", "repeatDot", 50, 4, lambda c: c.dot(1.5, 26.0, 1.6), centred=False)

    # Tremolo-bar shapes, 10 px in a 12-high box (line top one pixel below the box top).
    bar = {
        "t": [(-9, 1), (-3, 8), (3, 8), (9, 1)],        # dip
        "u": [(-9, 1), (-3, 1), (9, 9)],                 # dive
        "v": [(-9, 9), (-3, 9), (9, 1)],                 # release up
        "w": [(-9, 8), (-3, 1), (3, 1), (9, 8)],         # inverted dip
        "x": [(-9, 8), (0, 8), (9, 1)],                  # return
        "y": [(-9, 1), (0, 1), (9, 8)],                  # release down
    }
    for char, points in bar.items():
        make(char, "tremoloBar" + char.upper(), 10, 20, lambda c, p=points: c.stroke(p, 1.1))

    # Bend shapes, 12 px in a 12-high box: a curve up to an arrow head, and its variants.
    def arrow_up(c, x, y):
        c.polygon([(x - 2.2, y + 3.0), (x, y), (x + 2.2, y + 3.0)])

    def arrow_down(c, x, y):
        c.polygon([(x - 2.2, y - 3.0), (x, y), (x + 2.2, y - 3.0)])

    make("e", "bend", 12, 12, lambda c: (
        c.stroke([(-5, 11), (-1.5, 9.5), (0.5, 6.5), (1.0, 3.0)], 1.0), arrow_up(c, 1.0, 0.5)))
    make("f", "bendRelease", 12, 12, lambda c: (
        c.stroke([(-5, 11), (-3, 8), (-2, 3)], 1.0), arrow_up(c, -2.0, 0.5),
        c.stroke([(-2, 3), (1, 3), (3, 8)], 1.0), arrow_down(c, 3.4, 11.0)))
    make("g", "bendReleaseBend", 12, 12, lambda c: (
        c.stroke([(-5.5, 11), (-4, 3), (-1, 7), (2, 3)], 1.0), arrow_up(c, -4.0, 0.5), arrow_up(c, 2.2, 0.5)))
    make("h", "preBend", 12, 12, lambda c: (c.stroke([(0, 11.5), (0, 3.0)], 1.0), arrow_up(c, 0.0, 0.5)))
    make("i", "preBendRelease", 12, 12, lambda c: (
        c.stroke([(-2.5, 11.5), (-2.5, 3.0)], 1.0), arrow_up(c, -2.5, 0.5),
        c.stroke([(-2.5, 3.0), (1.5, 4.0), (3.0, 8.5)], 1.0), arrow_down(c, 3.2, 11.5)))

    # Fractions of a step, 12 px in a 10-high box (line top one pixel above it).
    for char, (num, den) in ((":", ("1", "4")), (";", ("1", "2")), ("<", ("3", "4"))):
        def fraction(c, num=num, den=den):
            c.letters(glyph_set, [cmap[ord(num)]], 6.0, -4.5, 5.5)
            c.stroke([(-1.5, 10.0), (2.0, 1.5)], 0.8)
            c.letters(glyph_set, [cmap[ord(den)]], 6.0, 1.0, 10.5)
        make(char, "fraction" + num + den, 12, 10, fraction)

    # Vibrato waves, 20 px in a 12-high box (line top 4 px above it), one period per 5 px so
    # repeated glyphs join: "m" for notes, a wider "n" for the beat.
    make("m", "vibrato", 20, 5, lambda c: c.stroke([(-2.6, 9.0), (-1.25, 7.4), (1.25, 10.6), (2.6, 9.0)], 1.1))
    make("n", "wideVibrato", 20, 5, lambda c: c.stroke([(-2.6, 9.0), (-1.25, 6.6), (1.25, 11.4), (2.6, 9.0)], 1.9))

    # The trill mark "tr", 20 px in a 12-high box.
    make("o", "trill", 20, 9, lambda c: c.letters(glyph_set, [cmap[ord("t")], cmap[ord("r")]], 11.0, -4.5, 14.0))
    return out


def build_tab_face(path):
    source = open_face(TAB_DIGITS_SOURCE, None)
    if source is None:
        fail("missing %s (install fonts-liberation2)" % TAB_DIGITS_SOURCE)
    upm = source["head"].unitsPerEm
    cmap = source.getBestCmap()
    glyph_set = source.getGlyphSet()

    order = [".notdef", "space"]
    glyphs, metrics, mapping = {}, {}, {0x20: "space"}

    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((100, 1400)); pen.lineTo((900, 1400)); pen.lineTo((900, 0)); pen.closePath()
    pen.moveTo((200, 100)); pen.lineTo((800, 100)); pen.lineTo((800, 1300)); pen.lineTo((200, 1300)); pen.closePath()
    glyphs[".notdef"], metrics[".notdef"] = pen.glyph(), (1000, 100)
    glyphs["space"], metrics["space"] = TTGlyphPen(None).glyph(), (569, 0)

    # The digits only write time signatures, each in a box whose bottom is the bottom of the
    # line: scaled to the box's height and lowered by the descent, they sit on that bottom
    # instead of floating above it.
    from fontTools.pens.transformPen import TransformPen
    digit_scale = 0.85
    for digit in "0123456789":
        name = "digit" + digit
        recording = DecomposingRecordingPen(glyph_set)
        glyph_set[cmap[ord(digit)]].draw(recording)
        pen = TTGlyphPen(None)
        recording.replay(TransformPen(pen, (digit_scale, 0, 0, digit_scale, 0, source["hhea"].descent)))
        glyphs[name] = pen.glyph()
        metrics[name] = (int(round(source["hmtx"][cmap[ord(digit)]][0] * digit_scale)), 0)
        order.append(name)
        mapping[ord(digit)] = name

    for name, (char, glyph, advance) in draw_tab_glyphs(glyph_set, cmap, source["hhea"].ascent,
                                                         source["hhea"].descent).items():
        glyphs[name], metrics[name] = glyph, (advance, 0)
        order.append(name)
        mapping[ord(char)] = name
    order.insert(1, order.pop(order.index("space")))

    builder = FontBuilder(upm, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(mapping)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=source["hhea"].ascent, descent=source["hhea"].descent)
    family, style = TAB_FACE[1], TAB_FACE[2]
    builder.setupNameTable({
        "copyright": source["name"].getDebugName(0) or "",
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": "Veltrane Sound: " + family + " " + style,
        "fullName": family + " " + style,
        "psName": postscript_name(family, style),
        "version": "Version 1.000",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        "typographicFamily": family,
        "typographicSubfamily": style,
    })
    builder.setupOS2(sTypoAscender=source["OS/2"].sTypoAscender, sTypoDescender=source["OS/2"].sTypoDescender,
                     usWinAscent=source["OS/2"].usWinAscent, usWinDescent=source["OS/2"].usWinDescent)
    builder.setupPost()
    builder.save(path)


# ---------------------------------------------------------------------------------------------
# Building, checking, caching

def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def cache_key(translation):
    digest = hashlib.sha256()
    with open(os.path.abspath(__file__), "rb") as f:
        digest.update(f.read())
    digest.update(fontTools.version.encode())
    for path in sorted({f[3] for f in FACES} | {TAB_DIGITS_SOURCE}):
        stat = os.stat(path)
        digest.update(("%s %d %d" % (path, stat.st_size, int(stat.st_mtime))).encode())
    with open(translation, "rb") as f:
        digest.update(f.read())
    return digest.hexdigest()[:32]


def build_all(work, translation):
    needed = translation_characters(translation)
    for output, family, style, source_path, selector, package in FACES:
        font = open_face(source_path, selector)
        if font is None:
            fail("missing %s (install %s)" % (source_path, package))
        if output == "fzdhtjw.ttf":
            printable_ascii = {chr(c) for c in range(0x20, 0x7F)}
            subset_face(font, gb2312_characters() | needed | printable_ascii)
        rename(font, family, style)
        font.save(os.path.join(work, output))
    build_tab_face(os.path.join(work, TAB_FACE[0]))

    for output in CHINESE_FACES:
        cmap = TTFont(os.path.join(work, output)).getBestCmap()
        missing = sorted(c for c in needed if ord(c) not in cmap and not c.isspace())
        if missing:
            fail("%s lacks %d character(s) of %s: %s" % (output, len(missing), translation,
                 " ".join("U+%04X" % ord(c) for c in missing[:40])))


def main():
    parser = argparse.ArgumentParser(description="Builds the embedded faces.")
    parser.add_argument("--list", action="store_true", help="print the output file names")
    parser.add_argument("--out")
    parser.add_argument("--translation")
    args = parser.parse_args()

    if args.list:
        print("\n".join(OUTPUTS))
        return
    if not args.out or not args.translation:
        fail("--out and --translation are needed")

    if not os.path.isfile(args.translation):
        fail("no translation file " + args.translation)
    try:
        os.makedirs(args.out, exist_ok=True)
    except OSError as error:
        fail("cannot create %s: %s" % (args.out, error.strerror))
    cache_root = os.environ.get("VGK_FONT_CACHE") or os.path.join(os.path.expanduser("~"), ".cache", "vgk", "fonts")
    cache = os.path.join(cache_root, cache_key(args.translation))
    try:
        os.makedirs(cache_root, exist_ok=True)
    except OSError:
        cache = os.path.join(args.out, ".built")  # no cache folder to be had: build in place

    if not all(os.path.isfile(os.path.join(cache, o)) for o in OUTPUTS):
        work = cache + ".partial-%d" % os.getpid()
        os.makedirs(work, exist_ok=True)
        try:
            build_all(work, args.translation)
            try:
                os.replace(work, cache)
            except OSError:
                # Another build finished the same faces first; theirs are identical.
                shutil.rmtree(work, ignore_errors=True)
        finally:
            if os.path.isdir(work):
                shutil.rmtree(work, ignore_errors=True)

    for output in OUTPUTS:
        with open(os.path.join(cache, output), "rb") as f:
            write_if_changed(os.path.join(args.out, output), f.read())


if __name__ == "__main__":
    main()
