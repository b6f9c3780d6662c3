#!/usr/bin/env bash
# A new player's first minutes for real in the window under Xvfb, portrait and landscape: the
# scenario checks that every panel opened lies inside the window and that the next-goal card
# names the lobby once the exchanger is bought; in portrait the start view frames roulette One
# and its neighbours. Arguments: path to the casino binary, source directory.
set -euo pipefail
BIN=$1
SRC=$2
for tool in xvfb-run od awk; do
  command -v "$tool" >/dev/null || { echo "new player window test: $tool missing (scripts/deps.sh installs it)"; exit 1; }
done
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export XDG_DATA_HOME="$TMP/data"
export CASINO_ASSETS="$SRC/assets"
export SDL_VIDEODRIVER=x11
. "$(dirname "$0")/lib/helpers.sh"
fail() { echo "new player window test: $*"; exit 1; }
xrun() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

play() {  # play SCENARIO SIZE NAME: a fresh save, the scenario in the window, its pictures checked
  local dir="$TMP/$3-$2"
  mkdir -p "$dir"
  sed "s#SHOTS#$dir#g" "$SRC/tests/e2e/data/$1" >"$dir/run.txt"
  xrun "$BIN" --window "$2" --no-audio --save "$dir/save.db" --scenario "$dir/run.txt" >"$dir/out" 2>"$dir/err" || {
    cat "$dir/err"; fail "$1 at $2 failed"; }
  for shot in "$dir"/*.png; do
    [ "$(png_size "$shot")" = "$2" ] || fail "$shot is $(png_size "$shot"), not $2"
  done
}

play new_player_start.txt 540x960 start
for size in 540x960 1280x720; do
  play new_player_window.txt "$size" play
  n=$(ls "$TMP/play-$size"/*.png | wc -l)
  [ "$n" = 6 ] || fail "$n pictures at $size, expected 6"
done
echo "new player window test: ok (portrait and landscape)"
