#!/usr/bin/env bash
# Start-up of each program against a minimal Qt 6 Widgets program that shows one main window,
# built here. Rounds are interleaved: each round starts every contender once, in turn. For each
# start: the time until the first window is mapped, the time until its contents are first
# painted, the peak memory (resident) at the map and by the paint, and the CPU time used by the
# paint; medians and ratios to the minimal program.
#
#   bench/startup.sh [BUILD_FOLDER] [ROUNDS] [EARLIER_BIN_FOLDER]     (defaults: build 21)
#
# EARLIER_BIN_FOLDER, a folder with zelkin, morvand, quistle and base.bmp of an earlier build,
# adds those programs to the same rounds (as zelkin-0 etc.), for before-and-after figures from
# one run. A second yardstick, "text", is the minimal program with one Japanese caption: the
# minimal program draws no text, so it never loads the font configuration, a font or a shaper.
#
# The single-instance locks go into a folder on /dev/shm when there is one: a desktop session's
# runtime folder is a memory file system, and a lock written to a busy disk waits for its flush.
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
    case ${XDG_RUNTIME_DIR:-} in /dev/shm/startup-runtime.*) rm -rf "$XDG_RUNTIME_DIR" ;; esac
}
trap cleanup EXIT

g++ -O2 -o "$work/mapwait" bench/startup/mapwait.cpp -lxcb -lxcb-damage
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
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export XDG_RUNTIME_DIR=$(mktemp -d -p /dev/shm startup-runtime.XXXXXX)
else
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi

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
    name, *values = line.split()
    rows.setdefault(name, []).append([float(v) for v in values])
med = {n: [statistics.median(r[i] for r in v) for i in range(5)] for n, v in rows.items()}
base = med["minimal"]
print(f"start-up, median of {sys.argv[2]} interleaved rounds; ratios to the minimal program")
print(f"{'program':10} {'to map ms':>9} {'ratio':>5} {'painted ms':>10} {'ratio':>5}"
      f" {'MB at map':>9} {'ratio':>5} {'peak MB':>7} {'ratio':>5} {'CPU ms':>6} {'ratio':>5}")
for n in sys.argv[3:]:
    m = med[n]
    print(f"{n:10} {m[0]:9.1f} {m[0]/base[0]:5.2f} {m[1]:10.1f} {m[1]/base[1]:5.2f}"
          f" {m[2]/1024:9.1f} {m[2]/base[2]:5.2f} {m[3]/1024:7.1f} {m[3]/base[3]:5.2f}"
          f" {m[4]:6.1f} {m[4]/base[4]:5.2f}")
PY
