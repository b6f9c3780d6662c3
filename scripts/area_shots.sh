#!/usr/bin/env bash
# Pictures of every area of the casino, portrait (540x960) and landscape (960x540), into
# docs/areas/NAME-portrait.png and NAME-landscape.png. A headless prep run opens the whole casino
# (tests/e2e/data/areas_prep.txt); then, per area, the window plays a short scenario with the
# player started at the area's viewpoint (tests/e2e/data/viewpoints.txt) and takes the picture
# once the camera has settled. Under Xvfb when there is no display.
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

fail() { echo "area shots: $*"; exit 1; }
. tests/e2e/lib/helpers.sh
areas=("$@")
[ ${#areas[@]} -gt 0 ] || mapfile -t areas < <(viewpoints | grep -vx antechamber)

export CASINO_ASSETS="$PWD/assets"
"$bin" --headless --save "$tmp/open.db" --scenario tests/e2e/data/areas_prep.txt \
  >/dev/null 2>"$tmp/prep.err" || { cat "$tmp/prep.err"; exit 1; }
mkdir -p docs/areas
for area in "${areas[@]}"; do
  at=$(viewpoint "$area")
  for shape in portrait:540x960 landscape:960x540; do
    name=${shape%%:*}
    cp "$tmp/open.db" "$tmp/shot.db"
    printf 'frames 90\nscreenshot %s\n' "$tmp/$area-$name.png" >"$tmp/shot.txt"
    run "$bin" --window "${shape#*:}" --start play --start-at "$at" --no-audio --save "$tmp/shot.db" \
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
