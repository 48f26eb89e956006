#!/usr/bin/env bash
# Where the first file dialogs start. The programs installed under a prefix, their program
# folder made read-only, start in the home folder and still read the installed template; a copy
# of the build folder starts in its own folder, and in the home folder once it is made
# read-only. Each dialog is answered with a bare file name, which the dialog takes from the
# folder it started in.
#
# Usage: startfolder.sh BUILDDIR   (DISPLAY must name a running X server)
set -euo pipefail

builddir=$(cd "${1:?usage: startfolder.sh BUILDDIR}" && pwd)
e2e_name=startfolder
source "$(dirname "$0")/lib.sh"
: "${DISPLAY:?startfolder.sh needs an X display (run it under xvfb-run)}"
need xdotool cmake import convert

# The read-only folders must not outlive the run for a user who is not root.
trap 'chmod -R u+w "$work" 2>/dev/null || true; e2e_cleanup' EXIT

private_runtime
export HOME=$work/home
mkdir -p "$HOME"
prefix=$work/prefix
cmake --install "$builddir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
[[ -x $prefix/bin/quistle && -x $prefix/bin/morvand && -x $prefix/bin/zelkin ]] ||
    fail "nothing was installed in bin"
template=$(find "$prefix/share" -name base.bmp | head -n 1)
[[ -n $template ]] || fail "no template was installed"
chmod -R a-w "$prefix"

caption='ファイル抽出　ＤＴＸ→ＢＭＰ'
# Runs quistle from that folder, chooses I0000001.DTX and I0000001.bmp by their bare names,
# copies and quits; the copy must land in `expected`.
extract_by_name() {
    local program=$1 expected=$2 pid main
    rm -f "$HOME/I0000001.bmp" "$work/app/I0000001.bmp" 2>/dev/null || true
    start_in_background quistle "$program"
    pid=$started
    main=$(wait_window "^$caption\$")
    click "$main" 52 36 # 選択
    answer_dialog '変換元ファイルの指定' I0000001.DTX
    answer_dialog '変換先ファイルの指定' I0000001.bmp
    click "$main" 184 36 # 変換
    for _ in $(seq 1 100); do [[ -f $expected/I0000001.bmp ]] && break; sleep 0.2; done
    [[ -f $expected/I0000001.bmp ]] || fail "$program: no I0000001.bmp in $expected"
    click "$main" 444 36 # 終了
    expect_clean_exit "$pid" "$program after 終了"
}

# Runs zelkin from that folder and opens `name` by its bare name with 読込編集; the sheet must
# open, so the dialog started where `name` lies.
open_by_name() {
    local program=$1 name=$2 pid
    start_in_background zelkin "$program"
    pid=$started
    main=$(wait_window 'FILE : base\.bmp$')
    wait_pixel "$main" 13 157 "srgb(255,0,128)" >/dev/null || fail "$program: the window stays blank"
    menu 144 # 読込編集
    answer_dialog "読込ファイルの指定" "$name"
    wait_window "FILE : $name\$" >/dev/null || fail "$program: $name did not open"
    stop_program "$pid"
}

# ---- installed, program folder read-only: the home folder -------------------------------------
write_dtx "$HOME/I0000001.DTX"
extract_by_name "$prefix/bin/quistle" "$HOME"

# morvand reads its template from the installed data folder and loads from the home folder.
cp "$template" "$HOME/hero.bmp"
start_in_background morvand "$prefix/bin/morvand"
pid=$started
click_in "モード選択" 120 236 # 戻る
wait_gone "^モード選択\$"
click_in "ＲＰＧツクール→ＯＭＢＲＥＬＴ" 176 28 # 原画読込
answer_dialog "読込ファイルの指定" hero.bmp
wait_window "^選択画面\$" >/dev/null
click_in "選択画面" 330 424 # 選　択　終　了
wait_gone "^選択画面\$"
click_in "ＲＰＧツクール→ＯＭＢＲＥＬＴ" 176 134 # 終了
expect_clean_exit "$pid" "installed morvand after 終了"

# zelkin likewise: the installed template, a sheet from the home folder.
open_by_name "$prefix/bin/zelkin" hero.bmp

# ---- a build folder: unchanged while it is writable, the home folder once it is not ----------
mkdir -p "$work/app"
cp "$builddir/bin/quistle" "$work/app/"
write_dtx "$work/app/I0000001.DTX"
rm -f "$HOME/I0000001.DTX"
extract_by_name "$work/app/quistle" "$work/app"
cp "$builddir/bin/zelkin" "$builddir/bin/base.bmp" "$work/app/"
cp "$template" "$work/app/own.bmp"
open_by_name "$work/app/zelkin" own.bmp

chmod 0555 "$work/app"
write_dtx "$HOME/I0000001.DTX"
extract_by_name "$work/app/quistle" "$HOME"
open_by_name "$work/app/zelkin" hero.bmp
echo "e2e startfolder: passed"
