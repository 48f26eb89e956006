#!/usr/bin/env bash
# Runs quistle on a real (virtual) display: chooses a DTX file and a destination through the
# file dialogs, copies, shows the result and quits, all by mouse and keyboard with xdotool.
# Usage: quistle.sh BINDIR   (DISPLAY must name a running X server)
set -euo pipefail

bindir=${1:?usage: quistle.sh BINDIR}
caption='ファイル抽出　ＤＴＸ→ＢＭＰ'

work=$(mktemp -d)
pid=
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "quistle e2e: $*" >&2
    if [[ -s $work/quistle.log ]]; then
        echo "--- quistle's output:" >&2
        cat "$work/quistle.log" >&2
    fi
    exit 1
}

# Polls a command until it succeeds, for at most $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# The newest visible window whose title matches, printed.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1; }
has_window() { [[ -n $(find_window "$1") ]]; }
no_window() { [[ -z $(find_window "$1") ]]; }

# Clicks at (x, y) inside the client area of window $1.
click_at() {
    local window=$1 x=$2 y=$3 X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + x)) $((Y + y)) click 1
}

# Types a full path into the open file dialog titled $1 and accepts it. The name box has the
# focus when the dialog opens; Return may first only close the completion list, so it is
# pressed until the dialog is gone.
choose_in_dialog() {
    local title=$1 path=$2 dialog
    wait_for 20 has_window "$title" || fail "the dialog \"$title\" did not open"
    dialog=$(find_window "$title")
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$path"
    for _ in 1 2 3 4 5; do
        sleep 0.5
        no_window "$title" && return 0
        xdotool key Return
    done
    wait_for 5 no_window "$title" || fail "the dialog \"$title\" did not take \"$path\""
}

# A DTX file: 64 header bytes that are not a bitmap, then an 8 x 6 24-bit BMP whose top-left
# pixel is red, everything else blue.
mkdir -p "$work/app" "$work/data" "$work/out" "$work/run"
chmod 700 "$work/run"
cp "$bindir/quistle" "$work/app/"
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
} >"$work/data/I0000001.DTX"
[[ $(stat -c %s "$work/data/I0000001.DTX") == 262 ]] || fail "the test file is malformed"

# A lock folder of its own, so that a quistle the user happens to run does not count.
XDG_RUNTIME_DIR="$work/run" "$work/app/quistle" >"$work/quistle.log" 2>&1 &
pid=$!

wait_for 30 has_window "$caption" || fail "the main window did not appear"
main=$(find_window "$caption")
sleep 0.5

click_at "$main" 52 36 # 選択
choose_in_dialog '変換元ファイルの指定' "$work/data/I0000001.DTX"
choose_in_dialog '変換先ファイルの指定' "$work/out/I0000001.bmp"

click_at "$main" 184 36 # 変換
wait_for 20 test -f "$work/out/I0000001.bmp" || fail "変換 wrote no file"
cmp <(tail -c +65 "$work/data/I0000001.DTX") "$work/out/I0000001.bmp" ||
    fail "the BMP file is not the DTX file from its byte 64 on"

click_at "$main" 316 36 # 表示
if command -v import >/dev/null; then
    # The bitmap's top-left pixel, just inside picDisplay's border at (8, 136).
    shows_red() {
        [[ $(import -window "$main" -crop 1x1+10+138 -depth 8 txt:- 2>/dev/null) == *"(255,0,0)"* ]]
    }
    wait_for 10 shows_red || fail "表示 did not show the bitmap"
fi
# A picture of the window for the documentation, when asked for.
[[ -z ${QUISTLE_SHOT:-} ]] || import -window "$main" "$QUISTLE_SHOT"

click_at "$main" 444 36 # 終了
wait_for 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "終了 did not end the program"
wait "$pid" || fail "quistle ended with status $?"
pid=
echo "quistle e2e: passed"
