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

e2e_name=keyboard
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR" "${1:-}" xdotool

# The window manager: focus, activation and frames as on a desktop.
start_wm

mkdir -p "$work/app" "$work/data" "$work/out"
private_runtime
cp "$bindir/quistle" "$bindir/morvand" "$bindir/base.bmp" "$work/app/"

# Keys go to the window with exactly that caption once it has the keyboard.
keys() {
    local caption=$1
    shift
    keys_in "^$caption\$" "$@"
}
# Pictures for the documentation when SHOTS names a folder.
doc_shot() {
    [[ -n ${SHOTS:-} ]] || return 0
    sleep 0.5
    import -window "$(wait_window "^$1\$")" -frame "$SHOTS/$2"
}

# ---- quistle ----------------------------------------------------------------------------------
# A DTX file to extract from.
write_dtx "$work/data/I0000001.DTX"

quistle='ファイル抽出　ＤＴＸ→ＢＭＰ'
start_in_background quistle "$work/app/quistle"
qpid=$started
wait_window "^$quistle\$" >/dev/null
# 選択 has the focus; Tab goes round 選択 and 終了 past the picture, and back to 選択.
keys "$quistle" Tab Tab shift+Tab shift+Tab Return
answer_dialog '変換元ファイルの指定' "$work/data/I0000001.DTX"
answer_dialog '変換先ファイルの指定' "$work/out/I0000001.bmp"
keys "$quistle" Return # 変換
for _ in $(seq 1 50); do [[ -f $work/out/I0000001.bmp ]] && break; sleep 0.1; done
cmp <(tail -c +65 "$work/data/I0000001.DTX") "$work/out/I0000001.bmp" ||
    fail "quistle did not copy the bitmap out"
keys "$quistle" Return # 表示
keys "$quistle" shift+Tab Return # from 選択 back to 終了
expect_clean_exit "$qpid" "quistle after 終了"
echo "e2e keyboard: quistle passed"

# ---- morvand ----------------------------------------------------------------------------------
# A 128 x 128 24-bit picture, and a file that is not one.
convert -size 128x128 xc:'rgb(120,200,255)' -fill black -draw 'rectangle 70,20 90,60' \
    -type TrueColor "BMP3:$work/data/hero.bmp"
cp "$work/data/hero.bmp" "$work/hero.orig"
echo "not a picture" >"$work/data/notes.bmp"

start_in_background morvand "$work/app/morvand"
mpid=$started
main='ＲＰＧツクール→ＯＭＢＲＥＬＴ'
wait_window "^モード選択\$" >/dev/null
# Its frame, not its drawing area, stands in the middle of the screen; the main window's too.
expect_frame_centred "^モード選択\$"
doc_shot "モード選択" morvand-mode.png
# The option has the focus: Tab to 戻る and back skips the explanation; Return takes the mode.
keys "モード選択" Tab shift+Tab Return
wait_gone "^モード選択\$"
expect_frame_centred "^$main\$"

# 原画読込 has the focus. A file that is not a picture is refused with a reason.
keys "$main" Return
doc_shot "読込ファイルの指定" file-dialog.png
answer_dialog "読込ファイルの指定" "$work/data/notes.bmp"
wait_window "^エラー\$" >/dev/null
doc_shot "エラー" error-box.png
keys "エラー" Return
wait_gone "^エラー\$"

# Again with the picture: the selection window opens with 選択終了 focused; Tab stays there.
keys "$main" Return
answer_dialog "読込ファイルの指定" "$work/data/hero.bmp"
keys "選択画面" Tab Tab Return # 選　択　終　了
wait_gone "^選択画面\$"

# 登録 has the focus; its dialog offers the source picture. Taking it (and confirming the
# overwrite) is refused with 警告, and the picture stays whole.
keys "$main" Return
keys "保存ファイルの指定" Return
keys "保存ファイルの指定" alt+y
wait_window "^警告\$" >/dev/null
keys "警告" Return
wait_gone "^警告\$"
cmp -s "$work/data/hero.bmp" "$work/hero.orig" || fail "morvand changed the source picture"

keys "$main" Return # 登録 again, to a new file
answer_dialog "保存ファイルの指定" "$work/out/sheet.bmp"
wait_window "^表示画面\$" >/dev/null
[[ $(stat -c %s "$work/out/sheet.bmp") -eq 62518 ]] || fail "no sheet was written"
keys "表示画面" Tab Return # 表　示　終　了
wait_gone "^表示画面\$"

# 原画選択 has the focus: the selection window again, left by keyboard.
keys "$main" Return
keys "選択画面" Return
wait_gone "^選択画面\$"
# From 登録, Tab goes past the block view to 終了.
keys "$main" Tab Return
expect_clean_exit "$mpid" "morvand after 終了"
echo "e2e keyboard: morvand passed"
