#!/usr/bin/env bash
# The long play test: a scripted player, with input only (walking, the stick, taps), goes from a
# fresh save through the home screen and the tutorial, then collects, exchanges and pays its way
# through the lobby, the dice and card rooms and their first tables to the second casino star,
# which opens the restaurant. The store is checked at each milestone, and the simulated minute of
# each is printed (the progression's pace, measured by a player that never dawdles).
# Usage: long_play.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

H="Casino/Hall"
R1="$H/Tables/Roulette One"
R2="$H/Tables/Roulette Two"
D1="Casino/Dice Room/Tables/Dice One"
C1="Casino/Card Room/Tables/Card One"
EXCHANGER="$H/Exchanger One/Counter"
UPGRADE="UI/Upgrade Canvas/Upgrade Panel/Card"

# trip TABLE...: each table's pick-up spot in turn, then the exchanger until the chips are money.
trip() {
  local t
  for t in "$@"; do
    echo "walkto $t/ChipsCollect frames=2400 radius=0.3"
    echo "seconds 2.5"
  done
  echo "walkto $EXCHANGER frames=2400 radius=0.4"
  echo "seconds $((1 + $# * 3))"
}
# save N PAD TABLE...: N trips, each paying what it brought into PAD (8 s on the pad: the casino
# star takes up to 1000 a second there, the other pads more).
save() {
  local n=$1 pad=$2 i
  shift 2
  for ((i = 0; i < n; i++)); do
    trip "$@"
    echo "walkto $pad frames=2400 radius=0.3"
    echo "seconds 8"
  done
}
# upgrade TABLE: a faster chip at the table, bought in its upgrade panel.
upgrade() {
  echo "walkto $1/Upgrade Spot frames=2400 radius=0.3"
  echo "seconds 1"
  echo "tap $UPGRADE/Time/Buy"
  echo "tap $UPGRADE/Close"
}
# milestone NAME: a dump the checks below find by the order of the milestones.
milestone() { echo "# $1"; echo dump; }

{
  cat "$src/tests/e2e/data/long_play_start.txt"
  save 3 "Casino/Lobby/Lobby/Pad" "$R1"
  echo "expect MINIGAME_LOBBY_UNLOCKED 1"
  milestone lobby
  # The lobby's one-off hint waits over the dice room's pad; walking onto it closes it.
  echo "walkto pos:32,0 frames=900 radius=0.5"
  echo "walkto Casino/Lobby/Lobby Hint frames=900 radius=0.3"
  echo "seconds 1"
  echo "expect Tutori6_Complete 1"
  save 3 "$R2/Unlock Pad" "$R1"
  echo "expect MINIGAME_MACHINE_ROLLETE_UNLOCKED_2 1"
  milestone "roulette Two"
  # A round of both tables for the money of a faster chip at roulette One.
  trip "$R1" "$R2"
  upgrade "$R1"
  echo "expect MACHINE_DATA_ROLLETE_TIME_NO_1 1"
  save 4 "Casino/Lobby/Lobby/Next Pads/Dice Pad" "$R1" "$R2"
  echo "expect MINIGAME_DICE_UNLOCKED 1"
  milestone "dice room"
  save 2 "$D1/Unlock Pad" "$R1" "$R2"
  echo "expect MINIGAME_MACHINE_DICE_UNLOCKED_1 1"
  milestone "dice One"
  trip "$R1" "$R2" "$D1"
  upgrade "$R2"
  echo "expect MACHINE_DATA_ROLLETE_TIME_NO_2 1"
  save 3 "Casino/Card Room/Pad" "$R1" "$R2" "$D1"
  echo "expect MINIGAME_CARD_UNLOCKED 1"
  milestone "card room"
  save 1 "$C1/Unlock Pad" "$R1" "$R2" "$D1"
  echo "expect MINIGAME_MACHINE_CARD_UNLOCKED_1 1"
  milestone "card One"
  save 5 "$H/Upgrades/Casino Star Pad" "$R1" "$R2" "$D1" "$C1"
  echo "expect DATA_CASINOSTARLEVELINT_VALUE 2"
  # The camera shows the restaurant opening; the player walks again 4.2 s later.
  echo "seconds 5"
  milestone restaurant
  # Its first bundle comes 5 s after it opens; the player collects it at the restaurant.
  echo "walkto pos:27,-13 frames=1200 radius=0.5"
  echo "walkto tag:RestaurentCollect frames=1200 radius=0.4"
  echo "seconds 3"
  milestone "restaurant collected"
} >"$tmp/play.txt"

out="$("$bin" --headless --start home --seed 1 --save "$tmp/save.db" --scenario "$tmp/play.txt" 2>"$tmp/err")" ||
  fail "the run exited $?: $(grep -v '^Hello$' "$tmp/err")"
mapfile -t dumps < <(echo "$out" | grep '^{')
names=(exchanger lobby "roulette Two" "dice room" "dice One" "card room" "card One" restaurant "restaurant collected")
[ "${#dumps[@]}" = "${#names[@]}" ] || fail "expected ${#names[@]} milestones, found ${#dumps[@]}"

# The milestones' minutes, and what the player sees at the last ones.
for ((i = 0; i < ${#names[@]}; i++)); do
  echo "${dumps[$i]}" | python3 -c "
import json, sys
d = json.loads(sys.stdin.read())
print('%-22s %5.1f min  money %d' % (sys.argv[1], d['time'] / 60, d['store'].get('ID_CURRENCY_CURRENT', 0)))" "${names[$i]}"
done
rest="${dumps[7]}"
[ "$(shown "Casino/Restaurant Wing" "$rest")" = true ] || fail "two stars: the restaurant is not open"
[ "$(shown "Casino/Hall/Venue Locks/Restaurant Lock" "$rest")" = false ] || fail "two stars: the restaurant's lock still shows"
[ "$(shown "Casino/Hall/Venue Locks/Bar Lock" "$rest")" = true ] || fail "two stars: the bar's lock is gone"
[ "$(shown "Casino/Bar Wing" "$rest")" = false ] || fail "two stars: the bar is open"
money() { echo "$1" | python3 -c "import json,sys; print(json.loads(sys.stdin.read())['store'].get('ID_CURRENCY_CURRENT', 0))"; }
[ "$(money "${dumps[8]}")" -gt "$(money "$rest")" ] || fail "the restaurant's money was not collected"
echo "long play: ok"
