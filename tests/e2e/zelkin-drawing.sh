#!/usr/bin/env bash
# Draws with every canvas tool, from the mouse and the keyboard, on both canvases of the real
# editor under an X server; cuts a clip, recolours a pixel of it in the clip editor, pastes it
# mirrored and see-through, drags and commits it, takes a later stroke back with Undo,
# registers both canvases and saves the sheet through the real dialog. The saved file must
# equal, byte for byte, the sheet that drawing_expect.py makes from base.bmp on its own.
#
# Usage: zelkin-drawing.sh BINDIR [SHOTDIR]   (screenshots of a drawn cell, the clip editor and
# a placed paste go to SHOTDIR when given)
set -euo pipefail

bindir=$(cd "${1:?usage: zelkin-drawing.sh BINDIR [SHOTDIR]}" && pwd)
shotdir=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
: "${DISPLAY:?zelkin-drawing.sh needs an X display (run it under xvfb-run)}"
command -v xdotool >/dev/null || { echo "zelkin-drawing.sh: xdotool is missing" >&2; exit 1; }
command -v python3 >/dev/null || { echo "zelkin-drawing.sh: python3 is missing" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e zelkin-drawing: $*" >&2
    exit 1
}

# Polls for a visible window whose caption matches the pattern and prints its id.
wait_window() {
    local pattern=$1 id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    fail "no window '$pattern' appeared"
}

wait_gone() {
    local pattern=$1
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "window '$pattern' did not go away"
}

# Clicks at (x, y) of the drawing area of a window; a fourth argument holds a modifier key.
click() {
    local id=$1 x=$2 y=$3 modifier=${4:-}
    xdotool mousemove --window "$id" "$x" "$y"
    sleep 0.1
    [[ -n $modifier ]] && xdotool keydown "$modifier"
    xdotool click 1
    [[ -n $modifier ]] && xdotool keyup "$modifier"
    sleep 0.3
}

# Types a full path into the file name box of the file dialog with that caption and accepts it.
answer_dialog() {
    local id
    id=$(wait_window "^$1\$")
    xdotool windowfocus --sync "$id"
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key Return
    wait_gone "^$1\$"
}

shot() {
    import -window "$1" "$2"
}
pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]" info:
}
# Polls until pixel (x, y) of the window shows the colour; a busy machine may paint late.
wait_pixel() {
    local id=$1 x=$2 y=$3 want=$4 got=""
    for _ in $(seq 1 50); do
        shot "$id" "$work/poll.png"
        got=$(pixel "$work/poll.png" "$x" "$y")
        [[ $got == "$want" ]] && return 0
        sleep 0.1
    done
    echo "$got"
    return 1
}

# Canvas drawing areas in the main window: picEdit at (10, 154), picSubs at (362, 154).
canvas_x=10
# The centre of sheet pixel (c, r) of the active canvas.
px() { echo $((canvas_x + 6 * $1 + 3)); }
py() { echo $((154 + 6 * $1 + 3)); }
# Presses a button on pixel (c, r), optionally moves through pixel (c2, r2), and releases.
stroke() {
    local button=$1 c1=$2 r1=$3 c2=${4:-$2} r2=${5:-$3}
    xdotool mousemove --window "$main" "$(px "$c1")" "$(py "$r1")"
    sleep 0.1
    xdotool mousedown "$button"
    sleep 0.1
    xdotool mousemove --window "$main" $(($(px "$c1") + (6 * (c2 - c1)) / 2)) \
        $(($(py "$r1") + (6 * (r2 - r1)) / 2))
    sleep 0.1
    xdotool mousemove --window "$main" "$(px "$c2")" "$(py "$r2")"
    sleep 0.1
    xdotool mouseup "$button"
    sleep 0.3
}
tool() { click "$main" $(($1 % 2 == 0 ? 305 + 12 : 330 + 12)) $((255 + 25 * ($1 / 2) + 12)); }
key() {
    xdotool windowfocus --sync "$main" >/dev/null 2>&1 || true
    xdotool key "$@"
    sleep 0.2
}
select_cell() { click "$main" $((10 + 48 * $1 + 20)) $((42 + 48 * $2 + 20)); }
load_cell() { click "$main" $((329 + 20)) $((154 + 16)); }
register() { click "$main" $((300 + 10)) $((154 + 16)); }
switch_canvas() { click "$main" $((306 + 26)) $((392 + 26)); }

cp "$bindir/zelkin" "$bindir/base.bmp" "$work/"
mkdir "$work/out"
export TMPDIR=$work
"$work/zelkin" >"$work/zelkin.log" 2>&1 &
pid=$!
main=$(wait_window 'FILE : base\.bmp$')
sleep 0.5

# Colours from the picker: entries 87 (blue), 69 (red) and 103 (green) into slots 4, 5 and 6,
# then slot 4 as the drawing colour and slot 6 as the background colour.
for pick in "4 87" "5 69" "6 103"; do
    set -- $pick
    click "$main" $((119 + 31 * $1 + 8)) $((456 + 8)) shift
    picker=$(wait_window '^色選択$')
    sleep 0.3
    click "$picker" $((10 + 16 * ($2 % 16) + 8)) $((10 + 16 * ($2 / 16) + 8))
    wait_gone '^色選択$'
done
click "$main" $((119 + 31 * 4 + 8)) $((456 + 8))
xdotool mousemove --window "$main" $((119 + 31 * 6 + 8)) $((456 + 8)) click 3
sleep 0.3

# picEdit: cell (0, 0).
load_cell
stroke 1 2 2      # pencil, left: ForeIndex
stroke 3 3 2      # pencil, right: BackIndex
tool 1
stroke 1 10 10    # fill, left
tool 2
stroke 1 5 30 20 40
tool 3
stroke 3 30 5 35 9
tool 0
key shift+p       # the cursor marker on: a pencil press now moves the cursor
stroke 1 40 40
key shift+Right
key Right
key 5
key shift+p
sleep 0.5
[[ -n $shotdir ]] && shot "$main" "$shotdir/zelkin-drawn-cell.png"
echo "drawn on picEdit"

# picSubs: cell (1, 0).
switch_canvas
canvas_x=362
select_cell 1 0
load_cell
stroke 1 4 4
tool 2
stroke 3 0 47 47 20
tool 3
stroke 1 40 40 44 46
tool 4
stroke 3 4 4      # dropper, right: BackIndex
tool 1
stroke 3 20 5     # fill, right
tool 5
stroke 1 0 0 7 5  # clip 8 x 6
echo "drawn on picSubs and cut a clip"

# The clip editor: the pen of slot 3 paints clip pixel (1, 1).
click "$main" $((56 + 24)) $((453 + 12))
editor=$(wait_window '^切抜圖編集$')
sleep 0.5
click "$editor" $((7 + 31 * 3 + 8)) $((320 + 8))
click "$editor" $((10 + 6 * 1 + 3)) $((10 + 6 * 1 + 3))
sleep 0.3
[[ -n $shotdir ]] && shot "$editor" "$shotdir/zelkin-clip-editor.png"
click "$editor" $((8 + 148)) $((344 + 16))
wait_gone '^切抜圖編集$'

# Paste see-through and mirrored, drag it by (20, 30), commit it with the right button.
click "$main" $((5 + 25)) $((453 + 12))
dialog=$(wait_window '^貼付モード$')
sleep 0.3
click "$dialog" $((8 + 16 + 20)) $((56 + 12))
click "$dialog" $((8 + 16 + 20)) $((104 + 48 + 20))
click "$dialog" $((8 + 56)) $((208 + 16))
wait_gone '^貼付モード$'
stroke 1 2 2 22 32
sleep 0.5
[[ -n $shotdir ]] && shot "$main" "$shotdir/zelkin-placed-paste.png"
stroke 3 10 10
# A pencil press after the commit, taken back by Undo.
stroke 1 45 45
click "$main" $((557 + 24)) $((453 + 12))
echo "pasted, committed and undone"

# Register picSubs into cell (4, 1) and picEdit into cell (2, 0).
select_cell 4 1
register
switch_canvas
select_cell 2 0
register

xdotool mousemove --window "$main" $((404 + 56)) $((8 + 12)) click 1
answer_dialog "保存ファイルの指定" "$work/out/drawn.bmp"
wait_window 'FILE : drawn\.bmp$' >/dev/null
for _ in $(seq 1 50); do [[ -s $work/out/drawn.bmp ]] && break; sleep 0.1; done

python3 "$here/drawing_expect.py" "$work/base.bmp" "$work/expected.bmp"
cmp "$work/out/drawn.bmp" "$work/expected.bmp" || {
    [[ -n $shotdir ]] && cp "$work/out/drawn.bmp" "$work/expected.bmp" "$shotdir/"
    fail "the saved sheet differs from the expected one"
}
echo "saved sheet equals the expected one byte for byte"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "e2e zelkin-drawing: passed"
