#!/usr/bin/env bash
# The first loop of the shipped casino played by script through the real binary, input only by
# walking, the stick and a tap, then a restart on the same save that must find everything as it was.
# Usage: first_loop.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

check() {  # check DUMP PATH WANT
  local got
  got="$(shown "$2" "$1")"
  [ "$got" = "$3" ] || fail "$run: $2 shown=$got, expected $3"
}

# The floor chips' layout comes from the seeded draws made at start (every look drawn at start among
# them): seed 1 lays out every third chip, which the scenario's numbers assume.
run="first run"
out="$("$bin" --headless --seed 1 --save "$tmp/save.db" --scenario "$data/first_loop_1.txt" 2>"$tmp/err1")" ||
  fail "the first run exited $?: $(cat "$tmp/err1")"
last="$(echo "$out" | grep '^{' | tail -1)"
check "$last" "Casino/Lobby/Lobby/Lock Sign" false
check "$last" "Casino/Lobby/Lobby/Next Pads/Dice Pad" true
check "$last" "Casino/Hall/Exchanger One/Counter" true
check "$last" "Casino/Hall/Exchanger One/Pad" false
# The lobby's opening showed its one-off hint over the dice room's pad; it waits there.
check "$last" "Casino/Lobby/Lobby Hint" true
# The balance reached 0 on the last pad: no bundle is left on the player's back.
echo "$last" | grep -q '"path":"Player/Money Point/' && fail "$run: bundles left on the money stack at balance 0"

run="second run"
out="$("$bin" --headless --seed 1 --save "$tmp/save.db" --scenario "$data/first_loop_2.txt" 2>"$tmp/err2")" ||
  fail "the second run exited $?: $(cat "$tmp/err2")"
first="$(echo "$out" | grep '^{' | head -1)"
check "$first" "Casino/Hall/Tables/Roulette One/Lock" false
check "$first" "Casino/Hall/Tables/Roulette One/Unlock Pad" false
check "$first" "Casino/Hall/Tables/Roulette Two/Unlock Pad" true
check "$first" "Casino/Hall/Exchanger One/Counter" true
check "$first" "Casino/Hall/Exchanger One/Pad" false
check "$first" "Casino/Lobby/Lobby/Lock Sign" false
check "$first" "Casino/Lobby/Lobby/Next Pads/Dice Pad" true
# Only the moment the lobby opens shows its hint, not a later start.
check "$first" "Casino/Lobby/Lobby Hint" false
last="$(echo "$out" | grep '^{' | tail -1)"
money="$(echo "$last" | grep -o '"ID_CURRENCY_CURRENT":[0-9]*' | cut -d: -f2)"
[ "${money:-0}" -gt 0 ] || fail "$run: roulette One made no chips to exchange after the restart (money ${money:-none})"
echo "first loop: ok (money after the restart's exchange: $money)"
