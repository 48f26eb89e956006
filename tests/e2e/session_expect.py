#!/usr/bin/env python3
"""Expectations of zelkin-session.sh, made from sheet files by the bitmap layout alone.

Usage:
  session_expect.py change SHEET OUT FROM_COLUMN FROM_ROW TO_COLUMN TO_ROW X Y
      writes OUT: SHEET with cell (FROM_COLUMN, FROM_ROW) copied onto cell (TO_COLUMN, TO_ROW)
      and pixel (X, Y) of the copy set to the palette entry nearest to black, as the left
      pencil leaves it right after a Load.
  session_expect.py frame SHEET COLUMN ROW SHOT LEFT TOP
      exits 0 when the 48 x 48 block at (LEFT, TOP) of the screenshot SHOT (raw RGB, width in
      the first line of SHOT.size) shows cell (COLUMN, ROW) of SHEET pixel for pixel.

It shares no code with the programs.
"""
import struct
import sys


def read_sheet(path):
    data = open(path, "rb").read()
    assert struct.unpack_from("<ii", data, 18) == (640, 96)
    raw = data[54:54 + 1024]
    palette = [(raw[4 * i + 2], raw[4 * i + 1], raw[4 * i]) for i in range(256)]
    pixels = data[1078:1078 + 640 * 96]
    rows = [bytearray(pixels[(95 - y) * 640:(96 - y) * 640]) for y in range(96)]
    return raw, palette, rows


def nearest(palette, colour):
    best, result = 1000, 0
    for i, entry in enumerate(palette):
        d = sum(abs(a - b) for a, b in zip(entry, colour))
        if d == 0:
            return i
        if d < best:
            best, result = d, i
    return result


def change(args):
    sheet, out = args[0], args[1]
    fc, fr, tc, tr, x, y = (int(v) for v in args[2:8])
    raw, palette, rows = read_sheet(sheet)
    for j in range(48):
        for i in range(48):
            rows[48 * tr + j][48 * tc + i] = rows[48 * fr + j][48 * fc + i]
    rows[48 * tr + y][48 * tc + x] = nearest(palette, (0, 0, 0))
    header = b"BM" + struct.pack("<IHHI", 62518, 0, 0, 1078)
    header += struct.pack("<IiiHHIIiiII", 40, 640, 96, 1, 8, 0, 0, 0, 0, 0, 0)
    entries = b"".join(raw[4 * i:4 * i + 3] + b"\0" for i in range(256))
    body = b"".join(bytes(rows[95 - i]) for i in range(96))
    result = header + entries + body
    assert len(result) == 62518
    open(out, "wb").write(result)


def frame(args):
    sheet = args[0]
    column, row = int(args[1]), int(args[2])
    shot = args[3]
    left, top = int(args[4]), int(args[5])
    _, palette, rows = read_sheet(sheet)
    width = int(open(shot + ".size").read().split()[0])
    pixels = open(shot, "rb").read()
    wrong = 0
    for j in range(48):
        for i in range(48):
            at = 3 * ((top + j) * width + left + i)
            if tuple(pixels[at:at + 3]) != palette[rows[48 * row + j][48 * column + i]]:
                wrong += 1
    return 0 if wrong == 0 else 1


def main():
    if sys.argv[1] == "change":
        change(sys.argv[2:])
        return 0
    if sys.argv[1] == "frame":
        return frame(sys.argv[2:])
    raise SystemExit("session_expect.py: unknown command " + sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
