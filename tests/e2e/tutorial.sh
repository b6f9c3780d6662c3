#!/usr/bin/env bash
# The tutorial of the shipped casino played by script through the real binary from a fresh save,
# input only by walking and taps, through its first round to the exchanger; then a restart on
# the same save, where the finished tutorial shows nothing and the lobby brings its one-off hint.
# Usage: tutorial.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

# step DUMP N: hint N and target N are the only ones shown of the five.
step() {
  local i hint target want
  for i in 0 1 2 3 4; do
    want=false
    [ "$i" = "$2" ] && want=true
    hint="$(shown "UI/Tutorial/Hint $i" "$1")"
    [ "$hint" = "$want" ] || fail "$run, $3: hint $i shown=$hint, expected $want"
  done
  for target in "Buy Table" "Pick Up" "Play" "Well Done" "Exchange"; do
    want=false
    [ "$target" = "$4" ] && want=true
    got="$(shown "Casino/Hall/Tutorial Targets/$target" "$1")"
    [ "$got" = "$want" ] || fail "$run, $3: target $target shown=$got, expected $want"
  done
}

run="first run"
out="$("$bin" --headless --save "$tmp/save.db" --scenario "$data/tutorial_1.txt" 2>"$tmp/err1")" ||
  fail "the first run exited $?: $(cat "$tmp/err1")"
mapfile -t dumps < <(echo "$out" | grep '^{')
[ "${#dumps[@]}" = 7 ] || fail "$run: expected 7 dumps, found ${#dumps[@]}"
step "${dumps[0]}" 0 "at the start" "Buy Table"
[ "$(shown "Casino/Hall/Exchanger One/Pad" "${dumps[0]}")" = false ] || fail "$run: the exchanger's pad shows before its step"
step "${dumps[1]}" 1 "after buying roulette One" "Pick Up"
step "${dumps[2]}" 2 "after the pick-up spot" "Play"
# Nothing but the round ends the round step: no volume, no timer.
step "${dumps[3]}" 2 "5 s later" "Play"
[ "$(shown "UI/Tutorial/Chips PopUp" "${dumps[3]}")" = false ] || fail "$run: the chips pop-up still shows 5 s into the round step"
[ "$(shown "UI/Tutorial/Money PopUp" "${dumps[3]}")" = true ] || fail "$run: the money pop-up went before the exchanger step"
step "${dumps[4]}" 3 "after the first round" "Well Done"
[ "$(shown "Casino/Hall/Exchanger One/Pad" "${dumps[4]}")" = false ] || fail "$run: the exchanger's pad shows before its step"
step "${dumps[5]}" 4 "4.5 s after the round" "Exchange"
[ "$(shown "Casino/Hall/Exchanger One/Pad" "${dumps[5]}")" = true ] || fail "$run: the exchanger's pad did not come at its step"
step "${dumps[6]}" none "after buying the exchanger" none

run="second run"
out="$("$bin" --headless --save "$tmp/save.db" --scenario "$data/tutorial_2.txt" 2>"$tmp/err2")" ||
  fail "the second run exited $?: $(cat "$tmp/err2")"
mapfile -t dumps < <(echo "$out" | grep '^{')
[ "${#dumps[@]}" = 3 ] || fail "$run: expected 3 dumps, found ${#dumps[@]}"
step "${dumps[0]}" none "after the restart" none
[ "$(shown "Casino/Lobby/Lobby Hint" "${dumps[0]}")" = false ] || fail "$run: the lobby hint shows before the lobby opens"
[ "$(shown "Casino/Lobby/Lobby Hint" "${dumps[1]}")" = true ] || fail "$run: the lobby opened without its hint"
[ "$(shown "Casino/Lobby/Lobby Hint" "${dumps[2]}")" = false ] || fail "$run: the lobby hint stays after walking onto it"
echo "tutorial: ok"
