"""Sheet files read and written by the bitmap layout alone, for the scripts that make the files
the programs must produce. It shares no code with the programs.

A sheet file is a 640 x 96 bitmap of 8-bit palette indices: a 54-byte header, 256 palette
entries stored blue, green, red and a fourth byte, then the rows from the bottom up.
"""
import struct

WIDTH, HEIGHT = 640, 96
PIXELS_AT = 54 + 4 * 256
FILE_SIZE = PIXELS_AT + WIDTH * HEIGHT


def nearest(palette, colour):
    """The palette index closest to colour (sum of the channel differences); the lowest index
    wins a tie, and an exact match ends the search."""
    best, result = 1000, 0
    for i, entry in enumerate(palette):
        d = sum(abs(a - b) for a, b in zip(entry, colour))
        if d == 0:
            return i
        if d < best:
            best, result = d, i
    return result


def read_sheet(path):
    """The palette as (red, green, blue) tuples and the rows top-down as bytearrays."""
    with open(path, "rb") as f:
        data = f.read()
    size = struct.unpack_from("<ii", data, 18)
    assert size == (WIDTH, HEIGHT), size
    raw = data[54:PIXELS_AT]
    palette = [(raw[4 * i + 2], raw[4 * i + 1], raw[4 * i]) for i in range(256)]
    pixels = data[PIXELS_AT:PIXELS_AT + WIDTH * HEIGHT]
    rows = [bytearray(pixels[(HEIGHT - 1 - y) * WIDTH:(HEIGHT - y) * WIDTH])
            for y in range(HEIGHT)]
    return palette, rows


def write_sheet(path, palette, rows):
    """Writes the sheet as the programs save one: the fourth byte of each palette entry is 0."""
    out = bytearray(struct.pack("<2sIHHI", b"BM", FILE_SIZE, 0, 0, PIXELS_AT))
    out += struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, 0, 0, 0, 0, 0)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for y in range(HEIGHT - 1, -1, -1):
        out += bytes(rows[y])
    assert len(out) == FILE_SIZE
    with open(path, "wb") as f:
        f.write(out)


def get_cell(rows, column, row):
    """The 48 x 48 indices of a cell, top-down, as lists."""
    return [list(rows[48 * row + y][48 * column:48 * column + 48]) for y in range(48)]


def put_cell(rows, column, row, grid):
    for y in range(48):
        rows[48 * row + y][48 * column:48 * column + 48] = bytes(grid[y])
