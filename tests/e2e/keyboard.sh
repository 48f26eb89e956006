#!/usr/bin/env bash
# quistle and morvand used with the keyboard alone, under a window manager, as a person who does
# not reach for the mouse would: Tab and Shift+Tab to move, Return to press, the file names typed.
# Every button the run needs is reached, 選択終了 and 表示終了 included, and no picture box may
# hold the focus on the way.
#
# Usage: keyboard.sh BINDIR   (DISPLAY must name a running X server; BINDIR holds quistle,
# morvand and base.bmp). When SHOTS names a folder, pictures of the mode window, a file dialog
# and an error box are left there.
set -euo pipefail

bindir=$(cd "${1:?usage: keyboard.sh BINDIR}" && pwd)
: "${DISPLAY:?keyboard.sh needs an X display}"
command -v xdotool >/dev/null || { echo "keyboard.sh: xdotool is missing" >&2; exit 1; }
command -v openbox >/dev/null || { echo "keyboard.sh: openbox is missing" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        if kill -0 "$p" 2>/dev/null; then kill "$p" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e keyboard: $*" >&2
    for log in "$work"/*.log; do
        [[ -s $log ]] && { echo "--- $log:" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Polls for a visible window with exactly that caption and prints its id.
wait_window() {
    local caption=$1 id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | tail -n 1 || true)
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    fail "no window '$caption' appeared"
}

wait_gone() {
    local caption=$1
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "^${caption}\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "window '$caption' did not go away"
}

# Waits until the window with that caption has the keyboard, then presses the keys.
keys_in() {
    local caption=$1 id
    shift
    id=$(wait_window "$caption")
    for _ in $(seq 1 50); do
        [[ $(xdotool getactivewindow 2>/dev/null) == "$id" ]] && break
        sleep 0.1
    done
    [[ $(xdotool getactivewindow 2>/dev/null) == "$id" ]] || fail "'$caption' did not get the keyboard"
    sleep 0.3
    xdotool key --clearmodifiers "$@"
}

# Types a full path into the name box of a file dialog (it has the focus when the dialog opens)
# and accepts it with Return; Return may first only close the completion list.
answer_dialog() {
    local caption=$1 path=$2
    keys_in "$caption" ctrl+a
    xdotool type --delay 10 "$path"
    for _ in 1 2 3 4 5; do
        sleep 0.5
        xdotool search --onlyvisible --name "^${caption}\$" >/dev/null 2>&1 || return 0
        xdotool key Return
    done
    wait_gone "$caption"
}

shot() {
    [[ -n ${SHOTS:-} ]] || return 0
    sleep 0.5
    import -window "$(wait_window "$1")" -frame "$SHOTS/$2"
}

ended() {
    local pid=$1
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}

# The window manager: focus, activation and frames as on a desktop.
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/app" "$work/data" "$work/out" "$work/run"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
cp "$bindir/quistle" "$bindir/morvand" "$bindir/base.bmp" "$work/app/"

# ---- quistle ----------------------------------------------------------------------------------
# A DTX file: 64 header bytes, then an 8 x 6 24-bit bitmap.
{
    for _ in $(seq 16); do printf 'DTX\x01'; done
    printf 'BM\xc6\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
    printf '\x28\x00\x00\x00\x08\x00\x00\x00\x06\x00\x00\x00\x01\x00\x18\x00'
    printf '\x00\x00\x00\x00\x90\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
    printf '\x00\x00\x00\x00\x00\x00\x00\x00'
    for _ in $(seq 48); do printf '\xff\x00\x00'; done
} >"$work/data/I0000001.DTX"

quistle='ファイル抽出　ＤＴＸ→ＢＭＰ'
"$work/app/quistle" >"$work/quistle.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_window "$quistle" >/dev/null
# 選択 has the focus; Tab goes round 選択 and 終了 past the picture, and back to 選択.
keys_in "$quistle" Tab Tab shift+Tab shift+Tab Return
answer_dialog '変換元ファイルの指定' "$work/data/I0000001.DTX"
answer_dialog '変換先ファイルの指定' "$work/out/I0000001.bmp"
keys_in "$quistle" Return # 変換
for _ in $(seq 1 50); do [[ -f $work/out/I0000001.bmp ]] && break; sleep 0.1; done
cmp <(tail -c +65 "$work/data/I0000001.DTX") "$work/out/I0000001.bmp" ||
    fail "quistle did not copy the bitmap out"
keys_in "$quistle" Return # 表示
keys_in "$quistle" shift+Tab Return # from 選択 back to 終了
ended "$qpid" || fail "quistle did not end on 終了"
wait "$qpid" || fail "quistle ended with a failure"
echo "e2e keyboard: quistle passed"

# ---- morvand ----------------------------------------------------------------------------------
# A 128 x 128 24-bit picture, and a file that is not one.
convert -size 128x128 xc:'rgb(120,200,255)' -fill black -draw 'rectangle 70,20 90,60' \
    -type TrueColor "BMP3:$work/data/hero.bmp"
cp "$work/data/hero.bmp" "$work/hero.orig"
echo "not a picture" >"$work/data/notes.bmp"

"$work/app/morvand" >"$work/morvand.log" 2>&1 &
mpid=$!
pids+=($mpid)
main='ＲＰＧツクール→ＯＭＢＲＥＬＴ'
wait_window "モード選択" >/dev/null
shot "モード選択" morvand-mode.png
# The option has the focus: Tab to 戻る and back skips the explanation; Return takes the mode.
keys_in "モード選択" Tab shift+Tab Return
wait_gone "モード選択"

# 原画読込 has the focus. A file that is not a picture is refused with a reason.
keys_in "$main" Return
shot "読込ファイルの指定" file-dialog.png
answer_dialog "読込ファイルの指定" "$work/data/notes.bmp"
wait_window "エラー" >/dev/null
shot "エラー" error-box.png
keys_in "エラー" Return
wait_gone "エラー"

# Again with the picture: the selection window opens with 選択終了 focused; Tab stays there.
keys_in "$main" Return
answer_dialog "読込ファイルの指定" "$work/data/hero.bmp"
keys_in "選択画面" Tab Tab Return # 選　択　終　了
wait_gone "選択画面"

# 登録 has the focus; its dialog offers the source picture. Taking it (and confirming the
# overwrite) is refused with 警告, and the picture stays whole.
keys_in "$main" Return
keys_in "保存ファイルの指定" Return
keys_in "保存ファイルの指定" alt+y
wait_window "警告" >/dev/null
keys_in "警告" Return
wait_gone "警告"
cmp -s "$work/data/hero.bmp" "$work/hero.orig" || fail "morvand changed the source picture"

keys_in "$main" Return # 登録 again, to a new file
answer_dialog "保存ファイルの指定" "$work/out/sheet.bmp"
wait_window "表示画面" >/dev/null
[[ $(stat -c %s "$work/out/sheet.bmp") -eq 62518 ]] || fail "no sheet was written"
keys_in "表示画面" Tab Return # 表　示　終　了
wait_gone "表示画面"

# 原画選択 has the focus: the selection window again, left by keyboard.
keys_in "$main" Return
keys_in "選択画面" Return
wait_gone "選択画面"
# From 登録, Tab goes past the block view to 終了.
keys_in "$main" Tab Return
ended "$mpid" || fail "morvand did not end on 終了"
wait "$mpid" || fail "morvand ended with a failure"
echo "e2e keyboard: morvand passed"
