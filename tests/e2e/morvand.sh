#!/usr/bin/env bash
# Runs morvand as a person would under an X server: choose the outline mode, load a source
# picture, pick a block, register it, look at the sheet and leave. The sheet written must be
# the one `ombatch convert` makes of the same block, and a second copy must refuse to start.
#
# Usage: morvand.sh BINDIR   (BINDIR holds morvand, base.bmp and, if built, ombatch)
set -euo pipefail

e2e_name=morvand
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR" "${1:-}" xdotool

# A 128 x 128 24-bit bitmap: light blue background, a black-edged orange bar in block (1, 0).
make_source() {
    local out=$1 x y row
    le32() {
        local escaped
        escaped=$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
            $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))
        printf "$escaped"
    }
    {
        printf 'BM'; le32 $((54 + 128 * 128 * 3)); le32 0; le32 54
        le32 40; le32 128; le32 128; printf '\x01\x00\x18\x00'; le32 0
        le32 $((128 * 128 * 3)); le32 0; le32 0; le32 0; le32 0
        for ((y = 127; y >= 0; y--)); do
            row=""
            for ((x = 0; x < 128; x++)); do
                if ((x >= 70 && x <= 90 && y >= 20 && y <= 60)); then
                    if ((x >= 74 && x <= 86 && y >= 24 && y <= 56)); then
                        row+='\x32\x64\xc8' # blue, green, red: (200, 100, 50)
                    else
                        row+='\x00\x00\x00'
                    fi
                else
                    row+='\xff\xc8\x78' # (120, 200, 255)
                fi
            done
            printf "$row"
        done
    } >"$out"
}

cp "$bindir/morvand" "$bindir/base.bmp" "$work/"
private_runtime
make_source "$work/hero.bmp"
[[ $(stat -c %s "$work/hero.bmp") -eq 49206 ]] || fail "the source picture was not made"

start_in_background morvand "$work/morvand"
pid=$started

# Start-up stops at the mode window.
wait_window "^モード選択\$" >/dev/null
xdotool search --onlyvisible --name "^ＲＰＧツクール→ＯＭＢＲＥＬＴ\$" >/dev/null 2>&1 &&
    fail "the main window is shown before the mode is chosen"

# A second copy warns and ends with a failure status.
start_in_background second "$work/morvand"
second=$started
confirm 警告
status=0
wait_exit "$second" || status=$?
[[ $status -ne 124 ]] || fail "the second copy did not end"
[[ $status -ne 0 ]] || fail "the second copy ended with status 0"

# 黒の外輪郭を明瞭にする。 is already selected; 戻る.
click_in "モード選択" 120 236
wait_gone "^モード選択\$"

# 原画読込, then the file dialog.
click_in "ＲＰＧツクール→ＯＭＢＲＥＬＴ" 176 28
answer_dialog "読込ファイルの指定" "$work/hero.bmp"
wait_gone "^ＲＰＧツクール→ＯＭＢＲＥＬＴ\$"

# Press at (70, 10) of the picture, inside its 2-pixel border at (8, 8): block (1, 0).
click_in "選択画面" 80 20
click_in "選択画面" 330 424 # 選　択　終　了
wait_gone "^選択画面\$"

# 登録, then the save dialog.
click_in "ＲＰＧツクール→ＯＭＢＲＥＬＴ" 176 92
answer_dialog "保存ファイルの指定" "$work/sheet.bmp"
wait_window "^表示画面\$" >/dev/null

sheet="$work/sheet.bmp"
[[ -f $sheet ]] || fail "no sheet was written"
[[ $(stat -c %s "$sheet") -eq 62518 ]] || fail "the sheet is $(stat -c %s "$sheet") bytes long"
[[ $(head -c 2 "$sheet") == BM ]] || fail "the sheet does not start with BM"
# Palette and the top 16 sheet rows (the last 16 file rows) are the template's.
cmp -s <(head -c 1078 "$sheet" | tail -c 1024) <(head -c 1078 "$work/base.bmp" | tail -c 1024) ||
    fail "the palette is not the template's"
cmp -s <(tail -c $((16 * 640)) "$sheet") <(tail -c $((16 * 640)) "$work/base.bmp") ||
    fail "rows the conversion never writes differ from the template"
cmp -s "$sheet" "$work/base.bmp" && fail "the sheet is the unchanged template"
if [[ -x $bindir/ombatch ]]; then
    "$bindir/ombatch" convert --block 1,0 --mode clear --template "$work/base.bmp" \
        --output "$work/batch.bmp" "$work/hero.bmp" >/dev/null ||
        fail "ombatch convert failed"
    cmp "$sheet" "$work/batch.bmp" || fail "the sheet differs from ombatch's conversion"
fi

click_in "表示画面" 330 136 # 表　示　終　了
wait_gone "^表示画面\$"
click_in "ＲＰＧツクール→ＯＭＢＲＥＬＴ" 176 134 # 終了
expect_clean_exit "$pid" "morvand after 終了"
echo "e2e morvand: passed"
