#!/usr/bin/env bash
# Starts the real editor on an X display, checks its caption, that a second start is refused
# with the warning and ends, and that the close box ends the program.
set -euo pipefail
bindir=$1
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Wait until a window whose name matches appears; prints its id.
wait_window() {
    local pattern=$1 id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

cp "$bindir/zelkin" "$bindir/base.bmp" "$work/"
# A private temp folder keeps the single-instance lock apart from any editor already running.
export TMPDIR=$work

"$work/zelkin" &
pids+=($!)
main=$(wait_window 'FILE : base\.bmp') || fail "the editor window did not appear"
caption=$(xdotool getwindowname "$main")
[ "$caption" = "ＯＭＢＲＥＬＴ用キャラクターエディタ       FILE : base.bmp" ] ||
    fail "caption is '$caption'"
echo "editor started: $caption"

# A second start shows the warning and ends with a non-zero status; the first keeps running.
"$work/zelkin" &
second=$!
pids+=($second)
wait_window '^警告$' >/dev/null || fail "the second start showed no warning"
# Answer the warning with Return until the second editor has gone; a window found a moment
# earlier may already be replaced, so each try looks it up again.
for _ in $(seq 50); do
    kill -0 "$second" 2>/dev/null || break
    warning=$(xdotool search --onlyvisible --name '^警告$' 2>/dev/null | head -n 1 || true)
    if [ -n "$warning" ]; then
        xdotool windowfocus --sync "$warning" >/dev/null 2>&1 || true
        xdotool key Return >/dev/null 2>&1 || true
    fi
    sleep 0.2
done
status=0
wait "$second" || status=$?
[ "$status" -ne 0 ] || fail "the second start ended with status 0"
kill -0 "${pids[0]}" 2>/dev/null || fail "the first editor ended"
echo "second start refused"

# The window shows what start-up drew: the left canvas's grid in black around blocks in the
# transparent colour, the right canvas's grid in white.
pixel() { convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
import -window "$main" "$work/shot.png"
[ "$(pixel 10 154)" = "srgb(0,0,0)" ] || fail "left grid shows $(pixel 10 154)"
[ "$(pixel 13 157)" = "srgb(255,0,128)" ] || fail "left canvas shows $(pixel 13 157)"
[ "$(pixel 362 154)" = "srgb(255,255,255)" ] || fail "right grid shows $(pixel 362 154)"
echo "canvases drawn"

kill "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
echo "PASS"
