#!/usr/bin/env bash
# Runs zelkin as a person would under an X server, with real mouse clicks: select a cell, load
# it onto the canvas, choose a colour in the picker, select another cell and register the
# canvas into it, save the sheet under a new name through the real dialog, load it back and
# leave. The saved file must equal, byte for byte, the sheet that sheet_expect.py makes from
# base.bmp on its own.
#
# Usage: zelkin-cells.sh BINDIR [SHOTDIR]   (BINDIR holds zelkin and base.bmp; a screenshot of
# the picker goes to SHOTDIR when given)
set -euo pipefail

shotdir=${2:-}
e2e_name=zelkin-cells
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR [SHOTDIR]" "${1:-}" xdotool python3 import convert

start_editor "$bindir"

# Cell (3, 1) of the sheet view (picMain at 8, 40 with a 2-pixel border), then load it.
select_cell 3 1
load_cell

# The canvas shows the cell: block (20, 20) of picEdit (8, 152 + border) has the view's colour.
shot "$main" "$work/loaded.png"
want=$(pixel "$work/loaded.png" $((10 + 3 * 48 + 20)) $((42 + 48 + 20)))
got=$(wait_pixel "$main" $((10 + 6 * 20 + 3)) $((154 + 6 * 20 + 3)) "$want") ||
    fail "canvas shows $got where the sheet view shows $want"
echo "cell loaded"

# Shift-click on slot 4 opens the picker; Shift with the left button on entry 200 (column 8,
# row 12) puts it into the slot and makes it the drawing colour.
slot 4 shift
picker=$(wait_window '^色選択$')
# The grid's background is black until the boxes are painted; entry 200 of base.bmp is not.
for _ in $(seq 1 50); do
    shot "$picker" "$work/picker.png"
    entry=$(pixel "$work/picker.png" $((10 + 16 * 8 + 7)) $((10 + 16 * 12 + 7)))
    [[ $entry != "srgb(0,0,0)" ]] && break
    sleep 0.1
done
mkdir -p "$work/shots"
cp "$work/picker.png" "$work/shots/zelkin-picker.png"
click "$picker" $((10 + 16 * 8 + 7)) $((10 + 16 * 12 + 7)) shift
wait_gone '^色選択$'
got=$(wait_pixel "$main" $((121 + 31 * 4 + 6)) $((458 + 6)) "$entry") ||
    fail "slot 4 shows $got, not the picked colour $entry"
got=$(wait_pixel "$main" $((469 + 6)) $((458 + 6)) "$entry") ||
    fail "the drawing colour shows $got, not the picked colour $entry"
echo "colour picked: $entry"

# Select cell (5, 0) and register the canvas into it.
select_cell 5 0
register

# Save-as through the real dialog.
menu 404
answer_dialog "保存ファイルの指定" "$work/out/hero.bmp"
wait_window 'FILE : hero\.bmp$' >/dev/null
python3 -B "$e2e_lib/sheet_expect.py" "$work/base.bmp" "$work/expected.bmp" 3 1 5 0
wait_same "$work/out/hero.bmp" "$work/expected.bmp"
echo "saved sheet equals the expected one byte for byte"

# New brings back the template; Load of the saved file shows the copied cell again.
menu 8
confirm 新規作成
wait_window 'FILE : base\.bmp$' >/dev/null
menu 144
answer_dialog "読込ファイルの指定" "$work/out/hero.bmp"
wait_window 'FILE : hero\.bmp$' >/dev/null
sleep 0.3
shot "$main" "$work/reloaded.png"
for offset in 5 20 40; do
    a=$(pixel "$work/reloaded.png" $((10 + 3 * 48 + offset)) $((42 + 48 + offset)))
    b=$(wait_pixel "$main" $((10 + 5 * 48 + offset)) $((42 + offset)) "$a") ||
        fail "after Load cell (5, 0) shows $b where cell (3, 1) shows $a"
done
echo "loaded back"

# Exit, answered with OK, ends the program normally.
menu 536
confirm 終了
expect_clean_exit "$pid" "the editor"
echo "e2e zelkin-cells: passed"
