#!/usr/bin/env bash
# One round at each of the five table families, played by script through the real binary: walk
# onto the play point, bet red once, wait for the round to settle, walk off. Each round must end
# as a win (chips up by the stake) or a loss (the stake gone and money paid) and nothing else.
# Usage: table_rounds.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

"$bin" --headless --save "$tmp/save.db" --scenario "$data/table_rounds_prep.txt" >/dev/null 2>"$tmp/err0" ||
  fail "preparing the save exited $?: $(cat "$tmp/err0")"

# store KEY DUMP: the stored value of KEY in a dump line.
store() { echo "$2" | python3 -c "import json,sys; print(json.loads(sys.stdin.read())['store'].get('$1', 0))"; }

for point in "Casino/Hall/Tables/Roulette One/PlayPoint" "Casino/Dice Room/Tables/Dice One/PlayPoint" \
  "Casino/Card Room/Tables/Card One/PlayPoint" "Casino/Horse Room/Horse One/PlayPoint" \
  "Casino/Car Room/Car One/PlayPoint"; do
  cat >"$tmp/round.txt" <<SCRIPT
frames 2
walkto $point frames=2400 radius=0.3
seconds 0.2
dump
seconds 1.5
tap text:RED
dump
seconds 2
dump
SCRIPT
  # Rounds take 6-12 s from the stake to the panel closing; wait in steps and leave once closed.
  for i in $(seq 1 30); do printf 'seconds 0.5\ndump\n' >>"$tmp/round.txt"; done
  out="$("$bin" --headless --save "$tmp/save.db" --scenario "$tmp/round.txt" 2>"$tmp/err")" ||
    fail "$point: the run exited $?: $(cat "$tmp/err")"
  mapfile -t dumps < <(echo "$out" | grep '^{')
  before="${dumps[0]}"
  staked="${dumps[1]}"
  chips0="$(store ID_CURRENCY_CHIPS_CURRENT "$before")"
  money0="$(store ID_CURRENCY_CURRENT "$before")"
  chips1="$(store ID_CURRENCY_CHIPS_CURRENT "$staked")"
  stake=$((chips0 - chips1))
  [ "$stake" -gt 0 ] || fail "$point: pressing RED staked nothing (chips $chips0 -> $chips1)"
  [ "$(shown "UI/Betting Panel/Mini Game Panel" "${dumps[2]}")" = true ] || fail "$point: the panel closed during the round"
  settled=""
  for ((i = 3; i < ${#dumps[@]}; i++)); do
    if [ "$(shown "UI/Betting Panel/Mini Game Panel" "${dumps[$i]}")" = false ]; then settled="${dumps[$i]}"; break; fi
  done
  [ -n "$settled" ] || fail "$point: the round never closed its panel"
  chips2="$(store ID_CURRENCY_CHIPS_CURRENT "$settled")"
  money2="$(store ID_CURRENCY_CURRENT "$settled")"
  if [ "$chips2" -gt "$chips0" ]; then
    [ "$((chips2 - chips0))" = "$stake" ] || fail "$point: a win paid $((chips2 - chips0)) chips for a stake of $stake"
    [ "$money2" -ge "$money0" ] || fail "$point: a win cost money ($money0 -> $money2)"
    echo "$point: won $stake chips"
  else
    [ "$chips2" = "$chips1" ] || fail "$point: a loss changed the chips after the stake ($chips1 -> $chips2)"
    [ "$money2" -lt "$money0" ] || fail "$point: a loss took no money ($money0 -> $money2)"
    echo "$point: lost $stake chips and $((money0 - money2)) money"
  fi
done
echo "table rounds: ok"
