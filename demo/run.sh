#!/usr/bin/env bash
# Builds the sample world from demo/world into packs and a script pack, starts the reference update
# service on 127.0.0.1, and runs the client headless in the desktop host against it, printing the
# host's log (and keeping it in OUT/host.log, the last frame drawn in OUT/last-frame.png).
#
#   bash demo/run.sh BUILD [OUT]      BUILD: a configured and built tree; OUT: default BUILD/demo-world
#
# Settings from the environment: DEMO_FRAMES (default 90), DEMO_WIDTH and DEMO_HEIGHT (1280x720).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:?usage: demo/run.sh BUILD [OUT]}" && pwd)
out=${2:-$build/demo-world}
frames=${DEMO_FRAMES:-90}
python=/usr/bin/python3

host=$build/host/program/bramble-host
packtool=$build/tools/packtool/packtool
scriptpack=$build/tools/scriptpack/scriptpack
for tool in "$host" "$packtool" "$scriptpack"; do
  [ -x "$tool" ] || { echo "demo: $tool is not built" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/assets/ini" "$out/work" "$out/stage/assets" "$out/served"
assets=$out/assets

# The reference update service, announcing the version the world already has.
server_pid=
stop_server() { if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi; }
trap stop_server EXIT
"$python" "$root/tools/updatepack/updatepack.py" newver "$out/served/newVer.csv" 1.0.0
"$python" "$root/tools/updatepack/updatepack.py" list --base "http://127.0.0.1/" "$out/served/updateVerList.csv" 1.0.0
"$python" "$root/servers/update/update_server.py" --root "$out/served" --port 0 >"$out/update-server.out" 2>&1 &
server_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$out/update-server.out" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "demo: the update service did not start" >&2; cat "$out/update-server.out" >&2; exit 1; }
base="http://127.0.0.1:$port/"

# Tables go into the pack "demo.pak", named as the game asks for them ("config/..."); the pack list
# stays a loose file, since it names the packs.
mkdir -p "$out/stage/assets/config"
for table in "$here"/world/config/*.csv; do
  cp "$table" "$out/stage/assets/config/"
done
sed "s|@UPDATE_BASE@|$base|g" "$here/world/config/ver.csv.in" >"$out/stage/assets/config/ver.csv"
"$packtool" pack "$assets/demo.pak" "$out/stage" assets >/dev/null
cp "$here/world/ini/paklist.ini" "$assets/ini/paklist.ini"

# Scripts go into the script pack.
"$scriptpack" build "$here/world" "$assets" scripts >/dev/null

echo "demo: sample world in $assets, update service on $base"
"$host" --width "${DEMO_WIDTH:-1280}" --height "${DEMO_HEIGHT:-720}" --assets "$assets" --work "$out/work" \
  --frames "$frames" --check-update-at 10 --realtime --screenshot "$out/last-frame.png" | tee "$out/host.log"
status=${PIPESTATUS[0]}

echo "demo: requests the update service saw:"
"$python" - "$base" <<'PY'
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1] + "_log", timeout=5) as reply:
    for line in reply.read().decode().splitlines():
        print("  GET " + line)
PY
exit "$status"
