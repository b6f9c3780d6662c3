#!/usr/bin/env bash
# kill -9 at random moments of an autoplayed game, over and over on one save. After every kill:
# the save passes SQLite's integrity_check, no value that only ever rises has fallen, every
# milestone the game printed before it was killed is in the save, and the next start opens the
# save without finding it damaged (a consistent reload).
# Usage: kill9.sh CASINO_BINARY SOURCE_DIR BUILD_DIR   (budget: 90 s x CASINO_HARNESS_SCALE)
set -u
bin="$1"
src="$2"
budget=$(awk -v s="${CASINO_HARNESS_SCALE:-1}" 'BEGIN { printf "%d", 90 * s }')
seed="${CASINO_KILL_SEED:-$$}"
RANDOM=$seed
tmp="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
export CASINO_ASSETS="$src/assets"
export XDG_DATA_HOME="$tmp/xdg"
save="$tmp/save.db"
echo "kill9: budget ${budget} s, seed $seed"

# Keys that only ever rise while playing: lifetime totals, unlock flags, levels, round counters.
rising="key IN ('Collection_LifeTime_Money', 'Collection_LifeTime_Chip', 'IS_FIRST_TIME',
  'DATA_LUCKFACTORLEVEL_VALUE', 'DATA_CLOTHINGLEVEL_VALUE', 'DATA_MONEYFACTORLEVEL_VALUE',
  'DATA_CASINOSTARLEVEL_VALUE', 'DATA_CASINOSTARLEVELINT_VALUE')
  OR key GLOB 'MINIGAME_*_UNLOCKED' OR key GLOB 'MINIGAME_MACHINE_*_UNLOCKED_[0-9]*'
  OR key GLOB 'EXCHANGER_CURRENT_UNLOCKED_[0-9]*' OR key GLOB 'MACHINE_DATA_*_NO_[0-9]*'
  OR key GLOB 'Minigame_*_Count'"
# What each milestone line of the autoplay means in the save.
milestone_sql() {
  case "$1" in
    "table One") echo "SELECT value = 1 FROM kv WHERE key = 'MINIGAME_MACHINE_ROLLETE_UNLOCKED_1'" ;;
    exchanger) echo "SELECT value = 1 FROM kv WHERE key = 'EXCHANGER_CURRENT_UNLOCKED_1'" ;;
    lobby) echo "SELECT value = 1 FROM kv WHERE key = 'MINIGAME_LOBBY_UNLOCKED'" ;;
    "dice room") echo "SELECT value = 1 FROM kv WHERE key = 'MINIGAME_DICE_UNLOCKED'" ;;
    "card room") echo "SELECT value = 1 FROM kv WHERE key = 'MINIGAME_CARD_UNLOCKED'" ;;
    restaurant) echo "SELECT value >= 2 FROM kv WHERE key = 'DATA_CASINOSTARLEVELINT_VALUE'" ;;
    "horse room") echo "SELECT value = 1 FROM kv WHERE key = 'MINIGAME_HORSE_UNLOCKED'" ;;
    "car room") echo "SELECT value = 1 FROM kv WHERE key = 'MINIGAME_CAR_UNLOCKED'" ;;
    bar) echo "SELECT value >= 4 FROM kv WHERE key = 'DATA_CASINOSTARLEVELINT_VALUE'" ;;
    *) echo "" ;;
  esac
}
q() { sqlite3 -readonly "$save" "$1" 2>&1; }

kills=0 reloads=0 problems=0 milestones=0 checked_keys=0
: >"$tmp/rising.prev"
problem() {
  echo "kill9: after kill $kills: $*"
  problems=$((problems + 1))
}
start=$(date +%s)
while [ $(($(date +%s) - start)) -lt "$budget" ]; do
  run=$((kills + 1))
  "$bin" --headless --autoplay --minutes 100000 --seed "$run" --save "$save" >/dev/null 2>"$tmp/err" &
  pid=$!
  # 0.05 to 1.0 s: from the middle of the start (the scene loading, the save opening) to well
  # into play, so the kill finds every stage, a commit among them.
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.05 + (r % 950) / 1000 }')"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    problem "the game ended by itself ($?): $(tail -3 "$tmp/err")"
    pid=""
    continue
  fi
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  kills=$((kills + 1))

  # The start this run made was a reload of the save the last kill left.
  if grep -E "store: .*(damaged|unusable|not a save|cannot open|skipping)" "$tmp/err" >/dev/null; then
    problem "the reload found the save damaged: $(grep 'store:' "$tmp/err" | head -3)"
  elif [ "$kills" -gt 1 ]; then
    reloads=$((reloads + 1))
  fi
  [ -f "$save" ] || continue
  check="$(q 'PRAGMA integrity_check')"
  [ "$check" = ok ] || problem "integrity_check: $check"

  q "SELECT key, value FROM kv WHERE $rising ORDER BY key" | tr '|' ' ' >"$tmp/rising.now"
  while read -r key old; do
    now="$(awk -v k="$key" '$1 == k { print $2 }' "$tmp/rising.now")"
    checked_keys=$((checked_keys + 1))
    if [ -z "$now" ]; then
      problem "$key vanished (was $old)"
    elif [ "$now" -lt "$old" ]; then
      problem "$key fell from $old to $now"
    fi
  done <"$tmp/rising.prev"
  cp "$tmp/rising.now" "$tmp/rising.prev"

  # Milestones printed before the kill: "autoplay: dice room at 3:12" (and those open already).
  {
    sed -n 's/^autoplay: \(.*\) at [0-9:]*$/\1/p' "$tmp/err"
    sed -n 's/^autoplay: open from the save: //p' "$tmp/err" | tr ',' '\n' | sed 's/^ *//'
  } | sort -u >"$tmp/milestones"
  while read -r m; do
    sql="$(milestone_sql "$m")"
    [ -n "$sql" ] || continue
    milestones=$((milestones + 1))
    [ "$(q "$sql")" = 1 ] || problem "milestone \"$m\" was printed but is not in the save"
  done <"$tmp/milestones"
done

lifetime="$(q "SELECT value FROM kv WHERE key = 'Collection_LifeTime_Money'")"
echo "kill9: $kills kills, $reloads consistent reloads, $milestones printed milestones found in the save," \
  "$checked_keys rising values checked, lifetime money at the end ${lifetime:-0}"
echo "kill9: $problems problems"
[ "$problems" = 0 ] && [ "$kills" -gt 0 ]
