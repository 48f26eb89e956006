#!/usr/bin/env bash
# The editor used with the keyboard alone under a window manager: no mouse event at all, only
# keys as a person who does not reach for the mouse presses them. Exit is asked for and
# refused with Escape, and the editor must still be there and answer; then a tool is chosen with
# Tab and Space, a cell selected in the sheet view with the arrows and loaded with Return,
# colours taken from palette slots and from the picker, the cell drawn with the canvas keys,
# registered with imgReg and saved with Save-as. The saved file must equal, byte for byte, the
# sheet that keyboard_expect.py makes from base.bmp on its own.
#
# Usage: zelkin-keyboard.sh BINDIR   (DISPLAY must name a running X server)
set -euo pipefail

e2e_name=zelkin-keyboard
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR" "${1:-}" xdotool python3 import convert

start_wm
start_editor "$bindir"
caption='FILE : [^ ]*$'
# Keys to the main window once it has the keyboard; each goes after the one before has been
# handled, as a person's would.
press() {
    keys_in "$caption" "$@"
}
# N presses of Tab, from the control that has the focus.
tabs() {
    local list=() i
    for ((i = 0; i < $1; i++)); do list+=(Tab); done
    press "${list[@]}"
}
# The pixels of the left canvas's top-left corner, where the pencil marker shows.
marker_area() {
    shot "$main" "$work/marker.png"
    convert "$work/marker.png" -crop 40x40+10+154 +repage rgb:- | md5sum
}
expect_alive() {
    kill -0 "$pid" 2>/dev/null || fail "the editor ended $1"
}

# ---- Exit refused: Shift+Tab from the canvas past the sheet view to 終了, Space, Escape in
# the question; Shift+P then shows the marker on the canvas, which has the keyboard again.
before=$(marker_area)
press shift+Tab shift+Tab space
keys_in '^終了$' Escape
wait_gone '^終了$'
expect_alive "after Escape in the exit question"
press shift+p
for _ in $(seq 1 50); do [[ $(marker_area) != "$before" ]] && break; sleep 0.1; done
[[ $(marker_area) != "$before" ]] || fail "Shift+P after the refused exit showed no marker"
press shift+p
for _ in $(seq 1 50); do [[ $(marker_area) == "$before" ]] && break; sleep 0.1; done
expect_alive "after Shift+P"
echo "exit refused from the keyboard; the editor answers"

# ---- A tool: Tab from the canvas past imgReg and imgEdit to the line tool (the pencil's own
# button is pressed and left out), Space; then back to the pencil, whose button now comes first.
tabs 4
press space
tabs 3
press space

# ---- A cell: Shift+Tab to the sheet view, two to the right and one down, Return loads it.
press shift+Tab Right Right Down Return

# ---- Colours: past imgReg, imgEdit, five tool buttons, imgChg, コピー and クリップ to slot 0;
# Space on slot 4 takes it as the drawing colour.
tabs 15
press space
# Shift+Space on slot 5 opens the picker on 戻る; Shift+Tab to the grid, to entry 0 and from
# there to entry 69 (column 5, row 4); Return picks it.
tabs 16
press shift+space
wait_window '^色選択$' >/dev/null
moves=(shift+Tab)
for _ in $(seq 1 15); do moves+=(Up Left); done
for _ in $(seq 1 5); do moves+=(Right); done
for _ in $(seq 1 4); do moves+=(Down); done
keys_in '^色選択$' "${moves[@]}" Return
wait_gone '^色選択$'
# B on slot 5 takes its new entry as the background colour.
tabs 16
press b

# ---- Drawing with the canvas keys, from the cursor's start at (0, 0).
press space shift+Right shift+Right shift+Right Down BackSpace Down 7

# ---- imgReg is the first control after the canvas.
tabs 1
press Return

# ---- Save-as by its mnemonic.
press alt+a
answer_dialog "保存ファイルの指定" "$work/out/keyed.bmp"
wait_window 'FILE : keyed\.bmp$' >/dev/null
python3 -B "$e2e_lib/keyboard_expect.py" "$work/base.bmp" "$work/expected.bmp"
wait_same "$work/out/keyed.bmp" "$work/expected.bmp"
echo "saved sheet equals the expected one byte for byte"

# ---- Exit by its mnemonic, confirmed with Return.
press alt+x
confirm '終了'
expect_clean_exit "$pid" "the editor after 終了"
echo "e2e zelkin-keyboard: passed"
