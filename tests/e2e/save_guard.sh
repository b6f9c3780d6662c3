#!/usr/bin/env bash
# The save is never moved or shared: a second copy of the game on a save the first one holds
# refuses at start (exit 2) and touches nothing; a --save naming a directory is refused (exit 2)
# and the directory stays where it is.
# Usage: save_guard.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"
first=""
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# The first copy runs long enough (about 11 simulated days) to be found running.
"$bin" --headless --seconds 1000000 --save "$tmp/save.db" >"$tmp/out1" 2>"$tmp/err1" &
first=$!
for _ in $(seq 1 600); do
  [ "$(kv ID_CURRENCY_CURRENT 2>/dev/null)" = 1000 ] && break
  kill -0 "$first" 2>/dev/null || fail "the first copy ended early: $(cat "$tmp/err1")"
  sleep 0.1
done
[ "$(kv ID_CURRENCY_CURRENT)" = 1000 ] || fail "the first copy never saved its opening balance"

"$bin" --headless --frames 5 --save "$tmp/save.db" >"$tmp/out2" 2>"$tmp/err2"
code=$?
[ "$code" = 2 ] || fail "the second copy exited $code, not 2: $(cat "$tmp/err2")"
grep -q "in use by another running copy" "$tmp/err2" || fail "second copy's message: $(cat "$tmp/err2")"
grep -q "locked\|works again" "$tmp/err1" && fail "the first copy was disturbed: $(cat "$tmp/err1")"
kill -0 "$first" 2>/dev/null || fail "the first copy stopped"
kill "$first"
wait "$first" 2>/dev/null
first=""
ls "$tmp" | grep -q corrupt && fail "something was moved aside: $(ls "$tmp")"
[ "$(kv ID_CURRENCY_CURRENT)" = 1000 ] || fail "the save after both: $(kv ID_CURRENCY_CURRENT)"

# With the first copy gone the save opens again.
"$bin" --headless --frames 5 --save "$tmp/save.db" >"$tmp/out3" 2>"$tmp/err3" ||
  fail "a later start exited $?: $(cat "$tmp/err3")"

# A directory given as the save is refused and stays.
mkdir -p "$tmp/Documents"
echo mine >"$tmp/Documents/letter.txt"
"$bin" --headless --frames 5 --save "$tmp/Documents" >"$tmp/out4" 2>"$tmp/err4"
code=$?
[ "$code" = 2 ] || fail "a directory as the save exited $code, not 2: $(cat "$tmp/err4")"
grep -q "is a directory" "$tmp/err4" || fail "directory message: $(cat "$tmp/err4")"
[ "$(cat "$tmp/Documents/letter.txt")" = mine ] || fail "the directory was moved"
ls "$tmp" | grep -q corrupt && fail "something was moved aside: $(ls "$tmp")"
echo "save guard: ok"
