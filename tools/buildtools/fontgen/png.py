"""A minimal PNG writer for the generator's preview sheet (no imaging library needed)."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_gray(path, width, height, pixels):
    """pixels: rows of 0..255 values."""
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)))
        f.write(_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(_chunk(b"IEND", b""))


def write_sheet(path, glyphs, per_row=16, scale=3):
    """Every glyph enlarged in its own cell, the cell's background grey, ink black."""
    cell_w, cell_h = 17, 18
    rows = (len(glyphs) + per_row - 1) // per_row
    w, h = per_row * cell_w * scale, rows * cell_h * scale
    img = [[255] * w for _ in range(h)]
    for i, g in enumerate(glyphs):
        ox = (i % per_row) * cell_w * scale
        oy = (i // per_row) * cell_h * scale
        for y, r in enumerate(g):
            for x, c in enumerate(r):
                v = 0 if c == "@" else 210
                for dy in range(scale):
                    row = img[oy + (y + 1) * scale + dy]
                    for dx in range(scale):
                        row[ox + x * scale + dx] = v
    write_gray(path, w, h, img)
