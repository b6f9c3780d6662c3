#!/usr/bin/env bash
# Pictures of the world labels, pads and rounds as a player sees them, portrait (540x960) and
# landscape (1280x720), by playing tests/e2e/data/world_shots.txt in the window from a fresh save.
# Under Xvfb when there is no display.
# Usage: scripts/world_shots.sh [CASINO_BINARY] [OUT_DIR] [ASSETS_DIR]
#   (default: the debug build, docs/world, the worktree's assets)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-}"
out="${2:-docs/world}"
assets="${3:-$PWD/assets}"
if [ -z "$bin" ]; then
  bash scripts/build.sh debug >/dev/null
  bin=./build/debug/casino
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data"  # never the player's save or window
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi; }
mkdir -p "$out"
for shape in portrait:540x960 landscape:1280x720; do
  name=${shape%%:*}
  mkdir -p "$tmp/$name"
  sed "s#SHOTS#$tmp/$name#g" tests/e2e/data/world_shots.txt >"$tmp/$name/run.txt"
  CASINO_ASSETS="$assets" run "$bin" --window "${shape#*:}" --start play --no-audio --seed 3 \
    --save "$tmp/$name/save.db" --scenario "$tmp/$name/run.txt" >"$tmp/$name/out.txt" 2>&1 || { cat "$tmp/$name/out.txt"; exit 1; }
  for f in "$tmp/$name"/*.png; do
    shot=$(basename "$f" .png)
    if command -v pngquant >/dev/null; then
      pngquant --quality 70-95 --speed 1 --force --output "$out/$shot-$name.png" "$f"
    else
      cp "$f" "$out/$shot-$name.png"
    fi
    echo "$out/$shot-$name.png"
  done
done
