#!/usr/bin/env bash
# Regenerates docs/screenshot.png, the README's picture: runs the demo (scripts/demo.sh, which builds
# into build/demo) and copies the last frame it drew.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRAMBLE_DEMO_BUILD:-$root/build/demo}
bash "$root/scripts/demo.sh" >"$build.screenshot.log" 2>&1 || { cat "$build.screenshot.log" >&2; exit 1; }
mkdir -p "$root/docs"
cp "$build/demo-world/last-frame.png" "$root/docs/screenshot.png"
echo "screenshot: docs/screenshot.png written from the demo's last frame (log in $build.screenshot.log)"
