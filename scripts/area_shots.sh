#!/usr/bin/env bash
# Pictures of every area of the casino, portrait (540x960) and landscape (960x540), into
# docs/areas/NAME-portrait.png and NAME-landscape.png. A headless prep run opens the whole casino
# (tests/e2e/data/areas_prep.txt); then, per area, the window plays a short scenario with the
# player placed at the area's viewpoint (a copy of the assets with the start moved) and takes the
# picture once the camera has settled. Under Xvfb when there is no display.
# Usage: scripts/area_shots.sh [CASINO_BINARY] [AREA...]   (default: the debug build, every area)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-}"
[ $# -gt 0 ] && shift
if [ -z "$bin" ]; then
  bash scripts/build.sh debug >/dev/null
  bin=./build/debug/casino
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data"  # never the player's save or window
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi; }

# Where the player stands for each area's picture (the camera looks along +x from behind).
declare -A spot=(
  [hall]="13, 0, -1"
  [exchanger]="6.5, 0, -7"
  [lobby]="35, 0, 1"
  [dice_room]="52, 0, 9"
  [card_room]="52, 0, -9"
  [horse_room]="72, 0, 11"
  [car_room]="73, 0, -14"
  [restaurant]="9, 0, -21"
  [bar]="9, 0, 21"
)
areas=("$@")
[ ${#areas[@]} -gt 0 ] || areas=(hall exchanger lobby dice_room card_room horse_room car_room restaurant bar)

CASINO_ASSETS="$PWD/assets" "$bin" --headless --save "$tmp/open.db" --scenario tests/e2e/data/areas_prep.txt \
  >/dev/null 2>"$tmp/prep.err" || { cat "$tmp/prep.err"; exit 1; }
mkdir -p docs/areas
for area in "${areas[@]}"; do
  at="${spot[$area]:?unknown area $area}"
  rm -rf "$tmp/assets"
  cp -r assets "$tmp/assets"
  # The player object's start is the first "position": [6, 0, 0] in casino.json.
  sed -i "0,/\"position\": \[6, 0, 0\],/s//\"position\": [$at],/" "$tmp/assets/casino.json"
  grep -q "\"position\": \[$at\]," "$tmp/assets/casino.json" || { echo "cannot place the player at $at"; exit 1; }
  for shape in portrait:540x960 landscape:960x540; do
    name=${shape%%:*}
    cp "$tmp/open.db" "$tmp/shot.db"
    printf 'frames 90\nscreenshot %s\n' "$tmp/$area-$name.png" >"$tmp/shot.txt"
    CASINO_ASSETS="$tmp/assets" run "$bin" --window "${shape#*:}" --start play --no-audio --save "$tmp/shot.db" \
      --scenario "$tmp/shot.txt" >"$tmp/shot.out" 2>&1 || { cat "$tmp/shot.out"; exit 1; }
    # Committed pictures: 256-colour PNGs when pngquant is there (a fifth of the size).
    if command -v pngquant >/dev/null; then
      pngquant --quality 70-95 --speed 1 --force --output "docs/areas/$area-$name.png" "$tmp/$area-$name.png"
    else
      cp "$tmp/$area-$name.png" "docs/areas/$area-$name.png"
    fi
    echo "docs/areas/$area-$name.png"
  done
done
