#!/usr/bin/env python3
"""Builds the kanji edition's glyph file, which install puts in the plugin's data folder.

    python3 tools/buildtools/fontgen/glyph_file.py [--font-dir DIR] [--out FILE]
    python3 tools/buildtools/fontgen/glyph_file.py --verify FILE   # every glyph against the fonts

Holds every character a Japanese input method types that the standard font lacks, each cell as
its source font draws it:
- JIS X 0208, all of it (symbols of rows 1-8, level 1 and level 2 kanji), from Shinonome's
  shnmk16, by the code points of both common mappings (EUC-JP's and Windows'), so ～ and 〜,
  － and − both draw;
- the 63 half-width katakana of JIS X 0201, from Shinonome's shnm8x16r (its JIS X 0201 font;
  shnm8x16a holds ISO 8859-1 in those cells), 8 columns wide;
- the special characters Windows and phones add in row 13 (①, Ⅰ, ㈱, ㍉, ㎝, №, ℡ …), from
  efont's b16, at the width it gives them.
The kanji edition reads two-byte UTF-8 characters too, so the file starts at U+0080: rows 1-8's
Greek, Cyrillic and ¢ £ ¬ § ¨ ´ ¶ ° ± × ÷ are shnmk16's cells like the rest.

The file (little-endian):
    0   8 bytes   "dpglyphs"
    8   u16       format version, 1
    10  u16       n, the number of glyphs
    12  u32       FNV-1a (32-bit) of every byte from 16 to the end
    16  n x u16   code points, ascending
    ..  n x 34    per glyph: u16 width (1-16), 16 u16 rows top first, leftmost pixel in bit 15
"""

import argparse
import os
import struct
import sys

import gen
import pcf
import widths

MAGIC = b"dpglyphs"
VERSION = 1
HEADER = 16
RECORD = 34
HALF_KANA = range(0xFF61, 0xFFA0)
HALF_KANA_FONT = "shnm8x16r.pcf.gz"
ROW13_FONT = "b16.pcf.gz"

LICENCE = """\
The glyph shapes come from the Shinonome 16-dot fonts (Debian package xfonts-shinonome), which
their authors and the /efont/ project place in the public domain, and, for the special
characters of row 13, from efont's b16 (Debian package xfonts-efont-unicode), under the
BSD-3-Clause licence: Copyright 2000-2004 /efont/ The Electronic Font Open Laboratory,
Kazuhiko and Kenji Kano."""


def standard_code_points():
    return set(widths.TABLE_CODE_POINTS) | {ord(ch) for _, ch in gen.KANJI}


def fnv1a(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def sjis_of(jis):
    j1, j2 = jis >> 8, jis & 0xFF
    s1 = (j1 + 1) // 2 + (0x70 if j1 <= 0x5E else 0xB0)
    s2 = j2 + (0x1F if j1 % 2 else 0x7E)
    if j1 % 2 and s2 >= 0x7F:
        s2 += 1
    return bytes([s1, s2])


def words_of(bm):
    return [sum(1 << (15 - x) for x in range(len(r)) if r[x]) for r in bm]


def sources(font_dir):
    """{code point: (font, encoding value, where)} for every glyph the file holds."""
    kanji = pcf.Font(os.path.join(font_dir, gen.KANJI_FONT))
    half = pcf.Font(os.path.join(font_dir, HALF_KANA_FONT))
    efont = pcf.Font(os.path.join(font_dir, ROW13_FONT))
    found = {}
    for row in range(1, 95):
        for cell in range(1, 95):
            jis = (row + 32) << 8 | (cell + 32)
            if kanji.glyph(jis) is None:
                continue
            for cp in {ord(bytes([jis >> 8 | 0x80, jis & 0xFF | 0x80]).decode("euc_jp")),
                       ord(sjis_of(jis).decode("cp932"))}:
                found.setdefault(cp, (kanji, jis, f"JIS 0x{jis:04X}"))
    for byte, cp in zip(range(0xA1, 0xE0), HALF_KANA):
        found[cp] = (half, byte, f"JIS X 0201 0x{byte:02X}")
    for second in range(0x40, 0x9D):
        try:
            cp = ord(bytes([0x87, second]).decode("cp932"))
        except UnicodeDecodeError:
            continue
        found.setdefault(cp, (efont, cp, f"row 13 (0x87{second:02X})"))
    skip = standard_code_points()
    return {cp: s for cp, s in found.items() if cp not in skip and 0x80 <= cp <= 0xFFFF}


def glyphs(font_dir):
    """(code point, width, 16 row words) in code point order."""
    out = []
    for cp, (font, code, where) in sorted(sources(font_dir).items()):
        g = font.glyph(code)
        if g is None:
            raise ValueError(f"U+{cp:04X} ({where}): not in its source font")
        bm = gen.cell(font, code)
        width = len(bm[0])
        if not 1 <= width <= 16:
            raise ValueError(f"U+{cp:04X} ({where}): {width} columns wide")
        out.append((cp, width, words_of(bm)))
    return out


def encode(items):
    body = struct.pack(f"<{len(items)}H", *(cp for cp, _, _ in items))
    for _, width, words in items:
        body += struct.pack("<17H", width, *words)
    return MAGIC + struct.pack("<HHI", VERSION, len(items), fnv1a(body)) + body


def verify(path, font_dir):
    """Every glyph of the file against its source, and every source glyph in the file."""
    data = open(path, "rb").read()
    expected = encode(glyphs(font_dir))
    if data == expected:
        return []
    if data[:8] != MAGIC:
        return [f"{path}: not a glyph file"]
    n = struct.unpack_from("<H", data, 10)[0]
    problems = []
    got = {}
    for i in range(n):
        cp = struct.unpack_from("<H", data, HEADER + 2 * i)[0]
        got[cp] = struct.unpack_from("<17H", data, HEADER + 2 * n + RECORD * i)
    want = {cp: (w, *rows) for cp, w, rows in glyphs(font_dir)}
    for cp in sorted(set(got) | set(want)):
        if got.get(cp) != want.get(cp):
            problems.append(f"U+{cp:04X}: {'missing' if cp not in got else 'differs from its source'}")
    return problems or [f"{path}: header or checksum differs"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(os.path.dirname(here)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--font-dir", default="/usr/share/fonts/X11/misc")
    ap.add_argument("--out", default=os.path.join(root, "render", "font", "glyphs.fnt"))
    ap.add_argument("--verify", metavar="FILE")
    args = ap.parse_args()
    try:
        if args.verify:
            problems = verify(args.verify, args.font_dir)
            for p in problems[:20]:
                print(p, file=sys.stderr)
            if problems:
                sys.exit(f"glyph_file.py: {len(problems)} glyphs differ from their source fonts")
            print(f"glyph_file.py: {args.verify} holds every glyph as its source font draws it")
            return
        items = glyphs(args.font_dir)
    except (OSError, pcf.FontError) as e:
        sys.exit(f"glyph_file.py: {e} (are xfonts-shinonome and xfonts-efont-unicode installed?)")
    with open(args.out, "wb") as f:
        f.write(encode(items))
    half = sum(1 for _, w, _ in items if w < 16)
    print(f"glyph_file.py: {len(items)} glyphs ({half} narrower than 16) -> {args.out}")


if __name__ == "__main__":
    main()
