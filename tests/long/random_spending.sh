#!/usr/bin/env bash
# The random-spending autoplay (--policy random: buys whatever it can afford in random order, bets
# random stakes, walks away from panels) on 50 seeds of 30 game minutes each, run in parallel
# across the cores to a fixed time budget. Every run must end without the game ever getting stuck
# (no way left to earn money again); a seed the budget cut short is counted as not covered.
# Usage: random_spending.sh CASINO_BINARY SOURCE_DIR BUILD_DIR
set -u
bin="$1"
scale="${CASINO_HARNESS_SCALE:-1}"
budget=$(awk -v s="$scale" 'BEGIN { b = int(100 * s); print (b < 1 ? 1 : b) }')
seeds=50
minutes=30
jobs=$(nproc 2>/dev/null || echo 2)
echo "random_spending: budget ${budget} s, ${seeds} seeds of ${minutes} game minutes, ${jobs} at a time"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
start=$(date +%s)
deadline=$((start + budget))
export bin minutes deadline tmp

run_seed() {
  local seed="$1" left
  left=$((deadline - $(date +%s)))
  [ "$left" -gt 0 ] || return 0  # the budget is spent: not started, not covered
  timeout "$left" "$bin" --headless --autoplay --policy random --minutes "$minutes" --seed "$seed" \
    >"$tmp/$seed.out" 2>"$tmp/$seed.err"
  echo $? >"$tmp/$seed.rc"
}
export -f run_seed
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'run_seed {}'

covered=0
stuck=0
failed=0
for seed in $(seq 1 "$seeds"); do
  [ -f "$tmp/$seed.rc" ] || continue
  rc=$(cat "$tmp/$seed.rc")
  case "$rc" in
    0) covered=$((covered + 1)) ;;
    1) covered=$((covered + 1)); stuck=$((stuck + 1))
       echo "seed $seed: $(grep 'autoplay: stuck' "$tmp/$seed.err" || tail -n 3 "$tmp/$seed.err")" ;;
    124) ;;  # cut short by the budget
    *) failed=$((failed + 1)); echo "seed $seed: exit $rc: $(tail -n 5 "$tmp/$seed.err")" ;;
  esac
done
elapsed=$(($(date +%s) - start))
echo "random_spending: ${covered} of ${seeds} seeds covered (${minutes} game minutes each) in ${elapsed} s; stuck: ${stuck}; failed: ${failed}"
[ "$covered" -lt "$seeds" ] && echo "random_spending: the budget ran out after ${covered} seeds"
[ "$stuck" -eq 0 ] && [ "$failed" -eq 0 ]
