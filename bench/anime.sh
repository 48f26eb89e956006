#!/usr/bin/env bash
# `ombatch anime` of six cells at scale 1 against Debian's gifsicle joining six one-cell GIFs of
# the same frames (made once beforehand by ombatch) into a looping animation, and `ombatch anime
# --help`, which does no work, against /bin/true: what is left there is the start of the
# program. Measured side by side: every round runs each contender in turn, each run repeated to
# be measurable, and the medians of wall and CPU time per run and their ratios are printed.
#
# With EARLIER_BUILD, that build's ombatch runs in every round as one more contender, so that a
# change is measured before and after in one run.
#
#   bench/anime.sh [BUILD_FOLDER] [ROUNDS] [EARLIER_BUILD]   (defaults: build 9 none)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-9}
earlier=${3:+$(realpath "$3")/bin/ombatch}
ombatch=$build/bin/ombatch
[ -x "$ombatch" ] || { echo "no $ombatch; build ombatch first" >&2; exit 1; }
[ -z "$earlier" ] || [ -x "$earlier" ] || { echo "no $earlier" >&2; exit 1; }
command -v gifsicle >/dev/null || { echo "gifsicle is missing (apt-get install gifsicle)" >&2; exit 1; }
work=$(mktemp -d /var/tmp/omb-anime-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 - "$ombatch" "$rounds" "$work" "$build/bin/base.bmp" "$earlier" <<'PY'
import os, resource, statistics, subprocess, sys, time

ombatch, rounds, work, sheet, earlier = sys.argv[1:6]
rounds = int(rounds)
times = 40
cells = ["0,0", "1,0", "2,0", "3,0", "4,0", "5,0"]

# The one-cell GIFs gifsicle joins: the same frames, the same delay.
frames = []
for i, cell in enumerate(cells):
    frame = os.path.join(work, f"frame{i}.gif")
    subprocess.run([ombatch, "anime", sheet, "--cells", cell, "-o", frame], check=True,
                   stdout=subprocess.DEVNULL)
    frames.append(frame)

def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    for _ in range(times):
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall / times, ((after.ru_utime - before.ru_utime) +
                          (after.ru_stime - before.ru_stime)) / times

def anime(program, out):
    return [program, "anime", sheet, "--cells", *cells, "--scale", "1", "-o",
            os.path.join(work, out)]

contenders = [
    ("ombatch anime", anime(ombatch, "ombatch.gif")),
    ("gifsicle", ["gifsicle", "--loopcount=forever", "--delay", "20", *frames, "-o",
                  os.path.join(work, "gifsicle.gif")]),
    ("ombatch anime --help", [ombatch, "anime", "--help"]),
    ("/bin/true", ["/bin/true"]),
]
if earlier:
    contenders.append(("earlier ombatch anime", anime(earlier, "earlier.gif")))
    contenders.append(("earlier anime --help", [earlier, "anime", "--help"]))
walls = {name: [] for name, _ in contenders}
cpus = {name: [] for name, _ in contenders}
for _, command in contenders:
    timed(command)
for _ in range(rounds):
    for name, command in contenders:
        wall, cpu = timed(command)
        walls[name].append(wall)
        cpus[name].append(cpu)
m = {n: statistics.median(t) for n, t in walls.items()}
c = {n: statistics.median(t) for n, t in cpus.items()}
print(f"six frames of 48x48 into a looping GIF, per run (median of {rounds} rounds of {times})")
print("                                wall        CPU")
for name in walls:
    print(f"   {name:24} {m[name]*1000:7.2f} ms {c[name]*1000:7.2f} ms")
pairs = [("ombatch anime", "gifsicle"), ("ombatch anime --help", "/bin/true")]
if earlier:
    pairs += [("ombatch anime", "earlier ombatch anime"),
              ("earlier ombatch anime", "gifsicle"),
              ("ombatch anime --help", "earlier anime --help")]
for a, b in pairs:
    print(f"   {a} / {b}: wall {m[a]/m[b]:5.2f}x, CPU {c[a]/c[b]:5.2f}x")
PY
