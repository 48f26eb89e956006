#!/usr/bin/env bash
# A whole working session with the real editor under an X server with a window manager, with
# real mouse clicks and keys: New, select and load a cell, draw with every tool on both
# canvases, the palette bar and the picker, the clip editor, a paste mirrored and see-through,
# Undo, register, Save-as, the animation preview of three cells, Load of the saved file, one
# more change with a plain paste saved with Overwrite-save, and Exit. Each saved sheet must
# equal, byte for byte, the one drawing_expect.py and session_expect.py make from base.bmp on
# their own, and the frames of the preview must show the cells pixel for pixel.
#
# Usage: zelkin-session.sh BINDIR [SHOTDIR]   (the screenshots taken along the way are copied
# to SHOTDIR when given)
set -euo pipefail

bindir=$(cd "${1:?usage: zelkin-session.sh BINDIR [SHOTDIR]}" && pwd)
shotdir=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
: "${DISPLAY:?zelkin-session.sh needs an X display (run it under xvfb-run)}"
command -v xdotool >/dev/null || { echo "zelkin-session.sh: xdotool is missing" >&2; exit 1; }
command -v python3 >/dev/null || { echo "zelkin-session.sh: python3 is missing" >&2; exit 1; }

work=$(mktemp -d)
mkdir "$work/shots"
pid=""
wm=""
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    if [[ -n $wm ]] && kill -0 "$wm" 2>/dev/null; then kill "$wm" 2>/dev/null || true; fi
    # Whatever was shot before a failure helps to see where it stopped.
    [[ -n $shotdir ]] && cp "$work"/shots/*.png "$shotdir/" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e zelkin-session: $*" >&2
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

# The colour of a palette entry of base.bmp as the screen shows it.
entry() {
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); o = 54 + 4 * int(sys.argv[2]); print("srgb(%d,%d,%d)" % (d[o + 2], d[o + 1], d[o]))' "$work/base.bmp" "$1"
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

# A window manager as on a desktop; one that already runs keeps the screen and openbox leaves.
if command -v openbox >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    # A window mapped while the manager is still taking over the screen may stay unmapped, so
    # the editor starts only once the manager has announced itself.
    if command -v xprop >/dev/null; then
        for _ in $(seq 1 50); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
    fi
fi

cp "$bindir/zelkin" "$bindir/base.bmp" "$work/"
mkdir "$work/out"
export TMPDIR=$work
# A private runtime folder keeps the single-instance lock apart from any editor already running.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
"$work/zelkin" >"$work/zelkin.log" 2>&1 &
pid=$!
main=$(wait_window 'FILE : base\.bmp$')
sleep 0.5

# New, answered with OK, starts again from the template.
menu() { xdotool mousemove --window "$main" $(($1 + 56)) $((8 + 12)) click 1; }
menu 8
question=$(wait_window '^新規作成$')
xdotool windowfocus --sync "$question"
xdotool key Return
wait_gone '^新規作成$'
wait_window 'FILE : base\.bmp$' >/dev/null
sleep 0.3
echo "new sheet"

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
select_cell 0 0
load_cell
# The first strokes wait until the canvas shows them, so that the right button never comes
# while the editor still handles the left one.
stroke 1 2 2      # pencil, left: ForeIndex
wait_pixel "$main" "$(px 2)" "$(py 2)" "$(entry 87)" >/dev/null || fail "the pencil left no dot"
stroke 3 3 2      # pencil, right: BackIndex
wait_pixel "$main" "$(px 3)" "$(py 2)" "$(entry 103)" >/dev/null || fail "the pencil right no dot"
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
shot "$main" "$work/shots/zelkin-session-drawn.png"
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
shot "$editor" "$work/shots/zelkin-session-clip-editor.png"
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
shot "$main" "$work/shots/zelkin-session-paste.png"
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

# Polls until the file equals the expected one; a busy machine may write it late.
wait_same() {
    for _ in $(seq 1 100); do
        cmp -s "$1" "$2" && return 0
        sleep 0.1
    done
    [[ -n $shotdir ]] && cp "$1" "$2" "$shotdir/" 2>/dev/null
    fail "$1 differs from the expected $2"
}

menu 404
answer_dialog "保存ファイルの指定" "$work/out/drawn.bmp"
wait_window 'FILE : drawn\.bmp$' >/dev/null
python3 "$here/drawing_expect.py" "$work/base.bmp" "$work/expected.bmp"
wait_same "$work/out/drawn.bmp" "$work/expected.bmp"
echo "saved sheet equals the expected one byte for byte"

# The animation preview: cells (2, 0), (4, 1) and (0, 0) of the strip as frames; each press of
# コマ送り shows the next one, after the third the first again.
click "$main" $((606 + 25)) $((453 + 12))
anime=$(wait_window '^アニメーション確認$')
sleep 0.5
frames=("2 0" "4 1" "0 0")
for f in "${frames[@]}"; do
    set -- $f
    click "$anime" $((10 + 48 * $1 + 20)) $((10 + 48 * $2 + 20))
done
for press in 0 1 2 3; do
    click "$anime" $((451 + 32)) $((120 + 26))
    set -- ${frames[press % 3]}
    shown=""
    for _ in $(seq 1 50); do
        shot "$anime" "$work/anime.png"
        convert "$work/anime.png" -format "%w %h" info: >"$work/anime.rgb.size"
        convert "$work/anime.png" -depth 8 rgb:"$work/anime.rgb"
        if python3 "$here/session_expect.py" frame "$work/expected.bmp" "$1" "$2" \
            "$work/anime.rgb" $((392 + 2)) $((120 + 2)); then
            shown=yes
            break
        fi
        sleep 0.1
    done
    [[ -n $shown ]] || fail "press $press of コマ送り does not show cell ($1, $2)"
    [[ $press == 1 ]] && cp "$work/anime.png" "$work/shots/zelkin-session-anime.png"
done
click "$anime" $((523 + 32)) $((120 + 26))
wait_gone '^アニメーション確認$'
echo "animation preview stepped through three cells"

# New, then Load of the saved file.
menu 8
question=$(wait_window '^新規作成$')
xdotool windowfocus --sync "$question"
xdotool key Return
wait_gone '^新規作成$'
wait_window 'FILE : base\.bmp$' >/dev/null
sleep 0.3
menu 144
answer_dialog "読込ファイルの指定" "$work/out/drawn.bmp"
wait_window 'FILE : drawn\.bmp$' >/dev/null
sleep 0.3
echo "loaded the saved sheet"

# One more change: cell (3, 1) onto picEdit, a pencil dot at (7, 7) in the drawing colour Load
# has set up again, the clip (0, 0)-(7, 7) around it pasted plain (the dialog still holds the
# mirrored see-through choice from before), dragged by (4, 4) so that its background covers the
# dot, committed, registered into cell (5, 0); then Overwrite-save, answered with OK.
canvas_x=10
select_cell 3 1
load_cell
tool 0
stroke 1 7 7
tool 5
stroke 1 0 0 7 7
click "$main" $((5 + 25)) $((453 + 12))
dialog=$(wait_window '^貼付モード$')
sleep 0.3
click "$dialog" $((8 + 16 + 20)) $((0 + 24 + 12))
click "$dialog" $((8 + 16 + 20)) $((104 + 16 + 16))
click "$dialog" $((8 + 56)) $((208 + 16))
wait_gone '^貼付モード$'
stroke 1 1 1 5 5
stroke 3 30 30
echo "pasted plain and committed"
select_cell 5 0
register
shot "$main" "$work/shots/zelkin-session-overwrite.png"
menu 272
question=$(wait_window '^上書保存$')
xdotool windowfocus --sync "$question"
xdotool key Return
wait_gone '^上書保存$'
python3 "$here/session_expect.py" change "$work/expected.bmp" "$work/expected2.bmp" 3 1 5 0 7 7 \
    0 0 7 7 4 4
wait_same "$work/out/drawn.bmp" "$work/expected2.bmp"
echo "overwritten sheet equals the expected one byte for byte"

# Exit, answered with OK, ends the program normally.
menu 536
question=$(wait_window '^終了$')
xdotool windowfocus --sync "$question"
xdotool key Return
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$pid" || status=$?
pid=""
[[ $status -eq 0 ]] || fail "the editor ended with status $status"
echo "e2e zelkin-session: passed"
