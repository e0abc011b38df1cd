#!/usr/bin/env bash
# Builds the sample world from demo/world into packs and a script pack, starts the reference update
# service and the reference game server (with a demo account) on 127.0.0.1, and runs the client
# headless in the desktop host against them: version check, start-up scripts, login through the gate
# and the role list into the game, the sample map with a few path queries, and the demo's scene on it
# (the map's pictures, a wisp animated in two hues, two captions). Prints the host's log
# (and keeps it in OUT/host.log, the last frame drawn in OUT/last-frame.png).
#
#   bash demo/run.sh BUILD [OUT]      BUILD: a configured and built tree; OUT: default BUILD/demo-world
#
# Settings from the environment: DEMO_FRAMES (default 90), DEMO_WIDTH and DEMO_HEIGHT (1280x720), and
# DEMO_WINDOW=1 to show the frames in a window (bramble-host --window) instead of running headless.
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
spritetool=$build/tools/spritetool/spritetool
for tool in "$host" "$packtool" "$scriptpack" "$spritetool"; do
  [ -x "$tool" ] || { echo "demo: $tool is not built" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/assets/ini" "$out/work" "$out/stage/assets" "$out/served"
assets=$out/assets

server_pids=()
stop_servers() {
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap stop_servers EXIT
# Prints the port a server announced as the last word of the first line of its output file.
announced_port() {
  local port=
  for _ in $(seq 1 100); do
    port=$(head -n 1 "$1" | sed -n 's/^\(.* \)\{0,1\}\([0-9][0-9]*\)$/\2/p')
    [ -n "$port" ] && { echo "$port"; return 0; }
    sleep 0.1
  done
  echo "demo: $2 did not start" >&2
  cat "$1" >&2
  return 1
}

# The reference update service, announcing the version the world already has.
"$python" "$root/tools/updatepack/updatepack.py" newver "$out/served/newVer.csv" 1.0.0
"$python" "$root/tools/updatepack/updatepack.py" list --base "http://127.0.0.1/" "$out/served/updateVerList.csv" 1.0.0
"$python" "$root/servers/update/update_server.py" --root "$out/served" --port 0 >"$out/update-server.out" 2>&1 &
server_pids+=($!)
port=$(announced_port "$out/update-server.out" "the update service")
base="http://127.0.0.1:$port/"

# The reference game server, with one demo account holding one role. The password is made for this
# run and travels only through standard input and the environment; the accounts file keeps a digest.
demo_user=demo
demo_password=$(od -An -N18 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$demo_password" | "$python" "$root/servers/game/accounts.py" "$out/game-accounts.json" "$demo_user" \
  --role Wren >/dev/null
"$python" "$root/servers/game/game_server.py" --pb-dir "$build/proto/python" --accounts "$out/game-accounts.json" \
  --record "$out/game-server.jsonl" --port 0 >"$out/game-server.out" 2>&1 &
server_pids+=($!)
game_address="127.0.0.1:$(announced_port "$out/game-server.out" "the game server")"

# Tables go into the pack "demo.pak", named as the game asks for them ("config/..."); the pack list
# stays a loose file, since it names the packs.
mkdir -p "$out/stage/assets/config/res" "$out/stage/assets/maps"
for table in "$here"/world/config/*.csv "$here"/world/config/public_key.pem; do
  cp "$table" "$out/stage/assets/config/"
done
cp "$here"/world/config/res/*.csv "$out/stage/assets/config/res/"
sed "s|@UPDATE_BASE@|$base|g" "$here/world/config/ver.csv.in" >"$out/stage/assets/config/ver.csv"
# The maps the map table names, written as TMX from their descriptions, go into the same pack.
for map in "$here"/world/maps/*.json; do
  "$python" "$root/tools/mapbuilder/mapbuilder.py" "$map" "$out/stage/assets/maps/$(basename "$map" .json).tmx" >/dev/null
done
# The labels' default font ("fonts/DejaVuSans.ttf") and the bitmap font go into the same pack, with the
# map's background pictures, the wisp's sprite sheet and the hero armature (pictures painted by
# demo/art/paint.py).
mkdir -p "$out/stage/assets/fonts" "$out/stage/assets/pic" "$out/stage/assets/sprites"
cp "$here/world/fonts/DejaVuSans.ttf" "$here/world/fonts/pixel.fnt" "$here/world/fonts/pixel_0.png" \
  "$out/stage/assets/fonts/"
cp -r "$here/world/pic/meadow" "$out/stage/assets/pic/"
cp "$here/world/sprites/wisp.plist" "$here/world/sprites/wisp.png" "$out/stage/assets/sprites/"
mkdir -p "$out/stage/assets/animations/armature"
cp -r "$here/world/animations/armature/hero" "$out/stage/assets/animations/armature/"
# The monster's frame pictures are cut into its sheet and description, which becomes its sprite data
# ("animations/monster/gloop/gloop.bsprite" beside its sheet, in the ".wdp" form the client reads for
# "gloop.png"), in the same pack.
monster=monster/gloop
monster_dir=$out/stage/assets/animations/$monster
mkdir -p "$monster_dir" "$out/sprites"
if ! "$spritetool" sheet "$here/world/animations/$monster/frames" "$monster_dir/gloop.wdp" "$out/sprites/gloop.json" \
  --name "$monster" --ticks 1 2>"$out/sprites/sheet.log"; then
  cat "$out/sprites/sheet.log" >&2
  exit 1
fi
"$spritetool" build "$out/sprites/gloop.json" "$monster_dir/gloop.bsprite"
# The client reads PNG textures in their ".wdp" form, scrambled with the build's key.
wdp_key=$(sed -n 's/^BRAMBLE_WDP_KEY:[A-Z]*=//p' "$build/CMakeCache.txt")
"$python" "$root/tools/wdpwrite/wdpwrite.py" --key "${wdp_key:?no BRAMBLE_WDP_KEY in $build/CMakeCache.txt}" \
  --tree "$out/stage/assets" >/dev/null
"$packtool" pack "$assets/demo.pak" "$out/stage" assets >/dev/null
cp "$here/world/ini/paklist.ini" "$assets/ini/paklist.ini"

# Scripts go into the script pack.
"$scriptpack" build "$here/world" "$assets" scripts >/dev/null

# The path queries on the meadow (map units, y up): a straight walk along the bottom, a walk across the
# pond that goes round it through the way-points, and a walk into the cottage.
paths=(--find-path 100,100:1200,100 --find-path 200,384:1080,384 --find-path 600,700:240,620)

echo "demo: sample world in $assets, update service on $base, game server on $game_address"
window=()
[ "${DEMO_WINDOW:-0}" = 1 ] && window=(--window)
BRAMBLE_LOGIN_PASSWORD=$demo_password "$host" "${window[@]}" --width "${DEMO_WIDTH:-1280}" --height "${DEMO_HEIGHT:-720}" \
  --assets "$assets" --work "$out/work" --frames "$frames" --check-update-at 10 --realtime \
  --login-at 20 --login-server "$game_address" --login-user "$demo_user" \
  --map-at 40 --map 1 "${paths[@]}" --monster-at 50 --monster "$monster" --monster-hues 0,150 --screenshot "$out/last-frame.png" | tee "$out/host.log"
status=${PIPESTATUS[0]}

echo "demo: requests the update service saw:"
"$python" - "$base" <<'PY'
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1] + "_log", timeout=5) as reply:
    for line in reply.read().decode().splitlines():
        print("  GET " + line)
PY
echo "demo: messages the game server decoded:"
"$python" - "$out/game-server.jsonl" <<'PY'
import json, os, sys
if os.path.exists(sys.argv[1]):
    for line in open(sys.argv[1], encoding="utf-8"):
        entry = json.loads(line)
        print("  opcode %d %s%s" % (entry["opcode"], entry["type"], "" if entry["complete"] else " (incomplete)"))
PY
exit "$status"
