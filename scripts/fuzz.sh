#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan, and runs each for the given
# number of seconds on a copy of its seed corpus in fuzz/corpus/ (the checked-in seeds are never
# changed). A finding stops with status 1 and leaves the input in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: sheet_reader picture dtx_copy
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(sheet_reader picture dtx_copy)
jobs=$(nproc)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DOMB_FUZZ=ON -DOMB_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
mkdir -p build-fuzz/findings
status=0
for target in "${targets[@]}"; do
    work=$(mktemp -d)
    echo "== ${target}: ${seconds} s"
    if ! ./build-fuzz/bin/${target}_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/findings/${target}-" "$work" "fuzz/corpus/${target}" \
        2>"build-fuzz/${target}.log"; then
        echo "${target}: FOUND A FAULT, see build-fuzz/${target}.log and build-fuzz/findings/" >&2
        tail -40 "build-fuzz/${target}.log" >&2
        status=1
    fi
    grep -E "^(#[0-9]+|Done)" "build-fuzz/${target}.log" | tail -1 || true
    rm -rf "$work"
done
exit $status
