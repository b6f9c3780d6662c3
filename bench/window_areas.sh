#!/usr/bin/env bash
# The window's frame rate and draw calls in each area of the casino in the late-game save
# (bench/data/late_game.txt), the player started at the area's viewpoint
# (tests/e2e/data/viewpoints.txt), then --bench-frames. Run under Xvfb (software GL) by default.
# Usage: bench/window_areas.sh CASINO_BINARY [FRAMES] [SIZE]   (LP_NUM_THREADS is passed through)
set -u
bin="$1"
frames="${2:-300}"
size="${3:-1280x720}"
src="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/xdg"
export CASINO_ASSETS="$src/assets"
fail() { echo "window areas: $*"; exit 1; }
. "$src/tests/e2e/lib/helpers.sh"
xvfb_screen="$size"
"$bin" --headless --save "$tmp/late.db" --scenario "$src/bench/data/late_game.txt" \
  >/dev/null 2>"$tmp/prep" || { cat "$tmp/prep"; exit 1; }
for name in $(viewpoints); do
  cp "$tmp/late.db" "$tmp/run.db"
  rm -f "$tmp/run.db-wal" "$tmp/run.db-shm"
  line=$(on_display "$bin" --window "$size" --start play --start-at "$(viewpoint "$name")" --no-audio \
    --bench-frames "$frames" --save "$tmp/run.db" 2>&1 | grep -E "^bench:|msaa")
  echo "$name: $(echo "$line" | tr '\n' ' ')"
done
