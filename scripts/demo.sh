#!/usr/bin/env bash
# Installs what is missing, builds the client, its tools and servers, and runs the demo:
# the desktop host drives the client headless against the sample world and prints what happened.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=${BRAMBLE_DEMO_BUILD:-$root/build/demo}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAMBLE_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
exec bash "$root/demo/run.sh" "$build"
