#!/usr/bin/env bash
# Runs quistle on a real (virtual) display: chooses a DTX file and a destination through the
# file dialogs, copies, shows the result and quits, all by mouse and keyboard with xdotool.
# Usage: quistle.sh BINDIR   (DISPLAY must name a running X server)
set -euo pipefail

caption='ファイル抽出　ＤＴＸ→ＢＭＰ'
e2e_name=quistle
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR" "${1:-}" xdotool

mkdir -p "$work/app" "$work/data" "$work/out"
cp "$bindir/quistle" "$work/app/"
write_dtx "$work/data/I0000001.DTX"

# A lock folder of its own, so that a quistle the user happens to run does not count.
private_runtime
start_in_background quistle "$work/app/quistle"
pid=$started
main=$(wait_window "^$caption\$")

click "$main" 52 36 # 選択
answer_dialog '変換元ファイルの指定' "$work/data/I0000001.DTX"
answer_dialog '変換先ファイルの指定' "$work/out/I0000001.bmp"

click "$main" 184 36 # 変換
for _ in $(seq 1 100); do [[ -f $work/out/I0000001.bmp ]] && break; sleep 0.2; done
[[ -f $work/out/I0000001.bmp ]] || fail "変換 wrote no file"
cmp <(tail -c +65 "$work/data/I0000001.DTX") "$work/out/I0000001.bmp" ||
    fail "the BMP file is not the DTX file from its byte 64 on"

click "$main" 316 36 # 表示
if command -v import >/dev/null; then
    # The bitmap's top-left pixel, just inside picDisplay's border at (8, 136).
    got=$(wait_pixel "$main" 10 138 "srgb(255,0,0)") || fail "表示 shows $got, not the bitmap"
fi
# A picture of the window for the documentation, when asked for.
[[ -z ${QUISTLE_SHOT:-} ]] || import -window "$main" "$QUISTLE_SHOT"

click "$main" 444 36 # 終了
expect_clean_exit "$pid" "quistle after 終了"
echo "e2e quistle: passed"
