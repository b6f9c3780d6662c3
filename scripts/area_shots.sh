#!/usr/bin/env bash
# Pictures of every area of the casino, portrait (540x960) and landscape (960x540), into
# docs/areas/NAME-portrait.png and NAME-landscape.png. A headless prep run opens the whole casino
# (tests/e2e/data/areas_prep.txt); then, per area, the window plays a short scenario with the
# player started at the area's viewpoint (tests/e2e/data/viewpoints.txt) and takes the picture
# once the camera has settled. Under Xvfb when there is no display.
# Usage: scripts/area_shots.sh [CASINO_BINARY] [AREA...]   (default: the debug build, every area)
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "area shots: $*"; exit 1; }
. tests/e2e/lib/helpers.sh
picture_setup "${1:-}"
[ $# -gt 0 ] && shift
areas=("$@")
[ ${#areas[@]} -gt 0 ] || mapfile -t areas < <(viewpoints | grep -vx antechamber)

"$bin" --headless --save "$tmp/open.db" --scenario tests/e2e/data/areas_prep.txt \
  >/dev/null 2>"$tmp/prep.err" || { cat "$tmp/prep.err"; exit 1; }
mkdir -p docs/areas
for area in "${areas[@]}"; do
  for shape in portrait:540x960 landscape:960x540; do
    name=${shape%%:*}
    cp "$tmp/open.db" "$tmp/shot.db"
    area_shot "$area-$name" "$area" "$tmp/shot.db" "${shape#*:}" 90
    keep_shot "$tmp/$area-$name.png" "docs/areas/$area-$name.png"
    echo "docs/areas/$area-$name.png"
  done
done
