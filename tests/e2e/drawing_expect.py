#!/usr/bin/env python3
"""Writes the sheet file the editor must save after the strokes of zelkin-drawing.sh.

Usage: drawing_expect.py BASE OUT

Reads the palette and indices of BASE by the bitmap layout alone, replays the drawing run on
two 48 x 48 grids of palette indices (pencil, fill, line, filled box, dropper, keys, a clip
pasted mirrored and see-through, an undo) and writes OUT as a 62,518-byte sheet file with the
two canvases registered into cells (2, 0) and (4, 1). It shares no code with the programs.
"""
import struct
import sys

from sheetfiles import get_cell, nearest, put_cell, read_sheet, write_sheet


def single(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class Canvas:
    def __init__(self, palette, cell):
        self.palette = palette
        self.grid = [row[:] for row in cell]  # grid[y][x]
        self.undo = None

    def save_undo(self):
        self.undo = [row[:] for row in self.grid]

    def line(self, c1, r1, c2, r2, index):
        cells = []
        if c1 == c2:
            step = -1 if r1 > r2 else 1
            cells = [(c1, r) for r in range(r1, r2 + step, step)]
        else:
            slope = single((r2 - r1) / (c2 - c1))
            step = -1 if c1 > c2 else 1
            # Python's round() takes halves to the even neighbour.
            cells = [(c, r1 + int(round((c - c1) * slope))) for c in range(c1, c2 + step, step)]
        for c, r in cells:
            if 0 <= c < 48 and 0 <= r < 48:
                self.grid[r][c] = index

    def box(self, c1, r1, c2, r2, index):
        for c in range(min(c1, c2), max(c1, c2) + 1):
            for r in range(min(r1, r2), max(r1, r2) + 1):
                self.grid[r][c] = index

    def fill(self, c, r, fill_index):
        colour = lambda x, y: self.palette[self.grid[y][x]]
        fill = self.palette[fill_index]
        target = colour(c, r)
        if target == fill:
            return
        self.save_undo()
        picture = [[colour(x, y) for x in range(48)] for y in range(48)]
        todo, seen = [(c, r)], set()
        while todo:
            x, y = todo.pop()
            if (x, y) in seen or not (0 <= x < 48 and 0 <= y < 48) or picture[y][x] != target:
                continue
            seen.add((x, y))
            picture[y][x] = fill
            todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
        for y in range(48):
            for x in range(48):
                if picture[y][x] != colour(x, y):
                    self.grid[y][x] = nearest(self.palette, picture[y][x])


def main():
    base, out = sys.argv[1], sys.argv[2]
    palette, sheet = read_sheet(base)

    def cell(c, r):
        return get_cell(sheet, c, r)

    # The palette bar as start-up fills it.
    special = [(0, 0, 0), (255, 255, 255), (255, 0, 128)]
    bar = [nearest(palette, colour) for colour in special]
    bar += [i for i, e in enumerate(palette) if e not in special][:7]
    fore, back = bar[0], bar[2]
    # The picker puts entries 87, 69 and 103 into slots 4, 5 and 6; a slot that held the
    # drawing or background colour takes it along.
    for slot, entry in ((4, 87), (5, 69), (6, 103)):
        old, bar[slot] = bar[slot], entry
        fore = entry if old == fore else fore
        back = entry if old == back else back
    fore, back = bar[4], bar[6]  # slot 4 with the left button, slot 6 with the right

    # picEdit: cell (0, 0).
    edit = Canvas(palette, cell(0, 0))
    edit.grid[2][2] = fore          # pencil, left
    edit.grid[2][3] = back          # pencil, right
    edit.fill(10, 10, fore)         # fill, left
    edit.line(5, 30, 20, 40, fore)  # line, released with the left button
    edit.box(30, 5, 35, 9, back)    # filled box, released with the right button
    # Keys: Shift+Right from (40, 40), then Right and "5".
    edit.grid[40][40] = fore
    edit.grid[40][41] = fore
    edit.grid[40][42] = bar[5]

    # picSubs: cell (1, 0).
    subs = Canvas(palette, cell(1, 0))
    subs.grid[4][4] = fore                # pencil, left
    subs.line(0, 47, 47, 20, back)        # line, released with the right button
    subs.box(40, 40, 44, 46, fore)        # filled box, left
    # Dropper, right button, on pixel (4, 4): BackIndex becomes fore's index, and the lowest
    # slot holding the old BackIndex takes it.
    picked = subs.grid[4][4]
    bar[bar.index(back)] = picked
    back = picked
    subs.fill(20, 5, back)                # fill, right

    # Clip (0, 0)-(7, 5); the clip editor's pen is slot 3, painted at clip pixel (1, 1).
    w, h = 8, 6
    clip = [subs.grid[y][:w] for y in range(h)]
    clip[1][1] = bar[3]
    # Pasted see-through and mirrored, dragged to (20, 30) and committed. While the sheet is
    # still named base.bmp index 63 is see-through as well as BackIndex.
    subs.save_undo()
    for j in range(h):
        for i in range(w):
            v = clip[j][w - 1 - i]
            x, y = 20 + i, 30 + j
            if 0 <= x < 48 and 0 <= y < 48 and v != back and v != 63:
                subs.grid[y][x] = v
    # A pencil press afterwards, then Undo: the slot holds the side before the press.
    subs.save_undo()
    subs.grid[45][45] = fore
    subs.grid = subs.undo

    for c, r, canvas in ((2, 0, edit), (4, 1, subs)):
        put_cell(sheet, c, r, canvas.grid)
    write_sheet(out, palette, sheet)

if __name__ == "__main__":
    main()
