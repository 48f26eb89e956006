#!/usr/bin/env bash
# Unsaved work under a window manager, with real clicks and keys: with nothing registered,
# 読込編集, 新規作成 and the close box ask nothing more than before; with a cell registered, they
# first ask whether to save the sheet. キャンセル (Escape) keeps the sheet and the caption, いいえ (N)
# goes on without saving, はい (Return) saves first, onto the sheet's own file or through Save-as
# while it is still named base.bmp. Each saved file must equal, byte for byte, the sheet a script
# makes from base.bmp on its own.
#
# Usage: zelkin-unsaved.sh BINDIR
set -euo pipefail

e2e_name=zelkin-unsaved
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR" "${1:-}" xdotool wmctrl python3 import convert

question='^ＯＭＢＲＥＬＴ用キャラクターエディタ$'

# Fails if a window with that caption shows now.
expect_none() {
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || fail "$2"
}
# The unsaved-work question comes; it is answered with the key.
answer_question() {
    keys_in "$question" "$1"
    wait_gone "$question"
}
# The main window's caption names the file.
expect_caption() {
    wait_window "FILE : ${1//./\\.}\$" >/dev/null
    sleep 0.5
    [[ $(xdotool getwindowname "$main") == *"FILE : $1" ]] ||
        fail "the caption is '$(xdotool getwindowname "$main")', not the one of $1"
}
# The sheet the editor holds after cell (1, 0) of the template was registered into cell (0, 0).
python3 -B -c 'import sys; sys.path.insert(0, sys.argv[1])
from sheetfiles import read_sheet, write_sheet, get_cell, put_cell
palette, rows = read_sheet(sys.argv[2])
put_cell(rows, 0, 0, get_cell(rows, 1, 0))
write_sheet(sys.argv[3], palette, rows)' "$e2e_lib" "$bindir/base.bmp" "$work/expected.bmp"
# Cell (1, 0) onto the canvas, registered into cell (0, 0).
register_a_cell() {
    select_cell 1 0
    load_cell
    select_cell 0 0
    register
}
close_box() {
    wmctrl -i -c "$main"
    sleep 0.5
}

start_wm
start_editor "$bindir"
cp "$work/base.bmp" "$work/out/other.bmp"

# ---- Nothing registered: no extra question ----------------------------------------------------
menu 144 # 読込編集
wait_window '^読込ファイルの指定$' >/dev/null
expect_none "$question" "読込編集 asked about unsaved work with nothing registered"
keys_in '^読込ファイルの指定$' Escape
wait_gone '^読込ファイルの指定$'
menu 8 # 新規作成
wait_window '^新規作成$' >/dev/null
expect_none "$question" "新規作成 asked about unsaved work with nothing registered"
confirm 新規作成
echo "nothing registered: no extra question"

# ---- 読込編集 -------------------------------------------------------------------------------
register_a_cell
menu 144
answer_question Escape
sleep 0.5
expect_none '^読込ファイルの指定$' "キャンセル went on to the dialog"
expect_caption base.bmp
echo "読込編集, キャンセル: nothing happened"

menu 144
answer_question n
answer_dialog "読込ファイルの指定" "$work/out/other.bmp"
expect_caption other.bmp
cmp -s "$work/out/other.bmp" "$work/base.bmp" || fail "いいえ wrote the sheet"
echo "読込編集, いいえ: loaded without saving"

register_a_cell
menu 144
answer_question Return
wait_window '^読込ファイルの指定$' >/dev/null
wait_same "$work/out/other.bmp" "$work/expected.bmp"
keys_in '^読込ファイルの指定$' Escape
wait_gone '^読込ファイルの指定$'
echo "読込編集, はい: saved onto other.bmp first"

# ---- 新規作成 -------------------------------------------------------------------------------
# Saved just now: nothing to ask.
menu 8
wait_window '^新規作成$' >/dev/null
expect_none "$question" "新規作成 asked right after a save"
confirm 新規作成
expect_caption base.bmp

register_a_cell
menu 8
answer_question Escape
sleep 0.5
expect_none '^新規作成$' "キャンセル went on to 新規作成's own question"
expect_caption base.bmp
echo "新規作成, キャンセル: nothing happened"

menu 8
answer_question n
confirm 新規作成
expect_caption base.bmp
echo "新規作成, いいえ: started again without saving"

# Still named base.bmp: はい saves through Save-as.
register_a_cell
menu 8
answer_question Return
answer_dialog "保存ファイルの指定" "$work/out/new.bmp"
wait_same "$work/out/new.bmp" "$work/expected.bmp"
confirm 新規作成
expect_caption base.bmp
cmp -s "$work/base.bmp" "$bindir/base.bmp" || fail "the template was written"
echo "新規作成, はい: saved as new.bmp first"

# ---- The close box ----------------------------------------------------------------------------
register_a_cell
close_box
answer_question Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "キャンセル in the close box's question ended the editor"
xdotool search --onlyvisible --name 'FILE : base\.bmp$' >/dev/null || fail "the main window went"
expect_caption base.bmp
echo "close box, キャンセル: nothing happened"

close_box
answer_question n
expect_clean_exit "$pid" "the editor closed after いいえ"
[[ ! -e $work/out/closed.bmp ]] || fail "いいえ wrote a file"
echo "close box, いいえ: ended without saving"

start_editor "$bindir"
register_a_cell
close_box
answer_question Return
answer_dialog "保存ファイルの指定" "$work/out/closed.bmp"
expect_clean_exit "$pid" "the editor closed after はい"
cmp "$work/out/closed.bmp" "$work/expected.bmp" || fail "closed.bmp differs from the expected sheet"
echo "close box, はい: saved as closed.bmp, then ended"

start_editor "$bindir"
close_box
expect_clean_exit "$pid" "the editor closed with nothing registered"
echo "close box, nothing registered: ended at once"

echo "e2e zelkin-unsaved: passed"
