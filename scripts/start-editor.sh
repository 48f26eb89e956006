#!/usr/bin/env bash
# Installs what is missing, builds, and starts the character editor zelkin. Without a display
# it starts a virtual X server first and says how to look at it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
# The same build folder and configuration as scripts/test.sh, so neither rebuilds the other's work.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zelkin morvand quistle ombatch

if [ -z "${DISPLAY:-}" ]; then
    display=99
    while [ -e "/tmp/.X${display}-lock" ]; do display=$((display + 1)); done
    Xvfb ":${display}" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    export DISPLAY=":${display}"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    echo "No display: zelkin runs on the virtual X server ${DISPLAY}."
    echo "Look at it with:  DISPLAY=${DISPLAY} import -window root shot.png"
    echo "Drive it with:    DISPLAY=${DISPLAY} xdotool ...     (Ctrl+C here ends it)"
fi
./build/bin/zelkin
