#!/usr/bin/env python3
"""Expectations of zelkin-session.sh, made from sheet files by the bitmap layout alone.

Usage:
  session_expect.py change SHEET OUT FROM_COLUMN FROM_ROW TO_COLUMN TO_ROW X Y
                    [C1 R1 C2 R2 PX PY]
      writes OUT: SHEET with cell (FROM_COLUMN, FROM_ROW) copied onto cell (TO_COLUMN, TO_ROW)
      and pixel (X, Y) of the copy set to the palette entry nearest to black, as the left
      pencil leaves it right after a Load. With the last six numbers, the rectangle (C1, R1) -
      (C2, R2) of that changed cell is then cut as a clip and pasted plain (neither mirrored
      nor see-through) with its top-left pixel at (PX, PY); pixels beyond the cell are lost.
  session_expect.py frame SHEET COLUMN ROW SHOT LEFT TOP
      exits 0 when the 48 x 48 block at (LEFT, TOP) of the screenshot SHOT (raw RGB, width in
      the first line of SHOT.size) shows cell (COLUMN, ROW) of SHEET pixel for pixel.

It shares no code with the programs.
"""
import sys

from sheetfiles import get_cell, nearest, put_cell, read_sheet, write_sheet


def change(args):
    sheet, out = args[0], args[1]
    fc, fr, tc, tr, x, y = (int(v) for v in args[2:8])
    palette, rows = read_sheet(sheet)
    put_cell(rows, tc, tr, get_cell(rows, fc, fr))
    rows[48 * tr + y][48 * tc + x] = nearest(palette, (0, 0, 0))
    if len(args) > 8:
        c1, r1, c2, r2, px, py = (int(v) for v in args[8:14])
        c1, c2 = sorted(min(max(v, 0), 47) for v in (c1, c2))
        r1, r2 = sorted(min(max(v, 0), 47) for v in (r1, r2))
        # The clip is taken whole before any of it lands, as the source and target may overlap.
        clip = [rows[48 * tr + r][48 * tc + c1:48 * tc + c2 + 1] for r in range(r1, r2 + 1)]
        for j, line in enumerate(clip):
            for i, v in enumerate(line):
                if 0 <= px + i < 48 and 0 <= py + j < 48:
                    rows[48 * tr + py + j][48 * tc + px + i] = v
    write_sheet(out, palette, rows)


def frame(args):
    sheet = args[0]
    column, row = int(args[1]), int(args[2])
    shot = args[3]
    left, top = int(args[4]), int(args[5])
    palette, rows = read_sheet(sheet)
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
