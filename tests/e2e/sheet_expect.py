#!/usr/bin/env python3
"""Writes the sheet file the editor must save after copying one cell onto another.

Usage: sheet_expect.py BASE OUT FROM_COLUMN FROM_ROW TO_COLUMN TO_ROW

Reads the palette and the 640 x 96 indices of BASE by the bitmap layout alone and writes OUT
as a 62,518-byte sheet file with cell (TO_COLUMN, TO_ROW) replaced by cell (FROM_COLUMN,
FROM_ROW). It shares no code with the programs.
"""
import sys

from sheetfiles import get_cell, put_cell, read_sheet, write_sheet


def main():
    base, out = sys.argv[1], sys.argv[2]
    fc, fr, tc, tr = (int(v) for v in sys.argv[3:7])
    palette, rows = read_sheet(base)
    put_cell(rows, tc, tr, get_cell(rows, fc, fr))
    write_sheet(out, palette, rows)


if __name__ == "__main__":
    main()
