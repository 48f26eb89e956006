#!/usr/bin/env bash
# Takes every screenshot the README shows, on a virtual X server with a window manager: the
# editor at screen scales 1, 1.5 and 2, after start-up and with cells loaded, its animation
# preview, the pictures of the editor's end-to-end runs and of the keyboard run, the
# converter's four windows and the extractor.
#
# Usage: scripts/screenshots.sh [BINDIR] [DISPLAY_NUMBER]   (defaults: build/bin, 95)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=$(cd "${1:-build/bin}" && pwd)
out=$root/docs
e2e_name=screenshots
source "$root/tests/e2e/lib.sh"
need xdotool import convert python3

start_xvfb "${2:-95}" 2048x1536x24
start_wm
private_runtime

# A sheet with figures in it: one block of the converter's test picture.
"$bin/ombatch" convert --block 0,0 converter/tests/cases/figures_clear/source.bmp \
    -o "$work/hero.bmp" >/dev/null

# Clicks at logical (x, y) of a window's drawing area on a screen of that scale.
click_scaled() {
    xdotool mousemove --window "$1" "$(awk "BEGIN{print int($2 * $4)}")" \
        "$(awk "BEGIN{print int($3 * $4)}")" click 1
    sleep 0.3
}

# ---- The editor ------------------------------------------------------------------------------
start_in_background zelkin "$bin/zelkin"
main=$(wait_window 'FILE : base\.bmp$')
wait_pixel "$main" 13 157 "srgb(255,0,128)" >/dev/null || fail "the editor window stays blank"
shot "$main" "$out/zelkin.png"
stop_program "$started"

for scale in 1 1.5 2; do
    QT_SCALE_FACTOR=$scale start_in_background zelkin "$bin/zelkin" "$work/hero.bmp"
    pid=$started
    id=$(wait_window 'FILE : hero\.bmp')
    sleep 0.5
    click_scaled "$id" $((10 + 48 * 2 + 20)) $((42 + 48 + 20)) "$scale" # cell (2, 1)
    click_scaled "$id" 345 170 "$scale"                                 # load it onto the canvas
    sleep 0.5
    shot "$id" "$out/zelkin-scale-$scale.png"
    if [[ $scale == 1 ]]; then
        click "$id" 631 465 # アニメ
        form4=$(wait_window '^アニメーション確認$')
        sleep 0.5
        for column in 2 3 4; do click "$form4" $((10 + 48 * column + 20)) 80; done
        click "$form4" 483 146 # コマ送り
        click "$form4" 483 146
        sleep 0.5
        shot "$form4" "$out/zelkin-anime.png"
        click "$form4" 555 146 # 戻る
        wait_gone '^アニメーション確認$'
        # The small frame of cell (5, 0) on the right canvas beside the loaded one.
        main=$id
        switch_canvas
        select_cell 5 0
        load_cell
        sleep 0.5
        shot "$id" "$out/zelkin-loaded-cell.png"
    fi
    stop_program "$pid"
done
echo "editor screenshots taken"

# The end-to-end runs leave the pictures they take in a folder; the README shows some of them.
runs=$work/runs
mkdir -p "$runs"
bash tests/e2e/zelkin-cells.sh "$bin" "$runs" >/dev/null
bash tests/e2e/zelkin-drawing.sh "$bin" "$runs" >/dev/null
bash tests/e2e/zelkin-session.sh "$bin" "$runs" >/dev/null
for picture in zelkin-picker zelkin-drawn-cell zelkin-clip-editor zelkin-placed-paste \
    zelkin-session-anime zelkin-session-overwrite; do
    cp "$runs/$picture.png" "$out/"
done
SHOTS=$out bash tests/e2e/keyboard.sh "$bin" >/dev/null
echo "end-to-end screenshots taken"

# ---- The converter's four windows, framed, side by side --------------------------------------
convert converter/tests/cases/figures_clear/source.bmp -write mpr:figures +delete \
    -size 320x256 tile:mpr:figures -type TrueColor "BMP3:$work/figures.bmp"
start_in_background morvand "$bin/morvand" "$work/figures.bmp"
pid=$started
framed() { import -window "$(wait_window "^$1\$")" -frame "$2"; }
wait_window '^モード選択$' >/dev/null
sleep 0.5
framed モード選択 "$work/mode.png"
click_in モード選択 120 236 # 戻る
wait_gone '^モード選択$'
# Block (2, 1) of the picture, inside its 2-pixel border at (8, 8).
click_in 選択画面 $((10 + 64 * 2 + 20)) $((10 + 128 + 20))
sleep 0.5
framed 選択画面 "$work/select.png"
click_in 選択画面 330 424 # 選　択　終　了
wait_gone '^選択画面$'
sleep 0.5
framed 'ＲＰＧツクール→ＯＭＢＲＥＬＴ' "$work/main.png"
click_in 'ＲＰＧツクール→ＯＭＢＲＥＬＴ' 176 92 # 登録
answer_dialog 保存ファイルの指定 "$work/sheet.bmp"
wait_window '^表示画面$' >/dev/null
sleep 0.5
framed 表示画面 "$work/display.png"
click_in 表示画面 330 136 # 表　示　終　了
wait_gone '^表示画面$'
click_in 'ＲＰＧツクール→ＯＭＢＲＥＬＴ' 176 134 # 終了
expect_clean_exit "$pid" morvand

size() { identify -format "%[fx:w] %[fx:h]\n" "$1"; }
read -r sw sh < <(size "$work/select.png")
read -r dw dh < <(size "$work/display.png")
read -r mw mh < <(size "$work/mode.png")
read -r aw ah < <(size "$work/main.png")
gap=16
right=$((gap + sw + gap))
width=$((right + (mw > aw ? mw : aw) + gap))
left_height=$((gap + sh + gap + dh + gap))
right_height=$((gap + mh + gap + ah + gap))
height=$((left_height > right_height ? left_height : right_height))
convert -size "${width}x$height" xc:'#383c4a' \
    "$work/select.png" -geometry +$gap+$gap -composite \
    "$work/display.png" -geometry +$gap+$((gap + sh + gap)) -composite \
    "$work/mode.png" -geometry +$right+$gap -composite \
    "$work/main.png" -geometry +$right+$((gap + mh + gap)) -composite \
    "$out/morvand.png"
echo "converter screenshot taken"

# ---- The extractor after 選択, 変換 and 表示 of a DTX file that holds the sheet ---------------
mkdir -p "$work/data" "$work/out"
{
    for _ in $(seq 16); do printf 'DTX\x01'; done
    cat "$work/sheet.bmp"
} >"$work/data/I0000001.DTX"
start_in_background quistle "$bin/quistle"
pid=$started
id=$(wait_window '^ファイル抽出　ＤＴＸ→ＢＭＰ$')
click "$id" 52 36 # 選択
answer_dialog 変換元ファイルの指定 "$work/data/I0000001.DTX"
answer_dialog 変換先ファイルの指定 "$work/out/I0000001.bmp"
click "$id" 184 36 # 変換
for _ in $(seq 1 100); do [[ -s $work/out/I0000001.bmp ]] && break; sleep 0.1; done
click "$id" 316 36 # 表示
# The sheet's top-left pixel, just inside picDisplay's border.
wait_pixel "$id" 10 138 "$(sheet_pixel "$work/sheet.bmp" 0 0)" >/dev/null ||
    fail "表示 did not show the sheet"
shot "$id" "$out/quistle.png"
click "$id" 444 36 # 終了
expect_clean_exit "$pid" quistle
echo "screenshots written to docs/"
