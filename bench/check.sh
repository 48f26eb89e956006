#!/usr/bin/env bash
# `ombatch check` of a folder of sheet files against two programs that read every byte of the
# same files once: `cat` and a small C program built here that does nothing else (the floor).
# Then `ombatch check` of one sheet against the same C program reading that one file: there the
# start of the program is nearly all of the cost. Measured side by side: every round runs each
# in turn, and the medians and ratios are printed. The files are read from the page cache after
# a first warming read, so the comparison is of the work each does per file, not of the disk.
#
# With EARLIER_BUILD, that build's ombatch runs in every round as one more contender, so that a
# change is measured before and after in one run.
#
#   bench/check.sh [BUILD_FOLDER] [ROUNDS] [FILES] [EARLIER_BUILD]   (defaults: build 9 3000 none)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-9}
count=${3:-3000}
earlier=${4:+$(realpath "$4")/bin/ombatch}
ombatch=$build/bin/ombatch
[ -x "$ombatch" ] || { echo "no $ombatch; build ombatch first" >&2; exit 1; }
[ -z "$earlier" ] || [ -x "$earlier" ] || { echo "no $earlier" >&2; exit 1; }
work=$(mktemp -d /var/tmp/omb-check-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
bare=$work/bare_reads
cc -O2 -o "$bare" bench/check/bare_reads.c

python3 - "$ombatch" "$rounds" "$count" "$work" "$build/bin/base.bmp" "$bare" "$earlier" <<'PY'
import os, resource, statistics, subprocess, sys, time

ombatch, rounds, count, work, base, bare, earlier = sys.argv[1:8]
rounds, count = int(rounds), int(count)
sheets = os.path.join(work, "sheets")
os.makedirs(sheets)
with open(base, "rb") as f:
    good = bytearray(f.read())
# One file in ten has something wrong, so that the lines of the report are part of the cost.
for i in range(count):
    data = bytearray(good)
    data[1078 + i % 61440] = i & 0xFF
    if i % 10 == 3:
        data = data[:40000]
    elif i % 10 == 7:
        data[54 + 4 * 31] ^= 0xFF
    with open(os.path.join(sheets, f"chara{i:05d}.bmp"), "wb") as f:
        f.write(data)
names = sorted(os.path.join(sheets, n) for n in os.listdir(sheets))

# A command that takes a millisecond is run `times` times in a row, and the sums are timed.
def timed(command, times=1):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    for _ in range(times):
        result = subprocess.run(command, stdout=subprocess.DEVNULL)
        assert result.returncode in (0, 1), command[0]
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

def compare(title, contenders, times=1):
    walls = {name: [] for name, _ in contenders}
    cpus = {name: [] for name, _ in contenders}
    for _, command in contenders:
        timed(command)
    for _ in range(rounds):
        for name, command in contenders:
            wall, cpu = timed(command, times)
            walls[name].append(wall / times)
            cpus[name].append(cpu / times)
    m = {n: statistics.median(t) for n, t in walls.items()}
    c = {n: statistics.median(t) for n, t in cpus.items()}
    print(f"{title} (median of {rounds} rounds)    wall        CPU")
    for name in walls:
        print(f"   {name:22} {m[name]*1000:8.2f} ms {c[name]*1000:8.2f} ms")
    first = contenders[0][0]
    for base_name in list(walls)[1:]:
        print(f"   {first} / {base_name:15} {m[first]/m[base_name]:6.2f}x   "
              f"{c[first]/c[base_name]:8.2f}x")

# cat reads every byte of every file once (into a buffer it writes to /dev/null).
script = ["cat", "--"] + names
check = [ombatch, "check", "--template", base, sheets]
contenders = [("ombatch check", check), ("cat > /dev/null", script),
              ("bare reads", [bare, sheets])]
if earlier:
    contenders.append(("earlier ombatch check", [earlier, "check", "--template", base, sheets]))
compare(f"check {count} sheet files of 62 KB", contenders)

# One sound sheet, alone in a folder for the C reader; each run repeated to be measurable.
single = os.path.join(work, "single")
os.makedirs(single)
one = os.path.join(single, "chara.bmp")
with open(one, "wb") as f:
    f.write(good)
contenders = [("ombatch check", [ombatch, "check", "--template", base, one]),
              ("bare read", [bare, single])]
if earlier:
    contenders.append(("earlier ombatch check", [earlier, "check", "--template", base, one]))
compare("check 1 sheet file, per run", contenders, times=40)
PY
