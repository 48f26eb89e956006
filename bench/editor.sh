#!/usr/bin/env bash
# The editor's drawing and handler benchmarks of two builds, run alternately in one session so
# that both see the same load, with the per-step ratio of the medians (new / old).
#
# Usage: bench/editor.sh OLD_BINDIR NEW_BINDIR [ROUNDS]   (e.g. a build of the last release and
# build/bin; 3 rounds)
set -euo pipefail
old=$1
new=$2
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

for round in $(seq "$rounds"); do
    for side in old new; do
        dir=$old
        [ "$side" = new ] && dir=$new
        for program in drawing_bench editor_bench; do
            "$dir/$program" --benchmark_format=json --benchmark_min_time=0.2 \
                >"$work/$side-$program-$round.json" 2>/dev/null
        done
    done
done

python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys, glob, os
work, rounds = sys.argv[1], int(sys.argv[2])
def medians(side):
    times = {}
    for path in glob.glob(os.path.join(work, side + "-*.json")):
        for b in json.load(open(path))["benchmarks"]:
            times.setdefault(b["name"], []).append(b["cpu_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]])
    return {name: statistics.median(v) for name, v in times.items()}
old, new = medians("old"), medians("new")
print(f"{'step':40} {'old':>12} {'new':>12} {'new/old':>8}")
for name in sorted(set(old) & set(new)):
    print(f"{name:40} {old[name]/1e3:10.2f}us {new[name]/1e3:10.2f}us {new[name]/old[name]:8.2f}")
PY
