#!/usr/bin/env bash
# The window's frame rate and draw calls in each area of the casino in the late-game save
# (bench/data/late_game.txt), the player standing in the area: a copy of the assets with the
# player's start moved there, then --bench-frames. Run under Xvfb (software GL) by default.
# Usage: bench/window_areas.sh CASINO_BINARY [FRAMES] [SIZE]   (LP_NUM_THREADS is passed through)
set -u
bin="$1"
frames="${2:-300}"
size="${3:-1280x720}"
src="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/xdg"
CASINO_ASSETS="$src/assets" "$bin" --headless --save "$tmp/late.db" --scenario "$src/bench/data/late_game.txt" \
  >/dev/null 2>"$tmp/prep" || { cat "$tmp/prep"; exit 1; }
run() {
  if [ -n "${DISPLAY:-}" ]; then SDL_VIDEODRIVER=x11 "$@"; else xvfb-run -a -s "-screen 0 ${size}x24" "$@"; fi
}
for area in "hall 6, 0, 0" "lobby 37, 0, 0" "dice 53, 0, 9" "card 53, 0, -9" "horse 72, 0, 11" \
            "car 73, 0, -14" "restaurant 15, 0, -22" "bar 15, 0, 22"; do
  name="${area%% *}"
  pos="${area#* }"
  rm -rf "$tmp/assets"
  cp -r "$src/assets" "$tmp/assets"
  sed -i "0,/\"position\": \[6, 0, 0\],/s//\"position\": [$pos],/" "$tmp/assets/casino.json"
  cp "$tmp/late.db" "$tmp/run.db"
  rm -f "$tmp/run.db-wal" "$tmp/run.db-shm"
  line=$(CASINO_ASSETS="$tmp/assets" run "$bin" --window "$size" --start play --no-audio --bench-frames "$frames" \
    --save "$tmp/run.db" 2>&1 | grep -E "^bench:|msaa")
  echo "$name: $(echo "$line" | tr '\n' ' ')"
done
