#!/usr/bin/env bash
# Pictures of the world labels, pads and rounds as a player sees them, portrait (540x960) and
# landscape (1280x720), by playing tests/e2e/data/world_shots.txt in the window from a fresh save.
# Under Xvfb when there is no display.
# Usage: scripts/world_shots.sh [CASINO_BINARY] [OUT_DIR] [ASSETS_DIR]
#   (default: the debug build, docs/world, the worktree's assets)
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "world shots: $*"; exit 1; }
. tests/e2e/lib/helpers.sh
out="${2:-docs/world}"
export CASINO_ASSETS="${3:-$PWD/assets}"
picture_setup "${1:-}"
mkdir -p "$out"
for shape in portrait:540x960 landscape:1280x720; do
  name=${shape%%:*}
  run=$(shots_scenario tests/e2e/data/world_shots.txt "$tmp/$name")
  on_display "$bin" --window "${shape#*:}" --start play --no-audio --seed 3 --save "$tmp/$name/save.db" \
    --scenario "$run" >"$tmp/$name/out.txt" 2>&1 || { cat "$tmp/$name/out.txt"; exit 1; }
  for f in "$tmp/$name"/*.png; do
    keep_shot "$f" "$out/$(basename "$f" .png)-$name.png"
    echo "$out/$(basename "$f" .png)-$name.png"
  done
done
