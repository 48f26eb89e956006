#!/usr/bin/env bash
# The editor's secondary windows under a window manager never strand the main window: each of
# the four stands over it (WM_TRANSIENT_FOR); the animation and the clip editor, minimised
# through the window manager all the same, come back active at a click on the main window; the
# picker, minimised, comes back at a Shift-click on a palette slot; the animation closed through
# the window manager (_NET_CLOSE_WINDOW, as wmctrl -c sends it) is closed for the editor too,
# and the next Space paints on the canvas.
#
# Usage: zelkin-windows.sh BINDIR
set -euo pipefail

e2e_name=zelkin-windows
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR" "${1:-}" xdotool xprop xwininfo wmctrl import convert

start_wm
start_editor "$bindir"

# Fails unless the window stands over the main window for the window manager.
expect_transient() {
    local id=$1 what=$2 owner
    owner=$(xprop -id "$id" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [[ -n $owner ]] || fail "$what has no WM_TRANSIENT_FOR"
    ((owner == main)) || fail "$what is transient for $owner, not for the main window $main"
}

mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Minimises the window through the window manager and waits until it is off the screen.
minimise() {
    local id=$1 what=$2
    xdotool windowminimize "$id"
    for _ in $(seq 1 100); do
        mapped "$id" || return 0
        sleep 0.1
    done
    fail "$what was not minimised"
}

# Waits until the window is on the screen again and active.
expect_back() {
    local id=$1 what=$2
    for _ in $(seq 1 100); do
        mapped "$id" && break
        sleep 0.1
    done
    mapped "$id" || fail "$what did not come back"
    wait_focus "$id"
}

# openbox minimises a transient window together with the window it stands over; the main
# window is then shown again first, as a task bar would.
show_main() {
    mapped "$main" && return 0
    echo "the window manager minimised the main window along; showing it again"
    xdotool windowactivate "$main" 2>/dev/null || true
    for _ in $(seq 1 100); do
        mapped "$main" && break
        sleep 0.1
    done
    mapped "$main" || fail "the main window did not come back"
    # The manager passes the keyboard on once it has shown the windows again.
    sleep 1
}

# A click on the main window's canvas.
click_main() {
    show_main
    click "$main" $((canvas_x + 100)) $((154 + 100))
}

# The canvas as the screen shows it, as a checksum.
canvas_sum() {
    shot "$main" "$work/canvas.png"
    convert "$work/canvas.png" -crop 289x289+10+154 +repage rgb:- | md5sum
}

# ---- The animation ------------------------------------------------------------------------------
click "$main" $((606 + 25)) $((453 + 12))
anime=$(wait_window '^アニメーション確認$')
expect_transient "$anime" アニメーション確認
minimise "$anime" アニメーション確認
click_main
expect_back "$anime" アニメーション確認
echo "animation: transient, back and active after a click on the main window"

# Closed through the window manager: the editor knows, and Space paints instead of bringing the
# window back.
slot 5
wmctrl -i -c "$anime"
wait_gone '^アニメーション確認$'
before=$(canvas_sum)
key space
sleep 1
xdotool search --onlyvisible --name '^アニメーション確認$' >/dev/null 2>&1 &&
    fail "Space after closing the animation brought it back"
[[ $(canvas_sum) != "$before" ]] || fail "Space after closing the animation did not paint"
echo "animation: closed through the window manager, Space paints"

# ---- A clip, the paste mode and the clip editor -------------------------------------------------
select_cell 0 0
load_cell
tool 5
stroke 1 0 0 7 5
click "$main" $((5 + 25)) $((453 + 12))
dialog=$(wait_window '^貼付モード$')
expect_transient "$dialog" 貼付モード
keys_in '^貼付モード$' Escape
wait_gone '^貼付モード$'
echo "paste mode: transient, cancelled with Escape"

click "$main" $((56 + 24)) $((453 + 12))
editor=$(wait_window '^切抜圖編集$')
expect_transient "$editor" 切抜圖編集
minimise "$editor" 切抜圖編集
click_main
expect_back "$editor" 切抜圖編集
keys_in '^切抜圖編集$' Escape
wait_gone '^切抜圖編集$'
echo "clip editor: transient, back and active after a click on the main window, left with Escape"

# ---- The picker ---------------------------------------------------------------------------------
slot 3 shift
picker=$(wait_window '^色選択$')
expect_transient "$picker" 色選択
minimise "$picker" 色選択
show_main
# The picker does not hold the main window: the click goes to an active main window.
wait_focus "$main"
slot 3 shift
expect_back "$picker" 色選択
keys_in '^色選択$' Escape
wait_gone '^色選択$'
echo "picker: transient, back after Shift-click, left with Escape"

menu 536
confirm 終了
expect_clean_exit "$pid" "the editor after 終了"
echo "e2e zelkin-windows passed"
