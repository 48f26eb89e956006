#!/usr/bin/env bash
# Files dropped on the programs under a window manager, sent over the X drag-and-drop protocol
# as a file manager sends them: a good file opens as the program's open command would open it,
# a bad one brings that command's message, and two files or a folder are refused with a message.
#
# Usage: drop.sh BINDIR XDND_DROP   (BINDIR holds zelkin, morvand, quistle and base.bmp; XDND_DROP is the
# test helper that sends a drop; DISPLAY must name a running X server)
set -euo pipefail

xdnd_drop=${2:?usage: drop.sh BINDIR XDND_DROP}
e2e_name=drop
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR XDND_DROP" "${1:-}" xdotool import convert

start_wm
private_runtime
mkdir -p "$work/app" "$work/data" "$work/out" "$work/data/folder"
cp "$bindir/zelkin" "$bindir/quistle" "$bindir/morvand" "$bindir/base.bmp" "$work/app/"

# Drops the files at (x, y) of the window; the program must take the drop.
drop_on() {
    local window=$1 x=$2 y=$3 path uris=()
    shift 3
    for path in "$@"; do uris+=("file://$path"); done
    "$xdnd_drop" "$window" "$x" "$y" "${uris[@]}" || fail "the drop of $* was not taken"
}
# A message box with that caption comes up; it is closed with Return.
expect_box() {
    local caption=$1 what=$2
    wait_window "^$caption\$" >/dev/null || fail "no $caption box after $what"
    confirm "$caption"
}

# ---- quistle ----------------------------------------------------------------------------------
caption='ファイル抽出　ＤＴＸ→ＢＭＰ'
write_dtx "$work/data/I0000001.DTX"
mkfifo "$work/data/I0000009.DTX" # no plain file: 変換 refuses it
start_in_background quistle "$work/app/quistle"
pid=$started
main=$(wait_window "^$caption\$")

# A good file: only the destination is asked for, and 変換 copies.
drop_on "$main" 250 300 "$work/data/I0000001.DTX"
answer_dialog '変換先ファイルの指定' "$work/out/I0000001.bmp"
click "$main" 184 36 # 変換
for _ in $(seq 1 100); do [[ -f $work/out/I0000001.bmp ]] && break; sleep 0.2; done
cmp <(tail -c +65 "$work/data/I0000001.DTX") "$work/out/I0000001.bmp" ||
    fail "the dropped DTX file was not copied"

# A bad file fails at 変換 as the same file chosen by 選択 does.
drop_on "$main" 250 300 "$work/data/I0000009.DTX"
answer_dialog '変換先ファイルの指定' "$work/out/I0000009.bmp"
click "$main" 184 36 # 変換
expect_box エラー "a DTX name that is no plain file"
[[ ! -e $work/out/I0000009.bmp ]] || fail "a failed 変換 left a BMP file"

drop_on "$main" 250 300 "$work/data/I0000001.DTX" "$work/data/I0000009.DTX"
expect_box 警告 "two files"
drop_on "$main" 250 300 "$work/data/folder"
expect_box 警告 "a folder"
xdotool search --onlyvisible --name '^変換先ファイルの指定$' >/dev/null 2>&1 &&
    fail "a refused drop asked for a destination"
click "$main" 444 36 # 終了
expect_clean_exit "$pid" "quistle after 終了"

# ---- morvand ----------------------------------------------------------------------------------
cp "$work/app/base.bmp" "$work/data/hero.bmp"
printf 'BMnot a picture' >"$work/data/bad.bmp"
start_in_background morvand "$work/app/morvand"
pid=$started
click_in "モード選択" 120 236 # 戻る
wait_gone "^モード選択\$"
main=$(wait_window "^ＲＰＧツクール→ＯＭＢＲＥＬＴ\$")

drop_on "$main" 60 60 "$work/data/bad.bmp"
expect_box エラー "a bad picture on the main window"
drop_on "$main" 60 60 "$work/data/hero.bmp" "$work/data/bad.bmp"
expect_box 警告 "two files on the main window"
drop_on "$main" 60 60 "$work/data/hero.bmp"
selection=$(wait_window "^選択画面\$")
wait_gone "^ＲＰＧツクール→ＯＭＢＲＥＬＴ\$"
drop_on "$selection" 300 200 "$work/data/bad.bmp"
expect_box エラー "a bad picture on the selection window"
drop_on "$selection" 300 200 "$work/data/folder"
expect_box 警告 "a folder on the selection window"
drop_on "$selection" 300 200 "$work/data/hero.bmp"
click_in "選択画面" 330 424 # 選　択　終　了
wait_gone "^選択画面\$"
click_in "ＲＰＧツクール→ＯＭＢＲＥＬＴ" 176 134 # 終了
expect_clean_exit "$pid" "morvand after 終了"

# ---- zelkin -----------------------------------------------------------------------------------
start_in_background zelkin "$work/app/zelkin"
pid=$started
main=$(wait_window 'FILE : base\.bmp$')
wait_pixel "$main" 13 157 "srgb(255,0,128)" >/dev/null || fail "the editor window stays blank"

# A bad sheet gets 読込編集's message and the caption stays; a good one opens and is named.
drop_on "$main" 110 72 "$work/data/bad.bmp"
expect_box エラー "a bad sheet on the editor"
xdotool search --onlyvisible --name 'FILE : base\.bmp$' >/dev/null ||
    fail "a bad sheet changed the editor's caption"
drop_on "$main" 110 72 "$work/data/hero.bmp" "$work/data/bad.bmp"
expect_box 警告 "two files on the editor"
drop_on "$main" 110 72 "$work/data/folder"
expect_box 警告 "a folder on the editor"
drop_on "$main" 110 72 "$work/data/hero.bmp"
wait_window 'FILE : hero\.bmp$' >/dev/null || fail "the dropped sheet did not open"
xdotool search --onlyvisible --name '^読込ファイルの指定$' >/dev/null 2>&1 &&
    fail "a drop on the editor showed the open dialog"
stop_program "$pid"
echo "e2e drop: passed"
