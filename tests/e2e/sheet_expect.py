#!/usr/bin/env python3
"""Writes the sheet file the editor must save after copying one cell onto another.

Usage: sheet_expect.py BASE OUT FROM_COLUMN FROM_ROW TO_COLUMN TO_ROW

Reads the palette and the 640 x 96 indices of BASE by the bitmap layout alone and writes OUT
as a 62,518-byte sheet file with cell (TO_COLUMN, TO_ROW) replaced by cell (FROM_COLUMN,
FROM_ROW). It shares no code with the programs.
"""
import struct
import sys


def main():
    base, out = sys.argv[1], sys.argv[2]
    fc, fr, tc, tr = (int(v) for v in sys.argv[3:7])
    data = open(base, "rb").read()
    width, height = struct.unpack_from("<ii", data, 18)
    assert (width, height) == (640, 96), (width, height)
    palette = data[54:54 + 1024]
    pixels = data[1078:1078 + 640 * 96]
    # Rows in the file run bottom-up; keep them top-down here.
    rows = [bytearray(pixels[(95 - y) * 640:(96 - y) * 640]) for y in range(96)]
    for y in range(48):
        for x in range(48):
            rows[48 * tr + y][48 * tc + x] = rows[48 * fr + y][48 * fc + x]
    header = b"BM" + struct.pack("<IHHI", 62518, 0, 0, 1078)
    header += struct.pack("<IiiHHIIiiII", 40, 640, 96, 1, 8, 0, 0, 0, 0, 0, 0)
    # The fourth byte of each palette entry is written as 0.
    entries = b"".join(palette[4 * i:4 * i + 3] + b"\0" for i in range(256))
    body = b"".join(bytes(rows[95 - i]) for i in range(96))
    result = header + entries + body
    assert len(result) == 62518
    open(out, "wb").write(result)


if __name__ == "__main__":
    main()
