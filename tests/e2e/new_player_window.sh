#!/usr/bin/env bash
# A new player's first minutes for real in the window under Xvfb, portrait and landscape: the
# scenario checks that every panel opened lies inside the window and that the next-goal card
# names the lobby once the exchanger is bought; in portrait the start view frames roulette One
# and its neighbours. Arguments: path to the casino binary, source directory.
. "$(dirname "$0")/lib/common.sh" "$@"
set -eo pipefail
need xvfb-run od awk
export SDL_VIDEODRIVER=x11

play() {  # play SCENARIO SIZE NAME: a fresh save, the scenario in the window, its pictures checked
  local dir="$tmp/$3-$2" run
  run=$(shots_scenario "$data/$1" "$dir")
  xrun "$bin" --window "$2" --no-audio --save "$dir/save.db" --scenario "$run" >"$dir/out" 2>"$dir/err" || {
    cat "$dir/err"; fail "$1 at $2 failed"; }
  for shot in "$dir"/*.png; do
    [ "$(png_size "$shot")" = "$2" ] || fail "$shot is $(png_size "$shot"), not $2"
  done
}

play new_player_start.txt 540x960 start
for size in 540x960 1280x720; do
  play new_player_window.txt "$size" play
  n=$(ls "$tmp/play-$size"/*.png | wc -l)
  [ "$n" = 6 ] || fail "$n pictures at $size, expected 6"
done
echo "new player window test: ok (portrait and landscape)"
