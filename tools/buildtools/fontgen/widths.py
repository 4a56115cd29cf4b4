"""The cell width of every glyph of the table, by code point, sixteen to a row; 0 marks a code
point that has no glyph of its own."""

_ROWS = {
    0x20: "5 4 8 8 8 8 10 3 5 5 8 8 3 8 3 8",
    0x30: "8 8 8 8 8 8 8 8 8 8 3 3 8 8 8 8",
    0x40: "11 10 10 11 10 9 9 11 10 4 9 10 9 12 10 11",
    0x50: "10 11 10 10 9 10 10 11 10 9 9 5 8 5 7 5",
    0x60: "7 8 8 8 8 8 5 7 8 3 4 7 3 12 8 8",
    0x70: "8 8 6 7 6 8 8 10 7 9 7 4 4 4 7 7",
    0x3000: "11 11 11 16 16 16 16 16 8 8 8 8 8 8 8 8",
    0x3010: "8 8 16 16 8 8 8 8 8 8 8 8 16 0 0 0",
    0x3040: "0 12 15 13 15 10 11 12 14 13 15 16 16 14 14 9",
    0x3050: "13 15 16 13 14 12 14 12 12 15 16 16 16 15 15 15",
    0x3060: "15 14 14 13 15 15 14 14 12 14 14 15 16 16 16 16",
    0x3070: "16 16 15 15 15 16 16 16 16 16 16 16 16 16 14 16",
    0x3080: "16 16 13 14 16 14 16 12 14 13 12 14 16 14 14 16",
    0x3090: "16 16 14 15 14 13 12 0 0 0 0 0 0 12 11 0",
    0x30A0: "0 12 14 10 13 12 15 12 14 13 15 13 15 15 15 13",
    0x30B0: "15 15 15 13 14 16 16 14 14 14 15 15 16 13 14 12",
    0x30C0: "15 15 15 12 14 15 14 15 10 11 15 15 13 15 11 16",
    0x30D0: "16 16 12 14 14 13 14 14 15 15 15 15 15 15 14 11",
    0x30E0: "16 12 14 13 16 13 15 10 12 13 12 16 14 14 12 15",
    0x30F0: "16 16 13 14 15 12 12 0 0 0 0 8 16 0 0 0",
}

WIDTHS = {}
for base, row in _ROWS.items():
    for i, w in enumerate(row.split()):
        if int(w):
            WIDTHS[base + i] = int(w)

# Code points of the table's entries, in entry order.
TABLE_CODE_POINTS = (
    list(range(0x20, 0x80))
    + list(range(0x3000, 0x301D))
    + list(range(0x3041, 0x3097))
    + [0x309D, 0x309E]
    + list(range(0x30A1, 0x30F7))
    + [0x30FB, 0x30FC]
)
assert len(TABLE_CODE_POINTS) == 301
assert all(cp in WIDTHS for cp in TABLE_CODE_POINTS)
assert len(WIDTHS) == 301
