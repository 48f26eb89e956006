# Helpers shared by the end-to-end runs, sourced by each script after it has set `e2e_name`
# (the name its messages start with):
#
#   e2e_name=zelkin-cells
#   source "$(dirname "$0")/lib.sh"
#
# After sourcing, $work is a private folder that goes away when the script ends, and every
# program put into $pids (start_in_background does that) is ended first. Captions are regular
# expressions as xdotool takes them; windows are found only when they are visible.

: "${e2e_name:?set e2e_name before sourcing lib.sh}"
e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
pids=()
# Screenshots put into $work/shots are copied here at the end, also after a failure, where
# whatever was shot helps to see where the run stopped.
shotdir=${shotdir:-}

e2e_cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        if kill -0 "${pids[i]}" 2>/dev/null; then kill "${pids[i]}" 2>/dev/null || true; fi
    done
    if [[ -n $shotdir && -d $work/shots ]]; then
        cp "$work"/shots/*.png "$shotdir/" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap e2e_cleanup EXIT

# What the screen and the programs started here were doing, for a message on a failure.
describe_screen() {
    local id
    [[ -n ${DISPLAY:-} ]] || return 0
    echo "--- windows with a caption:"
    for id in $(xdotool search --name . 2>/dev/null); do
        echo "$id '$(xdotool getwindowname "$id" 2>/dev/null)'" \
            "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Map State: //p')"
    done
    echo "--- window manager: $(wm_window || echo none)"
    if ((${#pids[@]} > 0)); then
        echo "--- programs started:"
        ps -o pid,stat,etime,time,args -p "$(
            IFS=,
            echo "${pids[*]}"
        )" || true
    fi
}

# Ends the run with a message, what the screen showed and what the programs wrote to their logs.
fail() {
    local log
    echo "e2e $e2e_name: $*" >&2
    describe_screen >&2
    for log in "$work"/*.log; do
        if [[ -s $log ]]; then
            echo "--- $(basename "$log"):" >&2
            cat "$log" >&2
        fi
    done
    exit 1
}

# Fails unless each command is installed.
need() {
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null || fail "$command is missing"
    done
}

# The start each run shares: the programs' folder from the first argument (made absolute), an X
# display, and the tools the run needs.
#   e2e_begin "BINDIR [SHOTDIR]" "${1:-}" xdotool import
e2e_begin() {
    local usage=$1 folder=$2
    shift 2
    [ -n "$folder" ] || { echo "usage: $e2e_name.sh $usage" >&2; exit 1; }
    bindir=$(cd "$folder" && pwd)
    : "${DISPLAY:?$e2e_name.sh needs an X display (run it under xvfb-run)}"
    need "$@"
}

# Starts a program in the background with its output in $work/LOG.log; its process id is left
# in $started and ended with the run.
start_in_background() {
    local log=$1
    shift
    "$@" >"$work/$log.log" 2>&1 &
    started=$!
    pids+=("$started")
}

# Waits up to half a minute for a program started here to end and returns its exit status
# (124 when it is still running). An ended program leaves $pids, so that its id, which the
# system may give to another process, is never signalled.
wait_exit() {
    local pid=$1 status=0 i kept=()
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && return 124
    wait "$pid" || status=$?
    for i in "${pids[@]}"; do [[ $i == "$pid" ]] || kept+=("$i"); done
    pids=("${kept[@]}")
    return "$status"
}

# A temporary folder and a runtime folder of the run's own, so that the programs' single-instance
# locks never meet a copy the user or another run has open.
private_runtime() {
    mkdir -p "$work/tmp"
    mkdir -p -m 700 "$work/runtime"
    export TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/runtime
}

# Waits for a program started here to end by itself, and fails unless it ends with status 0.
expect_clean_exit() {
    local pid=$1 what=$2 status=0
    wait_exit "$pid" || status=$?
    [[ $status -ne 124 ]] || fail "$what did not end"
    [[ $status -eq 0 ]] || fail "$what ended with status $status"
}

# Ends a program started here and waits for it.
stop_program() {
    kill "$1" 2>/dev/null || true
    wait_exit "$1" || true
}

# A virtual X server on display number N for a script that is not run under xvfb-run; returns
# once the server answers.
start_xvfb() {
    local number=$1 size=${2:-1280x1024x24}
    need Xvfb xdpyinfo
    start_in_background xvfb Xvfb ":$number" -screen 0 "$size" -noreset
    export DISPLAY=":$number"
    for _ in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$started" 2>/dev/null || fail "Xvfb did not start on $DISPLAY"
        sleep 0.1
    done
    fail "Xvfb on $DISPLAY does not answer"
}

# The window manager's own window named on the root window, once one has taken the screen.
wm_window() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    # The name stays on the root window after a manager has left; its window does not.
    [[ -n $id ]] && xprop -id "$id" _NET_WM_NAME >/dev/null 2>&1 && echo "$id"
}

# openbox as on a desktop, for focus, activation and frames; one that already runs keeps the
# screen, and openbox leaves. Returns once a manager has taken over: a window mapped while the
# manager is still taking the screen may stay unmapped or be framed while it is being clicked.
start_wm() {
    need openbox xprop
    start_in_background openbox openbox --sm-disable
    for _ in $(seq 1 200); do
        [[ -n $(wm_window) ]] && return 0
        sleep 0.1
    done
    fail "no window manager took over the screen"
}

# Polls for a visible window whose caption matches and prints the id of the topmost one.
wait_window() {
    local pattern=$1 id
    # A program may take long to show its first window on a loaded machine.
    for _ in $(seq 1 300); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1 || true)
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    fail "no window '$pattern' appeared"
}

# Fails unless the window's frame (the drawing area with what the window manager adds round it)
# stands in the middle of the screen, to the pixel. A program centres a window again once the
# manager has framed it, so the check waits a little for that.
expect_frame_centred() {
    local pattern=$1 id info x y w h l r t b screen_w screen_h dx=? dy=?
    need xwininfo xdpyinfo xprop
    id=$(wait_window "$pattern")
    read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, a, "x"); print a[1], a[2] }')
    for _ in $(seq 1 50); do
        info=$(xwininfo -id "$id")
        x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
        y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
        w=$(sed -n 's/.*Width: *//p' <<<"$info")
        h=$(sed -n 's/.*Height: *//p' <<<"$info")
        read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d , || true)
        if [[ -n ${b:-} ]]; then
            dx=$((x - l - (screen_w - w - l - r) / 2))
            dy=$((y - t - (screen_h - h - t - b) / 2))
            ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) && return 0
        fi
        sleep 0.1
    done
    fail "the frame of '$pattern' is off the middle of the screen by ($dx, $dy)"
}

wait_gone() {
    local pattern=$1
    for _ in $(seq 1 300); do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "window '$pattern' did not go away"
}

# Waits until the window has the keyboard. Under a window manager the active window counts,
# without one the X input focus.
wait_focus() {
    local id=$1 focused=""
    for _ in $(seq 1 200); do
        if [[ -n $(wm_window) ]]; then
            focused=$(xdotool getactivewindow 2>/dev/null || true)
        else
            focused=$(xdotool getwindowfocus 2>/dev/null || true)
        fi
        [[ $focused == "$id" ]] && return 0
        sleep 0.1
    done
    fail "window $(xdotool getwindowname "$id" 2>/dev/null || echo "$id") did not get the keyboard"
}

# Presses the keys in the window with that caption. Under a window manager the window must get
# the keyboard as it would on a desktop; without one nothing else would give it, so the run does.
keys_in() {
    local pattern=$1 id
    shift
    id=$(wait_window "$pattern")
    [[ -n $(wm_window) ]] || xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
    wait_focus "$id"
    # A window that has just taken the keyboard may still be setting its own focus widget.
    sleep 0.3
    xdotool key --clearmodifiers "$@"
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
# The same in the window with exactly that caption.
click_in() {
    click "$(wait_window "^$1\$")" "$2" "$3"
}

# Types a full path into the name box of the file dialog with exactly that caption (the box has
# the focus when the dialog opens) and accepts it. Return may first only close the completion
# list, so it is pressed again while the dialog stays open.
answer_dialog() {
    local caption="^$1\$" path=$2
    keys_in "$caption" ctrl+a
    xdotool type --delay 10 "$path"
    for _ in 1 2 3 4 5; do
        xdotool key Return
        for _ in $(seq 1 15); do
            xdotool search --onlyvisible --name "$caption" >/dev/null 2>&1 || return 0
            sleep 0.2
        done
    done
    wait_gone "$caption"
}

# Answers the question box with that caption with its default button.
confirm() {
    keys_in "^$1\$" Return
    wait_gone "^$1\$"
}

# A DTX file: 64 header bytes that are not a bitmap, then an 8 x 6 24-bit BMP whose top-left
# pixel is red, everything else blue.
write_dtx() {
    {
        for _ in $(seq 16); do printf 'DTX\x01'; done
        printf 'BM\xc6\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
        printf '\x28\x00\x00\x00\x08\x00\x00\x00\x06\x00\x00\x00\x01\x00\x18\x00'
        printf '\x00\x00\x00\x00\x90\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
        printf '\x00\x00\x00\x00\x00\x00\x00\x00'
        # Rows bottom-up, pixels as blue, green, red.
        for row in 5 4 3 2 1 0; do
            for column in 0 1 2 3 4 5 6 7; do
                if ((row == 0 && column == 0)); then printf '\x00\x00\xff'; else printf '\xff\x00\x00'; fi
            done
        done
    } >"$1"
    [[ $(stat -c %s "$1") == 262 ]] || fail "the DTX file $1 is malformed"
}

# The colour of pixel (x, y) of a sheet file as the screen shows it.
sheet_pixel() {
    python3 -B -c 'import sys; sys.path.insert(0, sys.argv[1]); from sheetfiles import read_sheet
palette, rows = read_sheet(sys.argv[2])
print("srgb(%d,%d,%d)" % palette[rows[int(sys.argv[4])][int(sys.argv[3])]])' "$e2e_lib" "$@"
}

shot() {
    import -window "$1" "$2"
}
pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]" info:
}
# Polls until pixel (x, y) of the window shows the colour; a busy machine may paint late. On a
# timeout it prints the colour last seen.
wait_pixel() {
    local id=$1 x=$2 y=$3 want=$4 got=""
    for _ in $(seq 1 100); do
        shot "$id" "$work/poll.png"
        got=$(pixel "$work/poll.png" "$x" "$y")
        [[ $got == "$want" ]] && return 0
        sleep 0.1
    done
    echo "$got"
    return 1
}

# Polls until the file equals the expected one; a busy machine may write it late.
wait_same() {
    for _ in $(seq 1 300); do
        cmp -s "$1" "$2" && return 0
        sleep 0.1
    done
    [[ -n $shotdir ]] && cp "$1" "$2" "$shotdir/" 2>/dev/null
    fail "$1 differs from the expected $2"
}

# ---- The editor ------------------------------------------------------------------------------
# Positions in zelkin's main window, whose id the script keeps in $main.

# Starts the editor copied into $work with its template, with folders of its own for the lock,
# and leaves its process id in $pid and the main window's id in $main.
start_editor() {
    cp "$1/zelkin" "$1/base.bmp" "$work/"
    mkdir -p "$work/out"
    private_runtime
    start_in_background zelkin "$work/zelkin"
    pid=$started
    main=$(wait_window 'FILE : base\.bmp$')
    # Clicks count only once the window has been drawn: the left canvas shows the
    # transparent colour inside its black grid.
    wait_pixel "$main" 13 157 "srgb(255,0,128)" >/dev/null || fail "the editor window stays blank"
}

# The menu buttons across the top, by their left edge: 8 New, 144 Load, 272 Overwrite-save,
# 404 Save-as, 536 Exit.
menu() { click "$main" $(($1 + 56)) $((8 + 12)); }
select_cell() { click "$main" $((10 + 48 * $1 + 20)) $((42 + 48 * $2 + 20)); }
load_cell() { click "$main" $((329 + 20)) $((154 + 16)); }
register() { click "$main" $((300 + 10)) $((154 + 16)); }
switch_canvas() { click "$main" $((306 + 26)) $((392 + 26)); }
tool() { click "$main" $(($1 % 2 == 0 ? 305 + 12 : 330 + 12)) $((255 + 25 * ($1 / 2) + 12)); }
# A palette bar slot, with an optional modifier key.
slot() { click "$main" $((119 + 31 * $1 + 8)) $((456 + 8)) "${2:-}"; }
key() {
    xdotool windowfocus --sync "$main" >/dev/null 2>&1 || true
    xdotool key "$@"
    sleep 0.2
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

# The colour of a palette entry of the template as the screen shows it.
entry() {
    python3 -B -c 'import sys; sys.path.insert(0, sys.argv[1]); from sheetfiles import read_sheet
print("srgb(%d,%d,%d)" % read_sheet(sys.argv[2])[0][int(sys.argv[3])])' "$e2e_lib" "$work/base.bmp" "$1"
}

# Opens the paste-mode dialog, takes the options at those two positions of it and OK.
paste_mode() {
    local dialog
    click "$main" $((5 + 25)) $((453 + 12))
    dialog=$(wait_window '^貼付モード$')
    sleep 0.3
    click "$dialog" $((8 + 16 + 20)) "$1"
    click "$dialog" $((8 + 16 + 20)) "$2"
    click "$dialog" $((8 + 56)) $((208 + 16))
    wait_gone '^貼付モード$'
}

# Saves what drawing_steps drew as $work/out/drawn.bmp (Save-as) and checks it byte for byte
# against the sheet drawing_expect.py makes from the template.
save_drawing_and_check() {
    menu 404 # Save-as
    answer_dialog "保存ファイルの指定" "$work/out/drawn.bmp"
    wait_window 'FILE : drawn\.bmp$' >/dev/null
    python3 -B "$e2e_lib/drawing_expect.py" "$work/base.bmp" "$work/expected.bmp"
    wait_same "$work/out/drawn.bmp" "$work/expected.bmp"
    echo "saved sheet equals the expected one byte for byte"
}

# The strokes drawing_expect.py replays: colours from the picker, every tool on both canvases,
# a clip recoloured in the clip editor and pasted mirrored and see-through, a stroke taken back
# with Undo, and both canvases registered into cells (4, 1) and (2, 0). Screenshots of a drawn
# cell, the clip editor and the placed paste go to $work/shots with the names starting with $1.
drawing_steps() {
    local prefix=$1 picker editor
    mkdir -p "$work/shots"
    # Colours from the picker: entries 87 (blue), 69 (red) and 103 (green) into slots 4, 5 and
    # 6, then slot 4 as the drawing colour and slot 6 as the background colour.
    for pick in "4 87" "5 69" "6 103"; do
        set -- $pick
        slot "$1" shift
        picker=$(wait_window '^色選択$')
        sleep 0.3
        click "$picker" $((10 + 16 * ($2 % 16) + 8)) $((10 + 16 * ($2 / 16) + 8))
        wait_gone '^色選択$'
    done
    slot 4
    xdotool mousemove --window "$main" $((119 + 31 * 6 + 8)) $((456 + 8)) click 3
    wait_pixel "$main" $((469 + 6)) $((458 + 6)) "$(entry 87)" >/dev/null ||
        fail "slot 4 did not become the drawing colour"
    wait_pixel "$main" $((534 + 6)) $((458 + 6)) "$(entry 103)" >/dev/null ||
        fail "slot 6 did not become the background colour"

    # picEdit: cell (0, 0).
    canvas_x=10
    select_cell 0 0
    load_cell
    stroke 1 2 2 # pencil, left: ForeIndex
    wait_pixel "$main" "$(px 2)" "$(py 2)" "$(entry 87)" >/dev/null || fail "the left pencil left no dot"
    stroke 3 3 2 # pencil, right: BackIndex
    wait_pixel "$main" "$(px 3)" "$(py 2)" "$(entry 103)" >/dev/null ||
        fail "the right pencil left no dot"
    tool 1
    stroke 1 10 10 # fill, left
    tool 2
    stroke 1 5 30 20 40
    tool 3
    stroke 3 30 5 35 9
    tool 0
    key shift+p # the cursor marker on: a pencil press now moves the cursor
    stroke 1 40 40
    key shift+Right
    key Right
    key 5
    key shift+p
    sleep 0.5
    shot "$main" "$work/shots/${prefix}drawn-cell.png"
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
    stroke 3 4 4 # dropper, right: BackIndex
    tool 1
    stroke 3 20 5 # fill, right
    tool 5
    stroke 1 0 0 7 5 # clip 8 x 6
    echo "drawn on picSubs and cut a clip"

    # The clip editor: the pen of slot 3 paints clip pixel (1, 1).
    click "$main" $((56 + 24)) $((453 + 12))
    editor=$(wait_window '^切抜圖編集$')
    sleep 0.5
    click "$editor" $((7 + 31 * 3 + 8)) $((320 + 8))
    click "$editor" $((10 + 6 * 1 + 3)) $((10 + 6 * 1 + 3))
    sleep 0.3
    shot "$editor" "$work/shots/${prefix}clip-editor.png"
    click "$editor" $((8 + 148)) $((344 + 16))
    wait_gone '^切抜圖編集$'

    # Paste see-through and mirrored, drag it by (20, 30), commit it with the right button.
    paste_mode $((56 + 12)) $((104 + 48 + 20))
    stroke 1 2 2 22 32
    sleep 0.5
    shot "$main" "$work/shots/${prefix}placed-paste.png"
    stroke 3 10 10
    # A pencil press after the commit, taken back by Undo.
    stroke 1 45 45
    click "$main" $((557 + 24)) $((453 + 12))
    echo "pasted, committed and undone"

    # Register picSubs into cell (4, 1) and picEdit into cell (2, 0).
    select_cell 4 1
    register
    switch_canvas
    canvas_x=10
    select_cell 2 0
    register
}
