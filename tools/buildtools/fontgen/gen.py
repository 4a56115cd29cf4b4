#!/usr/bin/env python3
"""Builds the plugin's built-in font from the Shinonome 16-dot bitmap fonts.

    python3 tools/buildtools/fontgen/gen.py [--font-dir DIR] [--out FILE] [--preview PNG]

Reads the half-width and the JIS X 0208 16-dot fonts of Debian's xfonts-shinonome, fits every
glyph into its cell width and row band, keeps the hand-drawn glyphs of overrides.py, and writes
the constant glyph table as C++ source (render/font/glyph_table.cpp by default)."""

import argparse
import os
import sys

import fit
import overrides
import pcf
import png
from widths import TABLE_CODE_POINTS, WIDTHS

HALF_FONT = "shnm8x16a.pcf.gz"
KANJI_FONT = "shnmk16.pcf.gz"

KANJI = [  # name in the header, character
    ("sun", "日"),
    ("moon", "月"),
    ("fire", "火"),
    ("water", "水"),
    ("tree", "木"),
    ("gold", "金"),
    ("earth", "土"),
    ("year", "年"),
    ("weekday", "曜"),
]

LICENCE = """\
The glyph shapes come from the Shinonome 16-dot fonts (Debian package xfonts-shinonome), which
their authors and the /efont/ project place in the public domain: free to modify, convert,
embed and redistribute, without any warranty."""


def to_bitmap(rows):
    return [[c == "@" for c in r] for r in rows]


def to_rows(bm):
    return ["".join("@" if v else "." for v in r) for r in bm]


def jis_code(ch):
    try:
        b = ch.encode("euc_jp")
    except UnicodeEncodeError:
        raise KeyError(ch)
    if len(b) != 2:
        raise KeyError(ch)
    return ((b[0] & 0x7F) << 8) | (b[1] & 0x7F)


def cell(font, code):
    """The glyph placed in its 16-row cell at the font's baseline, as a bitmap."""
    g = font.glyph(code)
    if g is None:
        raise KeyError(code)
    width = max(g.width, g.right)
    bm = [[False] * width for _ in range(16)]
    top = font.font_ascent - g.ascent
    for y, row in enumerate(g.rows):
        for x, c in enumerate(row):
            if c == "@" and 0 <= top + y < 16 and 0 <= g.left + x < width:
                bm[top + y][g.left + x] = True
    return bm


def ink_columns(bm):
    cols = [x for x in range(len(bm[0])) if any(r[x] for r in bm)]
    return (cols[0], cols[-1]) if cols else None


def crop(bm):
    span = ink_columns(bm)
    if span is None:
        return [[] for _ in bm]
    return [r[span[0] : span[1] + 1] for r in bm]


def place(ink, width, left=None):
    """Pads a cropped bitmap to the cell width: one or two blank columns left, about one right."""
    w = len(ink[0]) if ink and ink[0] else 0
    extra = width - w
    if extra < 0:
        raise ValueError("ink wider than its cell")
    if left is None:
        left = extra // 2 if extra > 4 else min(2, max(extra - 1, 0))
    right = extra - left
    return [[False] * left + r + [False] * right for r in ink]


def shift_rows(bm, n):
    """Moves ink down by n rows (up for negative n); rows moved out are dropped."""
    h = len(bm)
    blank = [False] * len(bm[0])
    return [list(bm[y - n]) if 0 <= y - n < h else list(blank) for y in range(h)]


def shift_columns(bm, n):
    return [[r[x - n] if 0 <= x - n < len(r) else False for x in range(len(r))] for r in bm]


def lower_ascii(bm):
    """The source's capitals stand on rows 1-13 and its x-height starts at row 5; ours stand on
    rows 2-13 with the x-height from row 6. Rows 0-4 move down one, and one pair of rows
    between 5 and 13 merges, so the baseline and descenders stay where they are."""
    if any(bm[0]):
        return bm
    upper = bm[0:14]
    merged = fit.shrink_rows(upper[1:], 12, lo=4)
    return [[False] * len(bm[0]) for _ in range(2)] + merged + bm[14:]


def settle_on_baseline(bm):
    """A capital or digit that reaches below row 13 is squeezed back onto rows 2-13."""
    used = [y for y in range(16) if any(bm[y])]
    if not used or used[-1] <= 13:
        return bm
    band = fit.shrink_rows(bm[2 : used[-1] + 1], 12)
    return bm[:2] + band + [[False] * len(bm[0]) for _ in range(2)]


# ASCII glyphs better taken from the full-width forms of the kanji font, which are drawn wider.
FULL_WIDTH_SOURCE = set()
# Narrow marks that keep their own width instead of being stretched to fill the cell.
KEEP_WIDTH = set("!\"'`,.:;|1")


def ascii_glyph(half, kanji, cp):
    ch = chr(cp)
    width = WIDTHS[cp]
    if ch in FULL_WIDTH_SOURCE:
        src = cell(kanji, jis_code(chr(cp + 0xFEE0)))
    else:
        src = cell(half, cp)
    src = lower_ascii(src)
    if (ch.isupper() or ch.isdigit()) and ch != "Q":  # Q keeps its tail below the line
        src = settle_on_baseline(src)
    ink = crop(src)
    target = max(width - 2, 1)
    n = len(ink[0])
    if n > target or (n < target and ch not in KEEP_WIDTH):
        ink = fit.fit_columns(ink, target)
    return place(ink, width)


# Marks that follow the character before them closely, as in Japanese typesetting.
LEFT_ALIGNED = {0x3001, 0x3002}  # 、 。


def kana_glyph(kanji, cp):
    width = WIDTHS[cp]
    ink = crop(cell(kanji, jis_code(chr(cp))))
    if not ink[0]:
        return place(ink, width)
    if len(ink[0]) > width - 2:
        ink = fit.fit_columns(ink, width - 2)
    return place(ink, width, 1 if cp in LEFT_ALIGNED else None)


def derived_glyph(kanji, cp):
    """Glyphs the JIS font lacks, built from ones it has."""
    width = WIDTHS[cp]

    def base(ch):
        return crop(cell(kanji, jis_code(ch)))

    def orr(a, b):
        return [[x or y for x, y in zip(ra, rb)] for ra, rb in zip(a, b)]

    if cp in (0x3016, 0x3017):  # white lenticular brackets: the black ones hollowed out
        solid = base("【" if cp == 0x3016 else "】")
        solid = [[False] + r + [False] for r in solid]
        hollow = []
        for y, r in enumerate(solid):
            out = []
            for x, v in enumerate(r):
                inner = (
                    v
                    and 0 < y < 15
                    and r[x - 1]
                    and r[x + 1]
                    and solid[y - 1][x]
                    and solid[y + 1][x]
                )
                out.append(v and not inner)
            hollow.append(out)
        return place(crop(hollow), width)
    if cp in (0x3018, 0x3019):  # white tortoise shell brackets: a second inner stroke
        shell = base("〔" if cp == 0x3018 else "〕")
        n = len(shell[0])
        pad = [r + [False] * 2 for r in shell] if cp == 0x3018 else [[False] * 2 + r for r in shell]
        moved = shift_columns(pad, 2 if cp == 0x3018 else -2)
        inner = [r if 2 <= y <= 13 else [False] * (n + 2) for y, r in enumerate(moved)]
        return place(crop(orr(pad, inner)), width)
    if cp in (0x301A, 0x301B):  # white square brackets: a second upright stroke
        sq = base("［" if cp == 0x301A else "］")
        n = len(sq[0])
        out = [list(r) for r in sq]
        x = 2 if cp == 0x301A else n - 3
        for y in range(1, 15):
            out[y][x] = True
        return place(out, width)
    if cp == 0x3094:  # ゔ: う with the voicing mark that ヴ carries over ウ
        u = cell(kanji, jis_code("う"))
        mark = [[a and not b for a, b in zip(ra, rb)]
                for ra, rb in zip(cell(kanji, jis_code("ヴ")), cell(kanji, jis_code("ウ")))]
        ink = crop(orr(u, mark))
        if len(ink[0]) > width - 2:
            ink = fit.fit_columns(ink, width - 2)
        return place(ink, width)
    if cp in (0x3095, 0x3096):  # small ゕ ゖ: か け scaled to the small kana's box
        big = crop(cell(kanji, jis_code("か" if cp == 0x3095 else "け")))
        rows_used = [y for y in range(16) if any(big[y])]
        body = big[rows_used[0] : rows_used[-1] + 1]
        small = fit.fit_columns(body, width - 3)
        small = fit.shrink_rows(small, 10)
        top = 15 - len(small) - 1
        bm = [[False] * len(small[0]) for _ in range(16)]
        for y, r in enumerate(small):
            bm[top + y] = r
        return place(bm, width)
    raise KeyError(cp)


def build(font_dir):
    half = pcf.Font(os.path.join(font_dir, HALF_FONT))
    kanji = pcf.Font(os.path.join(font_dir, KANJI_FONT))
    table = []
    for cp in TABLE_CODE_POINTS:
        if cp in overrides.FIXED:
            rows = overrides.FIXED[cp]
        elif cp < 0x80:
            rows = to_rows(ascii_glyph(half, kanji, cp))
        else:
            try:
                rows = to_rows(kana_glyph(kanji, cp))
            except KeyError:
                rows = to_rows(derived_glyph(kanji, cp))
        check(cp, rows)
        table.append((cp, rows))
    kanji_glyphs = []
    for name, ch in KANJI:
        rows = overrides.rows(overrides.KANJI_SUN) if ch == "日" else to_rows(cell(kanji, jis_code(ch)))
        kanji_glyphs.append((name, ch, rows))
    return table, kanji_glyphs


def check(cp, rows):
    if len(rows) != 16 or any(len(r) != WIDTHS[cp] for r in rows):
        raise ValueError(f"U+{cp:04X}: glyph is not 16 rows of {WIDTHS[cp]}")


def width_char(w):
    return chr(48 + w) if w < 10 else chr(55 + w)


def label(cp):
    if cp < 0x80:
        ch = chr(cp)
        name = {0x20: "space", 0x5C: "backslash", 0x7F: "delete"}.get(cp, ch)
        return f"0x{cp:02X} {name}"
    name = {0x3000: "ideographic space"}.get(cp, chr(cp))
    return f"U+{cp:04X} {name}"


def c_rows(w, rows, indent):
    lines = [f'{indent}"{width_char(w)}"']
    lines += [f'{indent}"{r}"' for r in rows]
    return lines


def emit(table, kanji_glyphs):
    out = []
    out.append("// The built-in font: every glyph as a constant string (see glyph_table.h).")
    out.append("//")
    out.append("// GENERATED by tools/buildtools/fontgen/gen.py; do not edit by hand. To regenerate:")
    out.append("//     apt-get install xfonts-shinonome")
    out.append("//     python3 tools/buildtools/fontgen/gen.py")
    out.append("//")
    for line in LICENCE.split("\n"):
        out.append("// " + line)
    out.append("// The hand-drawn glyphs of tools/buildtools/fontgen/overrides.py belong to this project.")
    out.append("")
    out.append('#include "render/font/glyph_table.h"')
    out.append("")
    out.append("// clang-format off")
    out.append("const char* const GlyphTable[glyph_table_size] = {")
    for i, (cp, rows) in enumerate(table):
        out.append(f"    // {i}: {label(cp)}")
        lines = c_rows(len(rows[0]), rows, "    ")
        lines[-1] += ","
        out.extend(lines)
    out.append("};")
    out.append("")
    for name, ch, rows in kanji_glyphs:
        out.append(f"const char glyph_kanji_{name}[] = // {ch}")
        lines = c_rows(16, rows, "    ")
        lines[-1] += ";"
        out.extend(lines)
        out.append("")
    out.append("const char glyph_fallback[] =")
    lines = c_rows(16, overrides.rows(overrides.FALLBACK), "    ")
    lines[-1] += ";"
    out.extend(lines)
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(os.path.dirname(here)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--font-dir", default="/usr/share/fonts/X11/misc")
    ap.add_argument("--out", default=os.path.join(root, "render", "font", "glyph_table.cpp"))
    ap.add_argument("--preview", help="also write an enlarged PNG of every glyph")
    args = ap.parse_args()
    try:
        table, kanji_glyphs = build(args.font_dir)
    except (OSError, pcf.FontError) as e:
        sys.exit(f"gen.py: {e} (is xfonts-shinonome installed?)")
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(emit(table, kanji_glyphs))
    if args.preview:
        glyphs = [rows for _, rows in table] + [rows for _, _, rows in kanji_glyphs]
        glyphs.append(overrides.rows(overrides.FALLBACK))
        png.write_sheet(args.preview, glyphs)


if __name__ == "__main__":
    main()
