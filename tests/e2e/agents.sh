#!/usr/bin/env bash
# Follower agents in the shipped casino by scenario through the real binary: on a save whose
# balance overflows the player's money stack, the first agent joins beside the player carrying
# the rest on its back, the other two stay away, and the agent follows the player's walk.
# Usage: agents.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

# The save as the game writes it, prepared with sqlite3: no first-start grant, 6000 money.
sqlite3 "$tmp/save.db" "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
  INSERT INTO kv VALUES('IS_FIRST_TIME', 1), ('ID_CURRENCY_CURRENT', 6000);" || fail "sqlite3 could not prepare the save"
out="$("$bin" --headless --save "$tmp/save.db" --scenario "$src/tests/e2e/data/agents.txt" 2>"$tmp/err")" ||
  fail "the run exited $?: $(cat "$tmp/err")"
mapfile -t dumps < <(echo "$out" | grep '^{')
[ "${#dumps[@]}" = 5 ] || fail "expected 5 dumps, found ${#dumps[@]}: $(cat "$tmp/err")"

# field DUMP PATH: "x z shown" of the object at PATH.
field() {
  echo "$1" | grep -o "\"path\":\"$2\",\"position\":\[[^]]*\],\"shown\":[a-z]*" | head -1 |
    sed 's/.*"position":\[\([^,]*\),[^,]*,\([^]]*\)\],"shown":\([a-z]*\)/\1 \2 \3/'
}
bundles() { echo "$1" | grep -o "\"path\":\"$2/Money Point/[^\"]*\"" | wc -l; }

read -r _ _ shown <<<"$(field "${dumps[0]}" "Follower Agent 0")"
[ "$shown" = false ] || fail "agent 0 is in play before anything overflowed"
for i in 1 2; do
  read -r _ _ shown <<<"$(field "${dumps[1]}" "Follower Agent $i")"
  [ "$shown" = false ] || fail "agent $i joined, but the first agent has room"
done
read -r ax az shown <<<"$(field "${dumps[1]}" "Follower Agent 0")"
[ "$shown" = true ] || fail "agent 0 did not join when the money stack overflowed"
[ "$(bundles "${dumps[1]}" "Player")" = 100 ] || fail "the player carries $(bundles "${dumps[1]}" "Player") bundles, not 100"
[ "$(bundles "${dumps[1]}" "Follower Agent 0")" = 20 ] || fail "agent 0 carries $(bundles "${dumps[1]}" "Follower Agent 0") bundles, not 20"

# After each walk (and a short rest) the agent stands close behind the player, having walked too.
for d in 2 3 4; do
  read -r px pz _ <<<"$(field "${dumps[$d]}" "Player")"
  read -r nx nz shown <<<"$(field "${dumps[$d]}" "Follower Agent 0")"
  [ "$shown" = true ] || fail "walk $((d - 1)): agent 0 left play while carrying"
  awk -v px="$px" -v pz="$pz" -v x="$nx" -v z="$nz" -v ox="$ax" -v oz="$az" 'BEGIN {
    near = sqrt((x - px) ^ 2 + (z - pz) ^ 2); moved = sqrt((x - ox) ^ 2 + (z - oz) ^ 2);
    exit !(near < 3.5 && moved > 4) }' ||
    fail "walk $((d - 1)): agent 0 at $nx,$nz (from $ax,$az), the player at $px,$pz: not following"
  ax=$nx
  az=$nz
done
[ "$(bundles "${dumps[4]}" "Follower Agent 0")" = 20 ] || fail "agent 0 lost bundles on the walk"
echo "agents: ok (agent 0 followed to $ax,$az)"
