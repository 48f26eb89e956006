#!/usr/bin/env bash
# Starts the real editor on an X display, checks its caption, that a second start is refused
# with the warning and ends, and that the close box ends the program.
set -euo pipefail
bindir=$(cd "${1:?usage: zelkin.sh BINDIR}" && pwd)
e2e_name=zelkin
source "$(dirname "$0")/lib.sh"
need xdotool import convert

start_editor "$bindir"
first=$pid
caption=$(xdotool getwindowname "$main")
[ "$caption" = "ＯＭＢＲＥＬＴ用キャラクターエディタ       FILE : base.bmp" ] ||
    fail "caption is '$caption'"
echo "editor started: $caption"

# A second start shows the warning and ends with a non-zero status; the first keeps running.
start_in_background second "$work/zelkin"
second=$started
wait_window '^警告$' >/dev/null
# Answer the warning with Return until the second editor has gone; a window found a moment
# earlier may already be replaced, so each try looks it up again.
for _ in $(seq 50); do
    kill -0 "$second" 2>/dev/null || break
    warning=$(xdotool search --onlyvisible --name '^警告$' 2>/dev/null | tail -n 1 || true)
    if [ -n "$warning" ]; then
        xdotool windowfocus --sync "$warning" >/dev/null 2>&1 || true
        xdotool key Return >/dev/null 2>&1 || true
    fi
    sleep 0.2
done
status=0
wait_exit "$second" || status=$?
[ "$status" -ne 0 ] || fail "the second start ended with status 0"
[ "$status" -ne 124 ] || fail "the second start did not end"
kill -0 "$first" 2>/dev/null || fail "the first editor ended"
echo "second start refused"

# The window shows what start-up drew: the left canvas's grid in black around blocks in the
# transparent colour, the right canvas's grid in white.
shot "$main" "$work/shot.png"
for check in "10 154 srgb(0,0,0)" "13 157 srgb(255,0,128)" "362 154 srgb(255,255,255)"; do
    set -- $check
    got=$(pixel "$work/shot.png" "$1" "$2")
    [ "$got" = "$3" ] || fail "pixel ($1, $2) shows $got, not $3"
done
echo "canvases drawn"

stop_program "$first"
echo "e2e zelkin: passed"
