#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit, handler, window and
# end-to-end tests, the Debian package, then the core and handler tests again under
# AddressSanitizer and UBSan, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" -LE e2e)
# The end-to-end runs drive real windows on a virtual X server, one at a time.
(cd build && ctest --output-on-failure -L e2e)
# The Debian package made from this build, unpacked and its programs started.
bash tests/package/test-package.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMB_SANITIZE=ON -DOMB_BENCH=OFF
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -L unit)

# A short run of every fuzz target (sheet reader, picture path, DTX copy), where clang and its
# fuzzer library are installed.
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if command -v clang++ >/dev/null &&
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    bash scripts/fuzz.sh 20
else
    echo "clang with libFuzzer is not installed: the fuzz targets were not run."
fi
rm -rf "$probe"
