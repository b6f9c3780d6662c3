#!/usr/bin/env bash
# Regenerates the screen pictures in docs/ by playing a scenario in the window (portrait and
# landscape): the home screen, the settings panel and the first moment of play, the characters
# close up (docs/characters.png), then every area of the casino (scripts/area_shots.sh,
# docs/areas/). Under Xvfb when there is no display. Builds the game first (debug build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh debug >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data"  # never the player's save or window
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi; }
for shape in portrait:540x960 landscape:960x540; do
  name=${shape%%:*}
  size=${shape#*:}
  mkdir -p "$tmp/$name"
  sed "s#SHOTS#$tmp/$name#g" tests/e2e/data/screens_window.txt >"$tmp/$name/run.txt"
  run ./build/debug/casino --window "$size" --no-audio --save "$tmp/$name/save.db" --scenario "$tmp/$name/run.txt" >/dev/null
  for shot in home settings play; do
    # 256-colour PNGs when pngquant is there (a fifth of the size).
    if command -v pngquant >/dev/null; then
      pngquant --quality 70-95 --speed 1 --force --output "docs/$shot-$name.png" "$tmp/$name/$shot.png"
    else
      cp "$tmp/$name/$shot.png" "docs/$shot-$name.png"
    fi
  done
done
# The characters close up: one of each hair style, the first in one of the player's outfits.
run ./build/debug/casino --render-scene tests/e2e/data/characters_scene.json --window 960x540 --frames 10 \
  --no-audio --screenshot docs/characters.png >/dev/null
ls -l docs/*-portrait.png docs/*-landscape.png docs/characters.png
# And every area of the casino, portrait and landscape, into docs/areas/.
bash scripts/area_shots.sh ./build/debug/casino
