"""Resizing 1-pixel-stroke bitmaps by whole columns or rows without breaking their strokes.

A bitmap is a list of rows, each a list of bools (True = ink), all rows the same length.
Shrinking ORs together the neighbouring pair of columns that differ least, so no ink is lost;
growing inserts, between the pair that crosses least ink, a column that carries on the
horizontal strokes passing there and keeps diagonal steps joined."""


def transpose(bm):
    return [list(col) for col in zip(*bm)] if bm else bm


def _column(bm, c):
    return [row[c] for row in bm]


def _merge_cost(a, b):
    return sum(1 for x, y in zip(a, b) if x != y)


def _centre_bias(c, n):
    # Between equal costs, work near the middle, where strokes are least distinctive.
    return abs(2 * c + 1 - n)


def shrink_columns(bm, target, lo=0, hi=None):
    """Merges neighbouring columns until there are `target`; merges only pairs inside [lo, hi)."""
    bm = [list(r) for r in bm]
    while bm and len(bm[0]) > target:
        n = len(bm[0])
        top = n if hi is None else min(hi, n)
        best = None
        for c in range(lo, top - 1):
            cost = (_merge_cost(_column(bm, c), _column(bm, c + 1)), _centre_bias(c, n))
            if best is None or cost < best[0]:
                best = (cost, c)
        if best is None:
            raise ValueError("nothing left to merge")
        c = best[1]
        for row in bm:
            row[c : c + 2] = [row[c] or row[c + 1]]
        if hi is not None:
            hi -= 1
    return bm


def _inserted(a, b):
    n = len(a)
    col = [x and y for x, y in zip(a, b)]
    for r in range(n):
        # a step a[r] -> b[r +- 1] would tear apart: carry it over in the new column
        for dr in (-1, 1):
            s = r + dr
            if 0 <= s < n and a[r] and b[s] and not b[r] and not a[s]:
                col[r] = True
    return col


def _insert_cost(a, b):
    steps = sum(1 for x, y in zip(_inserted(a, b), [p and q for p, q in zip(a, b)]) if x != y)
    return steps


def grow_columns(bm, target):
    bm = [list(r) for r in bm]
    while bm and len(bm[0]) < target:
        n = len(bm[0])
        best = None
        for c in range(n - 1):
            a, b = _column(bm, c), _column(bm, c + 1)
            # prefer cutting through horizontal strokes (long ones stretch best), not steps
            runs = sum(1 for x, y in zip(a, b) if x and y)
            cost = (_insert_cost(a, b), -runs, _centre_bias(c, n))
            if best is None or cost < best[0]:
                best = (cost, c)
        if best is None:
            # one column: widen it by repeating it
            for row in bm:
                row.append(row[0])
            continue
        c = best[1]
        col = _inserted(_column(bm, c), _column(bm, c + 1))
        for row, v in zip(bm, col):
            row.insert(c + 1, v)
    return bm


def fit_columns(bm, target):
    n = len(bm[0]) if bm else 0
    if n > target:
        return shrink_columns(bm, target)
    if n < target:
        return grow_columns(bm, target)
    return [list(r) for r in bm]


def shrink_rows(bm, target, lo=0, hi=None):
    return transpose(shrink_columns(transpose(bm), target, lo, hi))
