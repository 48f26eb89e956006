#!/usr/bin/env python3
"""Writes the conversion case folders: a template sheet, and per case a source image, the
settings and the expected sheet. The expected sheet comes from the straightforward reading of
the conversion rules below, kept apart from the C++ code so the two check each other.

Run from anywhere: python3 make_cases.py (rewrites the folders beside this file)."""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Sheet files are read and written by the one module the end-to-end runs use too.
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'tests', 'e2e'))
from sheetfiles import nearest, write_sheet  # noqa: E402

PINK = (255, 0, 128)
BLACK = (0, 0, 0)


def write_bmp24(path, width, height, pixel):
    row = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += bytes(row - len(line))
        data += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 0, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def template():
    palette = [(0, 0, 0)] * 256
    n = 0
    # A colour cube, a grey ramp, and pink and black not at the front.
    for r in (0, 51, 102, 153, 204, 255):
        for g in (0, 51, 102, 153, 204, 255):
            for b in (0, 51, 102, 153, 204, 255):
                palette[20 + n] = (r, g, b)
                n += 1
    for i in range(20):
        v = 8 + 12 * i
        palette[i] = (v, v, (v * 3) % 256)
    for i in range(236, 256):
        palette[i] = (i - 100, 255 - i, 90)
    palette[240] = PINK
    # Entry 20 of the cube is black; the template's sheet picture is a pattern of indices.
    sheet = [[(x * 7 + y * 13) % 256 for x in range(640)] for y in range(96)]
    return sheet, palette


def rounded(total, divisor):
    q, r = divmod(total, divisor)
    if 2 * r > divisor or (2 * r == divisor and q % 2 == 1):
        q += 1
    return q


def average(colours):
    return tuple(rounded(sum(c[ch] for c in colours), len(colours)) for ch in range(3))


def convert(block, palette, mode, sheet):
    key = block[0][0]
    trans = palette.index(PINK) if PINK in palette else 31
    black = palette.index(BLACK) if BLACK in palette else 0
    origins = (96, 288, 0, 192)

    def corner(c):
        if c == PINK:
            return trans
        if c == BLACK:
            return black
        return nearest(palette, c)

    def edge(a, b):
        if mode == 1 and (a == PINK or b == PINK):
            return trans
        return nearest(palette, average((a, b)))

    def centre(p, q, r, s):
        if mode == 1:
            if (p == BLACK and s == BLACK) or (q == BLACK and r == BLACK):
                return black
            for a, b in ((p, q), (p, r), (q, s), (r, s)):
                if a == PINK and b == PINK:
                    return trans
        return nearest(palette, average((p, q, r, s)))

    for i in range(4):
        for j in range(2):
            left = origins[i] + 48 * j
            for k in range(0, 32, 2):
                for l in range(0, 32, 2):
                    x, y = 32 * j + k, 32 * i + l
                    p, q, r, s = [PINK if c == key else c for c in
                                  (block[y][x], block[y][x + 1], block[y + 1][x], block[y + 1][x + 1])]
                    X, Y = left + 3 * (k // 2), 48 + 3 * (l // 2)
                    grid = ((corner(p), edge(p, q), corner(q)),
                            (edge(p, r), centre(p, q, r, s), edge(q, s)),
                            (corner(r), edge(r, s), corner(s)))
                    for dy in range(3):
                        for dx in range(3):
                            sheet[Y + dy][X + dx] = grid[dy][dx]
                    ox, oy = left + 8 + k, 16 + l
                    sheet[oy][ox], sheet[oy][ox + 1] = grid[0][0], grid[0][2]
                    sheet[oy + 1][ox], sheet[oy + 1][ox + 1] = grid[2][0], grid[2][2]


def character(x, y, background):
    """A small figure per 32 x 32 frame: black outline, shaded body off the palette, a pink
    spot that is not the background, and a one-pixel black line."""
    fx, fy = x % 32, y % 32
    frame = (y // 32) * 2 + x // 32
    dx, dy = fx - 16, fy - 17
    d2 = dx * dx + dy * dy
    if d2 < 64:
        return (200 - 5 * fy + 3 * frame, 90 + 5 * fx, 40 + 7 * frame)
    if d2 < 100:
        return BLACK
    if fx == 3 and 4 <= fy < 28:
        return BLACK
    if fx == 27 + frame % 3 and fy == 5:
        return PINK
    if fy >= 29 and fx % 4 == frame % 4:
        return (17 * frame, 250, 33)
    return background


CASES = {
    # name: (image width, height, pixel function, block column, row, mode)
    'figures_clear': (64, 128, lambda x, y: character(x, y, (120, 200, 255)), 0, 0, 1),
    'figures_blurred': (64, 128, lambda x, y: character(x, y, (120, 200, 255)), 0, 0, 0),
    'black_background': (128, 128, lambda x, y: character(x, y, BLACK), 1, 0, 0),
    # The block (1, 1) reaches 28 pixels past the right edge and 116 past the bottom.
    'past_the_edges': (100, 140, lambda x, y: character(x, y, (10, 100, 10)), 1, 1, 1),
}


def main():
    sheet, palette = template()
    write_sheet(os.path.join(HERE, 'template.bmp'), palette, sheet)
    for name, (width, height, pixel, column, row, mode) in CASES.items():
        folder = os.path.join(HERE, name)
        os.makedirs(folder, exist_ok=True)
        write_bmp24(os.path.join(folder, 'source.bmp'), width, height, pixel)
        with open(os.path.join(folder, 'case.txt'), 'w') as f:
            f.write(f'block {column} {row}\nmode {mode}\n')
        left, top = 64 * column, 128 * row
        key = pixel(left, top) if left < width and top < height else PINK
        block = [[pixel(left + x, top + y) if left + x < width and top + y < height else key
                  for x in range(64)] for y in range(128)]
        expected = [line[:] for line in sheet]
        convert(block, palette, mode, expected)
        write_sheet(os.path.join(folder, 'expected.bmp'), palette, expected)


if __name__ == '__main__':
    main()
