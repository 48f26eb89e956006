#!/usr/bin/env bash
# Peak memory (resident) of `ombatch anime` writing 24 and 2400 frames at scale ANIME_SCALE
# (default 32), which must not grow with the frames; of ombatch, morvand and zelkin for one large
# picture, beside the picture's decoded size; then morvand and zelkin under memory limits too
# small for it, where each must say so in its error box and go on running.
#
#   bench/memory.sh [BUILD_FOLDER] [SIDE] [LIMITS_MB...]   (defaults: build 16384 1000 1400 1800)
#
# With EARLIER_BUILD set to a build folder, that build's ombatch is measured beside this one's.
# With ONLY=anime, only the anime part runs (it needs neither a display nor the windowed
# programs).
#
# The picture is an honest PNG of SIDE x SIDE pixels: part noise, part pattern, about 40 MB at
# the default side. Uses $DISPLAY when set; otherwise starts its own Xvfb on :82.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
side=${2:-16384}
shift $(($# > 2 ? 2 : $#))
limits=("$@")
[[ ${#limits[@]} -gt 0 ]] || limits=(1000 1400 1800)
bin=$(cd "$build/bin" && pwd)
earlier=${EARLIER_BUILD:+$(cd "$EARLIER_BUILD/bin" && pwd)/ombatch}

# anime: the 24 cells of a drawn sheet (the template's palette, small squares of every colour,
# so that the frames do not shrink to nothing), once and a hundred times over.
drawn=$(mktemp /var/tmp/omb-drawn-XXXXXX.bmp)
python3 - "$bin/base.bmp" "$drawn" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for y in range(96):
    for x in range(640):
        data[1078 + y * 640 + x] = ((x // 4) * 7 + (y // 4) * 13) % 256
open(sys.argv[2], "wb").write(data)
PY
anime_peaks() {
    local program=$1 label=$2 frames cells kb out
    out=$(mktemp /var/tmp/omb-anime-XXXXXX.gif)
    for frames in 24 2400; do
        cells=()
        for ((i = 0; i < frames; i++)); do
            cells+=("$((i % 12)),$((i / 12 % 2))")
        done
        kb=$( { /usr/bin/time -f %M "$program" anime "$drawn" --scale "${ANIME_SCALE:-32}" \
            -o "$out" --cells "${cells[@]}" >/dev/null; } 2>&1 | tail -n 1)
        printf '%-16s anime %5d frames at scale %2d: peak %5d MB, GIF %5d MB\n' "$label" \
            "$frames" "${ANIME_SCALE:-32}" $((kb / 1024)) $(($(stat -c %s "$out") / 1048576))
    done
    rm -f "$out"
}
anime_peaks "$bin/ombatch" ombatch
[[ -z $earlier ]] || anime_peaks "$earlier" "earlier ombatch"
rm -f "$drawn"
[[ ${ONLY:-} != anime ]] || exit 0

for program in ombatch morvand zelkin; do
    [[ -x $bin/$program ]] || { echo "no $bin/$program; build the programs first" >&2; exit 1; }
done

e2e_name=memory
source tests/e2e/lib.sh
need xdotool python3
[[ -n ${DISPLAY:-} ]] || start_xvfb 82
private_runtime

picture=$work/big.png
python3 - "$picture" "$side" <<'PY'
import os, struct, sys, zlib
path, side = sys.argv[1], int(sys.argv[2])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
pattern = bytes((i * 7) & 0xFF for i in range(3 * side + 4096))
noise = min(2400, 3 * side)
packer = zlib.compressobj(1)
with open(path, "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n")
    out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)))
    for y in range(side):
        shift = (y * 3) % 4096
        row = b"\x00" + os.urandom(noise) + pattern[shift:shift + 3 * side - noise]
        data = packer.compress(row)
        if data:
            out.write(chunk(b"IDAT", data))
    out.write(chunk(b"IDAT", packer.flush()))
    out.write(chunk(b"IEND", b""))
PY
decoded=$((side * side * 4 / 1048576))
echo "picture: ${side} x ${side}, $(($(stat -c %s "$picture") / 1048576)) MB file, ${decoded} MB decoded"

peak_of() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }
report() { printf '%-8s %-12s peak %5d MB  (decoded + %d MB)\n' "$1" "$2" $(($3 / 1024)) $(($3 / 1024 - decoded)); }

cp "$bin/base.bmp" "$bin/morvand" "$bin/zelkin" "$work/"

# ombatch: one block of the picture into a sheet.
kb=$( { /usr/bin/time -f %M "$bin/ombatch" convert --block 0,0 --template "$work/base.bmp" \
    --output "$work/batch.bmp" "$picture" >/dev/null; } 2>&1 | tail -n 1)
report ombatch "no limit" "$kb"

# morvand: the picture given at start is loaded once the mode window is left; the selection
# window shows it.
start_in_background morvand "$work/morvand" "$picture"
pid=$started
click_in "モード選択" 120 236
wait_window "^選択画面\$" >/dev/null
report morvand "no limit" "$(peak_of "$pid")"
stop_program "$pid"

# zelkin: the picture given at start is decoded, then refused as a sheet.
start_in_background zelkin "$work/zelkin" "$picture"
pid=$started
wait_window "^エラー\$" >/dev/null
report zelkin "no limit" "$(peak_of "$pid")"
stop_program "$pid"

for limit in "${limits[@]}"; do
    for program in morvand zelkin; do
        if [[ $program == morvand ]]; then
            start_in_background morvand prlimit --as=$((limit * 1048576)) "$work/morvand" "$picture"
            pid=$started
            click_in "モード選択" 120 236
        else
            start_in_background zelkin prlimit --as=$((limit * 1048576)) "$work/zelkin" "$picture"
            pid=$started
        fi
        # Either the picture fits after all and is shown, or the error box says it does not.
        outcome=""
        for _ in $(seq 1 600); do
            kill -0 "$pid" 2>/dev/null || fail "$program ended under a ${limit} MB limit"
            if xdotool search --onlyvisible --name "^エラー\$" >/dev/null 2>&1; then
                outcome=error
                break
            fi
            if xdotool search --onlyvisible --name "^選択画面\$" >/dev/null 2>&1; then
                outcome=shown
                break
            fi
            sleep 0.2
        done
        [[ -n $outcome ]] || fail "$program showed nothing under a ${limit} MB limit"
        if [[ $outcome == error ]]; then
            confirm エラー
            sleep 1
            kill -0 "$pid" 2>/dev/null || fail "$program ended after its error box under ${limit} MB"
            printf '%-8s %-12s showed its error box and goes on\n' "$program" "${limit} MB"
        else
            printf '%-8s %-12s loaded the picture, peak %d MB\n' "$program" "${limit} MB" \
                $(($(peak_of "$pid") / 1024))
        fi
        stop_program "$pid"
    done
done
