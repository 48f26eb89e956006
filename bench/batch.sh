#!/usr/bin/env bash
# The batch commands against plain alternatives, measured side by side: every round runs every
# contender once, in turn, and the medians and their ratios are printed.
#
#   bench/batch.sh [BUILD_FOLDER] [ROUNDS] [WORK_FOLDER] [EARLIER_BUILD]
#                                          (defaults: build 9 a fresh one in /var/tmp, none)
#
# With EARLIER_BUILD, that build's ombatch runs in every round as one more contender, so that
# a change is measured before and after in one run.
#
#  1. `ombatch extract` of 500 DTX files of 62 KB, against a short script that copies each file
#     and flushes once at the end (os.sync).
#  2. `ombatch convert --all` of a 1280 x 1280 picture (200 blocks), per block, on both cores and
#     on one (taskset), input decoding and writing included; beside it, a small program built
#     here that only writes as many files of a sheet's size over its previous ones and flushes
#     once: the disk's floor for that much durable writing.
#  3. `ombatch extract` of one 1 GiB DTX file, against cp followed by a flush of the copy.
# The work folder must be on a real disk (not tmpfs) for the flushes to mean anything; the 1 GiB
# case needs about 3 GiB there.
# PARTS=2 (any of 1, 2 and 3) runs only those parts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-9}
work=${3:-}
earlier=${4:+$(realpath "$4")/bin/ombatch}
if [ -z "$work" ]; then
    work=$(mktemp -d /var/tmp/omb-batch-bench-XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi
ombatch=$build/bin/ombatch
[ -x "$ombatch" ] || { echo "no $ombatch; build ombatch first" >&2; exit 1; }
[ -z "$earlier" ] || [ -x "$earlier" ] || { echo "no $earlier" >&2; exit 1; }

bare=$work/bare_writes
cc -O2 -o "$bare" bench/batch/bare_writes.c

python3 - "$ombatch" "$rounds" "$work" "$earlier" "$bare" <<'PY'
import os, resource, shutil, statistics, struct, subprocess, sys, time

ombatch, rounds, work, earlier, bare = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
parts = os.environ.get("PARTS", "123")

cpu = {}  # CPU seconds (user and system, children included) of the last timed() run

def timed(command, **kw):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kw)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu["last"] = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall

# Wall and CPU medians by contender. On a busy machine the wall times mostly measure the
# others; the CPU times still compare the work done.
def interleaved(contenders, count=None):
    walls = {name: [] for name, _ in contenders}
    cpus = {name: [] for name, _ in contenders}
    for _ in range(count or rounds):
        for name, run in contenders:
            walls[name].append(run())
            cpus[name].append(cpu["last"])
    return ({name: statistics.median(t) for name, t in walls.items()},
            {name: statistics.median(t) for name, t in cpus.items()})

# 1. 500 small DTX files.
def part1():
    small = os.path.join(work, "dtx")
    os.makedirs(small, exist_ok=True)
    body = bytes((i * 29 + 7) & 0xFF for i in range(62454))
    for i in range(500):
        with open(os.path.join(small, f"I{i:07d}.dtx"), "wb") as f:
            f.write(bytes(64) + body)
    out1, out2 = os.path.join(work, "out-ombatch"), os.path.join(work, "out-script")
    os.makedirs(out1, exist_ok=True)
    os.makedirs(out2, exist_ok=True)
    script = os.path.join(work, "copy_then_sync.py")
    with open(script, "w") as f:
        f.write("""import os, sys
    src, dst = sys.argv[1], sys.argv[2]
    for name in sorted(os.listdir(src)):
        if name.lower().endswith(".dtx"):
            with open(os.path.join(src, name), "rb") as i:
                i.seek(64)
                data = i.read()
            with open(os.path.join(dst, name[:-4] + ".bmp"), "wb") as o:
                o.write(data)
    os.sync()
    """)
    out3 = os.path.join(work, "out-earlier")
    os.makedirs(out3, exist_ok=True)
    contenders = [
        ("ombatch extract", lambda: timed([ombatch, "extract", "--force", "-o", out1, small])),
        ("copy, then sync once", lambda: timed([sys.executable, script, small, out2])),
    ]
    if earlier:
        contenders.append(
            ("earlier ombatch", lambda: timed([earlier, "extract", "--force", "-o", out3, small])))
    m, c = interleaved(contenders)
    a, b = m["ombatch extract"], m["copy, then sync once"]
    print(f"1. extract 500 DTX files of 62 KB (median of {rounds} rounds)      wall        CPU")
    print(f"   ombatch extract        {a*1000:8.1f} ms {c['ombatch extract']*1000:8.1f} ms")
    print(f"   copy, then sync once   {b*1000:8.1f} ms {c['copy, then sync once']*1000:8.1f} ms")
    print(f"   ratio                  {a/b:8.2f}x   {c['ombatch extract']/c['copy, then sync once']:8.2f}x")
    if earlier:
        e = m["earlier ombatch"]
        print(f"   earlier ombatch        {e*1000:8.1f} ms {c['earlier ombatch']*1000:8.1f} ms"
              f"  (ratio {e/b:.2f}x)")

if "1" in parts:
    part1()

# 2. A 1280 x 1280 picture of 200 blocks: character frames on a key-coloured background.
def part2():
    def picture(path, width, height):
        row = (width * 3 + 3) // 4 * 4
        pixels = bytearray(row * height)
        for y in range(height):
            for x in range(width):
                fx, fy, frame = x % 32, y % 32, (x // 32 + y // 32) % 7
                d = (fx - 16) ** 2 * 2 + (fy - 16) ** 2
                if d < 120:
                    c = (40 + 20 * frame + 3 * fy, 90 + 2 * fx, 200 - 4 * fy)
                elif d < 150:
                    c = (0, 0, 0)
                else:
                    c = (255, 0, 128)
                o = (height - 1 - y) * row + x * 3
                pixels[o:o + 3] = bytes((c[2] & 255, c[1] & 255, c[0] & 255))
        with open(path, "wb") as f:
            f.write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54))
            f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0))
            f.write(pixels)
    big = os.path.join(work, "chara.bmp")
    picture(big, 1280, 1280)
    if shutil.which("convert"):
        subprocess.run(["convert", big, os.path.join(work, "chara.png")], check=True)
        big = os.path.join(work, "chara.png")
    sheets = os.path.join(work, "sheets")
    blocks = (1280 // 64) * (1280 // 128)
    convert = [ombatch, "convert", "--all", "-o", sheets, big]
    bare_folder = os.path.join(work, "bare")
    os.makedirs(bare_folder, exist_ok=True)
    sheet_bytes = 1078 + 640 * 96  # a 256-colour 640 x 96 bitmap
    contenders = [
        ("both cores", lambda: timed(convert)),
        ("one core", lambda: timed(["taskset", "-c", "0"] + convert)),
        ("bare writes", lambda: timed([bare, bare_folder, str(blocks), str(sheet_bytes)])),
    ]
    if earlier:
        contenders.append(("earlier", lambda: timed(
            [earlier, "convert", "--all", "-t", os.path.join(os.path.dirname(ombatch), "base.bmp"),
             "-o", os.path.join(work, "sheets-earlier"), big])))
    m, c = interleaved(contenders)
    print(f"2. convert --all of a 1280 x 1280 {os.path.splitext(big)[1][1:].upper()} ({blocks} blocks; median of {rounds} rounds)")
    for name in [name for name, _ in contenders]:
        print(f"   {name:11} {m[name]*1000:8.1f} ms wall, {m[name]*1000/blocks:6.3f} ms per block;"
              f" CPU {c[name]*1000:7.1f} ms, {c[name]*1000/blocks:6.3f} ms per block")
    print(f"   both cores gain {m['one core']/m['both cores']:.2f}x over one (wall)")
    print(f"   ('bare writes' only writes {blocks} files of {sheet_bytes} bytes and flushes once)")
    bare_cpu, bare_wall = c["bare writes"], m["bare writes"]
    print(f"   both cores against the bare writes: CPU {c['both cores']/bare_cpu:.2f}x,"
          f" wall {m['both cores']/bare_wall:.2f}x")
    if earlier:
        print(f"   earlier against the bare writes:    CPU {c['earlier']/bare_cpu:.2f}x,"
              f" wall {m['earlier']/bare_wall:.2f}x")
        print(f"   both cores against earlier:         CPU {c['both cores']/c['earlier']:.2f}x,"
              f" wall {m['both cores']/m['earlier']:.2f}x")
if "2" in parts:
    part2()

# 3. One DTX file of 1 GiB.
def part3():
    huge = os.path.join(work, "I0000001.dtx")
    if not os.path.exists(huge):
        with open(huge, "wb") as f:
            chunk = os.urandom(1 << 20)
            f.write(bytes(64))
            for _ in range(1024):
                f.write(chunk)
    huge1, huge2 = os.path.join(work, "huge-ombatch"), os.path.join(work, "huge-cp")
    os.makedirs(huge1, exist_ok=True)
    os.makedirs(huge2, exist_ok=True)
    copy = os.path.join(huge2, "I0000001.bmp")
    os.sync()  # the new source must not be flushed by the first contender
    big_rounds = max(3, rounds // 3)
    huge3 = os.path.join(work, "huge-earlier")
    os.makedirs(huge3, exist_ok=True)
    contenders = [
        ("ombatch", lambda: timed([ombatch, "extract", "--force", "-o", huge1, huge])),
        ("cp", lambda: timed(f"cp '{huge}' '{copy}' && sync '{copy}'", shell=True)),
    ]
    if earlier:
        contenders.append(
            ("earlier", lambda: timed([earlier, "extract", "--force", "-o", huge3, huge])))
    m, c = interleaved(contenders, big_rounds)
    a, b = m["ombatch"], m["cp"]
    print(f"3. extract one 1 GiB DTX file (median of {big_rounds} rounds)    wall        CPU")
    print(f"   ombatch extract        {a*1000:8.1f} ms {c['ombatch']*1000:8.1f} ms")
    print(f"   cp, then flush it      {b*1000:8.1f} ms {c['cp']*1000:8.1f} ms")
    print(f"   speed against cp       {b/a:8.2f}x")
    if earlier:
        e = m["earlier"]
        print(f"   earlier ombatch        {e*1000:8.1f} ms {c['earlier']*1000:8.1f} ms"
              f"  (speed against cp {b/e:.2f}x)")
if "3" in parts:
    part3()
PY
