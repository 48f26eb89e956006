#!/usr/bin/env bash
# Takes the README's screenshots of the editor at screen scales 1, 1.5 and 2 and of its
# animation preview, on a virtual X server with a window manager.
#
# Usage: scripts/screenshots.sh [BINDIR] [DISPLAY_NUMBER]   (defaults: build/bin, 95)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
display=":${2:-95}"
out=docs
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 2048x1536x24 -noreset >/dev/null 2>&1 & pids+=($!)
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 & pids+=($!)
export DISPLAY=$display
sleep 1

# A sheet with figures in it: one block of the converter's test picture.
"$bin/ombatch" convert --block 0,0 converter/tests/cases/figures_clear/source.bmp \
    -o "$work/hero.bmp" >/dev/null

wait_window() {
    for _ in $(seq 1 100); do
        local id
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [[ -n $id ]]; then echo "$id"; return 0; fi
        sleep 0.2
    done
    echo "screenshots: no window '$1'" >&2
    return 1
}
# Clicks at logical (x, y) of a window's drawing area on a screen of that scale.
click() {
    xdotool mousemove --window "$1" "$(awk "BEGIN{print int($2 * $4)}")" \
        "$(awk "BEGIN{print int($3 * $4)}")" click 1
    sleep 0.3
}

for scale in 1 1.5 2; do
    QT_SCALE_FACTOR=$scale "$bin/zelkin" "$work/hero.bmp" & pid=$!
    id=$(wait_window 'FILE : hero\.bmp')
    sleep 0.5
    click "$id" $((10 + 48 * 2 + 20)) $((42 + 48 + 20)) "$scale" # cell (2, 1)
    click "$id" 345 170 "$scale"                                 # load it onto the canvas
    import -window "$id" "$out/zelkin-scale-$scale.png"
    if [[ $scale == 1 ]]; then
        click "$id" 631 465 1 # アニメ
        form4=$(wait_window '^アニメーション確認$')
        for column in 2 3 4; do click "$form4" $((10 + 48 * column + 20)) 80 1; done
        click "$form4" 483 146 1 # コマ送り
        click "$form4" 483 146 1
        import -window "$form4" "$out/zelkin-anime.png"
        click "$form4" 555 146 1 # 戻る
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo "screenshots written to $out/"
