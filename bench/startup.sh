#!/usr/bin/env bash
# Start-up of each program to its mapped window, against a minimal Qt 6 Widgets program that
# shows one main window, built here. Rounds are interleaved: each round starts every contender
# once, in turn. For each start: the time until the first window is mapped, the peak memory
# (resident) by then, and the CPU time used by then; medians and ratios to the minimal program.
#
#   bench/startup.sh [BUILD_FOLDER] [ROUNDS] [EARLIER_BIN_FOLDER]     (defaults: build 21)
#
# EARLIER_BIN_FOLDER, a folder with zelkin, morvand, quistle and base.bmp of an earlier build,
# adds those programs to the same rounds (as zelkin-0 etc.), for before-and-after figures from
# one run. A second yardstick, "text", is the minimal program with one Japanese caption: the
# minimal program draws no text, so it never loads the font configuration, a font or a shaper.
#
# Uses $DISPLAY when set; otherwise starts its own Xvfb (and openbox when installed).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-21}
earlier=${3:-}
bin=$build/bin
for program in zelkin morvand quistle; do
    [ -x "$bin/$program" ] || { echo "no $bin/$program; build the programs first" >&2; exit 1; }
    if [ -n "$earlier" ] && [ ! -x "$earlier/$program" ]; then
        echo "no $earlier/$program" >&2
        exit 1
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

g++ -O2 -o "$work/mapwait" bench/startup/mapwait.cpp -lxcb
g++ -O2 -fPIC -o "$work/minimal" bench/startup/minimal.cpp $(pkg-config --cflags --libs Qt6Widgets)
g++ -O2 -fPIC -o "$work/text" bench/startup/minimal_text.cpp $(pkg-config --cflags --libs Qt6Widgets)

if [ -z "${DISPLAY:-}" ]; then
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$work/display")
    if command -v openbox > /dev/null; then
        openbox > /dev/null 2>&1 &
        pids+=($!)
        sleep 0.5
    fi
fi
# Locks of the single-instance guard go into a folder of this run only.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

contenders=(minimal text zelkin morvand quistle)
declare -A path=([minimal]=$work/minimal [text]=$work/text [zelkin]=$bin/zelkin
                 [morvand]=$bin/morvand [quistle]=$bin/quistle)
if [ -n "$earlier" ]; then
    contenders=(minimal text zelkin-0 zelkin morvand-0 morvand quistle-0 quistle)
    path+=([zelkin-0]=$earlier/zelkin [morvand-0]=$earlier/morvand [quistle-0]=$earlier/quistle)
fi
# One warm-up start each, so every contender starts from the same (warm) file cache.
for c in "${contenders[@]}"; do "$work/mapwait" "${path[$c]}" > /dev/null; rm -f "$XDG_RUNTIME_DIR"/*.lock*; done
for round in $(seq "$rounds"); do
    for c in "${contenders[@]}"; do
        echo "$c $("$work/mapwait" "${path[$c]}")" >> "$work/results"
        # A killed program leaves its lock behind; a real start finds none.
        rm -f "$XDG_RUNTIME_DIR"/*.lock*
    done
done

python3 - "$work/results" "$rounds" "${contenders[@]}" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, ms, kb, cpu = line.split()
    rows.setdefault(name, []).append((float(ms), int(kb), float(cpu)))
med = {n: [statistics.median(r[i] for r in v) for i in range(3)] for n, v in rows.items()}
base = med["minimal"]
print(f"start-up to the mapped window, median of {sys.argv[2]} interleaved rounds")
print(f"{'program':8} {'to map ms':>10} {'ratio':>6} {'peak MB':>8} {'ratio':>6} {'CPU ms':>7} {'ratio':>6}")
for n in sys.argv[3:]:
    ms, kb, cpu = med[n]
    print(f"{n:8} {ms:10.1f} {ms/base[0]:6.2f} {kb/1024:8.1f} {kb/base[1]:6.2f} {cpu:7.1f} {cpu/base[2]:6.2f}")
PY
