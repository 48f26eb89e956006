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

bindir=$(cd "${1:?usage: zelkin-cells.sh BINDIR [SHOTDIR]}" && pwd)
shotdir=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
: "${DISPLAY:?zelkin-cells.sh needs an X display (run it under xvfb-run)}"
command -v xdotool >/dev/null || { echo "zelkin-cells.sh: xdotool is missing" >&2; exit 1; }
command -v python3 >/dev/null || { echo "zelkin-cells.sh: python3 is missing" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e zelkin-cells: $*" >&2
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

cp "$bindir/zelkin" "$bindir/base.bmp" "$work/"
mkdir "$work/out"
# A private temp folder keeps the single-instance lock apart from any editor already running.
export TMPDIR=$work
"$work/zelkin" >"$work/zelkin.log" 2>&1 &
pid=$!
main=$(wait_window 'FILE : base\.bmp$')
sleep 0.5

# Cell (3, 1) of the sheet view (picMain at 8, 40 with a 2-pixel border), then load it.
click "$main" $((10 + 3 * 48 + 20)) $((42 + 48 + 20))
click "$main" $((329 + 16)) $((154 + 16))

# The canvas shows the cell: block (20, 20) of picEdit (8, 152 + border) has the view's colour.
shot "$main" "$work/loaded.png"
want=$(pixel "$work/loaded.png" $((10 + 3 * 48 + 20)) $((42 + 48 + 20)))
got=$(wait_pixel "$main" $((10 + 6 * 20 + 3)) $((154 + 6 * 20 + 3)) "$want") ||
    fail "canvas shows $got where the sheet view shows $want"
echo "cell loaded"

# Shift-click on slot 4 opens the picker; Shift with the left button on entry 200 (column 8,
# row 12) puts it into the slot and makes it the drawing colour.
click "$main" $((119 + 31 * 4 + 8)) $((456 + 8)) shift
picker=$(wait_window '^色選択$')
# The grid's background is black until the boxes are painted; entry 200 of base.bmp is not.
for _ in $(seq 1 50); do
    shot "$picker" "$work/picker.png"
    entry=$(pixel "$work/picker.png" $((10 + 16 * 8 + 7)) $((10 + 16 * 12 + 7)))
    [[ $entry != "srgb(0,0,0)" ]] && break
    sleep 0.1
done
[[ -n $shotdir ]] && cp "$work/picker.png" "$shotdir/zelkin-picker.png"
click "$picker" $((10 + 16 * 8 + 7)) $((10 + 16 * 12 + 7)) shift
wait_gone '^色選択$'
got=$(wait_pixel "$main" $((121 + 31 * 4 + 6)) $((458 + 6)) "$entry") ||
    fail "slot 4 shows $got, not the picked colour $entry"
got=$(wait_pixel "$main" $((469 + 6)) $((458 + 6)) "$entry") ||
    fail "the drawing colour shows $got, not the picked colour $entry"
echo "colour picked: $entry"

# Select cell (5, 0) and register the canvas into it.
click "$main" $((10 + 5 * 48 + 20)) $((42 + 20))
click "$main" $((300 + 16)) $((154 + 16))

# Save-as through the real dialog.
xdotool mousemove --window "$main" $((404 + 56)) $((8 + 12)) click 1
answer_dialog "保存ファイルの指定" "$work/out/hero.bmp"
wait_window 'FILE : hero\.bmp$' >/dev/null
for _ in $(seq 1 50); do [[ -s $work/out/hero.bmp ]] && break; sleep 0.1; done

python3 "$here/sheet_expect.py" "$work/base.bmp" "$work/expected.bmp" 3 1 5 0
cmp "$work/out/hero.bmp" "$work/expected.bmp" || fail "the saved sheet differs from the expected one"
echo "saved sheet equals the expected one byte for byte"

# New brings back the template; Load of the saved file shows the copied cell again.
xdotool mousemove --window "$main" $((8 + 56)) $((8 + 12)) click 1
question=$(wait_window '^新規作成$')
xdotool windowfocus --sync "$question"
xdotool key Return
wait_window 'FILE : base\.bmp$' >/dev/null
sleep 0.3
xdotool mousemove --window "$main" $((144 + 56)) $((8 + 12)) click 1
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
xdotool mousemove --window "$main" $((536 + 56)) $((8 + 12)) click 1
question=$(wait_window '^終了$')
xdotool windowfocus --sync "$question"
xdotool key Return
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$pid" || status=$?
pid=""
[[ $status -eq 0 ]] || fail "the editor ended with status $status"
echo "e2e zelkin-cells: passed"
