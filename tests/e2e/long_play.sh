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
# milestone NAME: a dump, named in steps (in order) for the checks below. A step named as one of
# the casino's milestones (casino --list-milestones) must be the first dump that milestone shows in.
milestone() { echo "# $1"; echo dump; steps+=("$1"); }
# The start file's own milestones ("# milestone NAME" above its dump) come first.
mapfile -t steps < <(sed -n 's/^# milestone //p' "$src/tests/e2e/data/long_play_start.txt")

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
[ "${#dumps[@]}" = "${#steps[@]}" ] || fail "expected ${#steps[@]} milestones, found ${#dumps[@]}"
"$bin" --list-milestones >"$tmp/milestones" || fail "--list-milestones exited $?"
[ -s "$tmp/milestones" ] || fail "--list-milestones printed nothing"
dump_of() {
  local i
  for ((i = 0; i < ${#steps[@]}; i++)); do [ "${steps[$i]}" = "$1" ] && { echo "${dumps[$i]}"; return; }; done
  fail "no step \"$1\""
}

# The steps' minutes, then each milestone of the game at the first step whose store shows it: a
# step named after a milestone must be where it is first seen.
printf '%s\n' "${dumps[@]}" >"$tmp/dumps"
printf '%s\n' "${steps[@]}" >"$tmp/steps"
python3 - "$tmp/dumps" "$tmp/steps" "$tmp/milestones" <<'PY' || fail "the milestones do not fall on their steps"
import json, re, sys
dumps = [json.loads(l) for l in open(sys.argv[1])]
steps = open(sys.argv[2]).read().splitlines()
for name, d in zip(steps, dumps):
    print('%-22s %5.1f min  money %d' % (name, d['time'] / 60, d['store'].get('ID_CURRENCY_CURRENT', 0)))
ok = True
for line in open(sys.argv[3]).read().splitlines():
    name, rule = line.split('\t')
    key, op, value = re.fullmatch(r'(\S+) (=|>=) (-?\d+)', rule).groups()
    def reached(d):
        stored = d['store'].get(key, 1 if op == '>=' else 0)
        return stored == int(value) if op == '=' else stored >= int(value)
    first = next((i for i, d in enumerate(dumps) if reached(d)), None)
    print('milestone %-12s %s' % (name, 'at step "%s"' % steps[first] if first is not None else 'not reached'))
    if name in steps and first != steps.index(name):
        print('FAIL: milestone "%s" (%s) is first seen at %s, not at its step' %
              (name, rule, 'step "%s"' % steps[first] if first is not None else 'no step'))
        ok = False
named = [s for s in steps if any(l.split('\t')[0] == s for l in open(sys.argv[3]))]
if len(named) < 5:
    print('FAIL: only %d steps are named after milestones' % len(named))
    ok = False
sys.exit(0 if ok else 1)
PY
rest="$(dump_of restaurant)"
[ "$(shown "Casino/Restaurant Wing" "$rest")" = true ] || fail "two stars: the restaurant is not open"
[ "$(shown "Casino/Hall/Venue Locks/Restaurant Lock" "$rest")" = false ] || fail "two stars: the restaurant's lock still shows"
[ "$(shown "Casino/Hall/Venue Locks/Bar Lock" "$rest")" = true ] || fail "two stars: the bar's lock is gone"
[ "$(shown "Casino/Bar Wing" "$rest")" = false ] || fail "two stars: the bar is open"
money() { echo "$1" | python3 -c "import json,sys; print(json.loads(sys.stdin.read())['store'].get('ID_CURRENCY_CURRENT', 0))"; }
[ "$(money "$(dump_of "restaurant collected")")" -gt "$(money "$rest")" ] || fail "the restaurant's money was not collected"
echo "long play: ok"
