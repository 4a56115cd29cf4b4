"""Reading glyph bitmaps out of an X11 PCF font file (plain or gzip-compressed)."""

import gzip
import struct

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_ACCELERATORS = 1 << 1
PCF_BDF_ACCELERATORS = 1 << 8

PCF_COMPRESSED_METRICS = 0x100


class FontError(Exception):
    pass


class Glyph:
    """One glyph: ink rows relative to the baseline."""

    def __init__(self, left, right, ascent, descent, width, rows):
        self.left = left  # left side bearing
        self.right = right  # right side bearing
        self.ascent = ascent  # rows above the baseline
        self.descent = descent  # rows below it
        self.width = width  # advance
        self.rows = rows  # list of strings of "@"/"." (right - left columns), top row first


class Font:
    def __init__(self, path):
        try:
            self._load(path)
        except (struct.error, IndexError, EOFError, gzip.BadGzipFile) as e:
            raise FontError(f"{path}: damaged PCF font ({e})") from e

    def _load(self, path):
        self.path = path
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            raise FontError(f"{path}: not a PCF font")
        (count,) = struct.unpack_from("<I", self.data, 4)
        self.tables = {}
        for i in range(count):
            ttype, fmt, size, offset = struct.unpack_from("<IIII", self.data, 8 + 16 * i)
            self.tables[ttype] = (fmt, size, offset)
        for needed in (PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS):
            if needed not in self.tables:
                raise FontError(f"{path}: table {needed} missing")
        self._read_accel()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, ttype):
        fmt_toc, size, offset = self.tables[ttype]
        (fmt,) = struct.unpack_from("<I", self.data, offset)
        endian = ">" if fmt & 4 else "<"
        return fmt, endian, offset + 4

    def _read_accel(self):
        ttype = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        fmt, e, pos = self._table(ttype)
        # eight flag bytes, then fontAscent and fontDescent
        self.font_ascent, self.font_descent = struct.unpack_from(e + "ii", self.data, pos + 8)

    def _read_metrics(self):
        fmt, e, pos = self._table(PCF_METRICS)
        self.metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            (n,) = struct.unpack_from(e + "H", self.data, pos)
            pos += 2
            for i in range(n):
                b = self.data[pos + 5 * i : pos + 5 * i + 5]
                self.metrics.append(tuple(x - 0x80 for x in b))
        else:
            (n,) = struct.unpack_from(e + "I", self.data, pos)
            pos += 4
            for i in range(n):
                self.metrics.append(struct.unpack_from(e + "hhhhh", self.data, pos + 12 * i)[:5])

    def _read_bitmaps(self):
        fmt, e, pos = self._table(PCF_BITMAPS)
        (n,) = struct.unpack_from(e + "I", self.data, pos)
        pos += 4
        self.offsets = struct.unpack_from(e + "%dI" % n, self.data, pos)
        pos += 4 * n
        sizes = struct.unpack_from(e + "4I", self.data, pos)
        pos += 16
        self.glyph_pad = 1 << (fmt & 3)
        self.scan_unit = 1 << ((fmt >> 4) & 3)
        self.msbit_first = bool(fmt & 8)
        self.byte_msb_first = bool(fmt & 4)
        self.bitmap_data = self.data[pos : pos + sizes[fmt & 3]]

    def _read_encodings(self):
        fmt, e, pos = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, default = struct.unpack_from(e + "5H", self.data, pos)
        pos += 10
        cols = max2 - min2 + 1
        rows = max1 - min1 + 1
        idx = struct.unpack_from(e + "%dH" % (cols * rows), self.data, pos)
        self.encoding = {}
        for r in range(rows):
            for c in range(cols):
                g = idx[r * cols + c]
                if g != 0xFFFF:
                    self.encoding[((min1 + r) << 8) | (min2 + c)] = g

    def glyph(self, code):
        """The glyph for an encoding value (byte pair for two-byte fonts), or None."""
        g = self.encoding.get(code)
        if g is None:
            return None
        left, right, width, ascent, descent = self.metrics[g][:5]
        w = right - left
        h = ascent + descent
        stride = (w + 7) // 8
        stride = (stride + self.glyph_pad - 1) // self.glyph_pad * self.glyph_pad
        base = self.offsets[g]
        rows = []
        for y in range(h):
            line = self.bitmap_data[base + y * stride : base + (y + 1) * stride]
            if not self.byte_msb_first and self.scan_unit > 1:
                # swap bytes inside each scan unit
                u = self.scan_unit
                line = b"".join(line[i : i + u][::-1] for i in range(0, len(line), u))
            bits = []
            for x in range(w):
                byte = line[x // 8]
                bit = (byte >> (7 - x % 8)) & 1 if self.msbit_first else (byte >> (x % 8)) & 1
                bits.append("@" if bit else ".")
            rows.append("".join(bits))
        return Glyph(left, right, ascent, descent, width, rows)
