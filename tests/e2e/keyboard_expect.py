#!/usr/bin/env python3
"""Writes the sheet file the editor must save after the keys of zelkin-keyboard.sh.

Usage: keyboard_expect.py BASE OUT

Reads BASE by the bitmap layout alone, replays the run's keys on cell (2, 1) (slot 4 as the
drawing colour, entry 69 picked into slot 5 and taken as the background colour, then Space,
three Shift+Right, Down, Backspace, Down and 7 from the cursor's start) and writes OUT with
the cell registered. It shares no code with the programs.
"""
import sys

from sheetfiles import get_cell, nearest, put_cell, read_sheet, write_sheet


def main():
    base, out = sys.argv[1], sys.argv[2]
    palette, sheet = read_sheet(base)

    # The palette bar as start-up fills it.
    special = [(0, 0, 0), (255, 255, 255), (255, 0, 128)]
    bar = [nearest(palette, colour) for colour in special]
    bar += [i for i, e in enumerate(palette) if e not in special][:7]
    fore, back = bar[0], bar[2]

    fore = bar[4]  # Space on slot 4
    # Entry 69 into slot 5 with Return in the picker; an index the slot held moves along.
    old, bar[5] = bar[5], 69
    fore = 69 if old == fore else fore
    back = 69 if old == back else back
    back = bar[5]  # B on slot 5

    grid = get_cell(sheet, 2, 1)  # grid[y][x]
    grid[0][0] = fore             # Space at (0, 0)
    for x in (1, 2, 3):           # Shift+Right three times: a trail to (3, 0)
        grid[0][x] = fore
    grid[1][3] = back             # Down, Backspace
    grid[2][3] = bar[7]           # Down, 7
    put_cell(sheet, 2, 1, grid)
    write_sheet(out, palette, sheet)


if __name__ == "__main__":
    main()
