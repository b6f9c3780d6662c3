#!/usr/bin/env bash
# The rooms beyond the lobby played by script through the real binary: from a save past the first
# loop (prepared by a first run), the dice room is paid on its pad and walked into through its
# doors, a table bought inside, then the card room; a restart finds both rooms open.
# Usage: rooms_walk.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"


"$bin" --headless --save "$tmp/save.db" --scenario "$data/rooms_prep.txt" >/dev/null 2>"$tmp/err0" ||
  fail "preparing the save exited $?: $(cat "$tmp/err0")"

out="$("$bin" --headless --save "$tmp/save.db" --scenario "$data/rooms_walk.txt" 2>"$tmp/err1")" ||
  fail "the walk exited $?: $(cat "$tmp/err1")"
last="$(echo "$out" | grep '^{' | tail -1)"
read -r px pz < <(position "Player" "$last")
# The card room lies past the antechamber (x 49-68, z -18..0).
awk -v x="$px" -v z="$pz" 'BEGIN{exit !(x > 49.5 && x < 68 && z < 0 && z > -18)}' ||
  fail "the player ended at $px $pz, not inside the card room"
[ "$(shown "Casino/Dice Room/Lock" "$last")" = false ] || fail "the dice room's lock is still shown"
[ "$(shown "Casino/Card Room/Lock" "$last")" = false ] || fail "the card room's lock is still shown"
[ "$(shown "Casino/Horse Room/Lock" "$last")" = true ] || fail "the horse room's lock is gone"

# A restart: both rooms open, their price labels gone, the horse room still priced in full.
cat >"$tmp/restart.txt" <<'SCRIPT'
frames 30
expecttext Casino/Horse Room/Pad/Plate/Price Label/Value = 20000
dump
SCRIPT
out="$("$bin" --headless --save "$tmp/save.db" --scenario "$tmp/restart.txt" 2>"$tmp/err2")" ||
  fail "the restart exited $?: $(cat "$tmp/err2")"
last="$(echo "$out" | grep '^{' | tail -1)"
for room in "Dice Room" "Card Room"; do
  [ "$(shown "Casino/$room/Lock" "$last")" = false ] || fail "restart: the $room's lock is shown"
done
[ "$(shown "Casino/Dice Room/Price Label/Value" "$last")" = false ] || fail "restart: the dice room's price is shown"
[ "$(shown "Casino/Card Room/Pad/Plate/Price Label/Value" "$last")" = false ] || fail "restart: the card room's price is shown"
echo "rooms walk: ok (player in the card room at $px $pz)"
