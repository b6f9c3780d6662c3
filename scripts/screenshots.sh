#!/usr/bin/env bash
# Regenerates the screen pictures in docs/ by playing a scenario in the window (portrait and
# landscape): the home screen, the settings panel and the first moment of play, the characters
# close up (docs/characters.png), then every area of the casino (scripts/area_shots.sh,
# docs/areas/). Under Xvfb when there is no display. Builds the game first (debug build).
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "screenshots: $*"; exit 1; }
. tests/e2e/lib/helpers.sh
picture_setup ""
for shape in portrait:540x960 landscape:960x540; do
  name=${shape%%:*}
  run=$(shots_scenario tests/e2e/data/screens_window.txt "$tmp/$name")
  on_display "$bin" --window "${shape#*:}" --no-audio --save "$tmp/$name/save.db" --scenario "$run" >/dev/null
  for shot in home settings play; do keep_shot "$tmp/$name/$shot.png" "docs/$shot-$name.png"; done
done
# The characters close up: one of each hair style, the first in one of the player's outfits.
on_display "$bin" --render-scene tests/e2e/data/characters_scene.json --window 960x540 --frames 10 \
  --no-audio --screenshot docs/characters.png >/dev/null
ls -l docs/*-portrait.png docs/*-landscape.png docs/characters.png
# And every area of the casino, portrait and landscape, into docs/areas/.
bash scripts/area_shots.sh "$bin"
