#!/usr/bin/env bash
# A new player's first start, through the real binary and save file: 1000 money granted once,
# the first-start marker and lifetime counters saved, the milestone in analytics.jsonl; a second
# start grants nothing. --no-event-service keeps the named events out.
# Usage: first_start.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

"$bin" --headless --frames 60 --save "$tmp/save.db" >"$tmp/out1" 2>"$tmp/err1" || fail "first start exited $?: $(cat "$tmp/err1")"
[ "$(kv ID_CURRENCY_CURRENT)" = 1000 ] || fail "balance after the first start: $(kv ID_CURRENCY_CURRENT)"
[ "$(kv IS_FIRST_TIME)" = 1 ] || fail "IS_FIRST_TIME: $(kv IS_FIRST_TIME)"
[ "$(kv Collection_LifeTime_Money)" = 1000 ] || fail "Collection_LifeTime_Money: $(kv Collection_LifeTime_Money)"
[ "$(kv Collection_LifeTime_Money_Last)" = 2500 ] || fail "Collection_LifeTime_Money_Last: $(kv Collection_LifeTime_Money_Last)"
lines="$tmp/analytics.jsonl"
[ -f "$lines" ] || fail "no analytics.jsonl beside the save"
grep -q '"service":"progression","kind":"progression","status":"Start","names":\["Cash_Collected_1000"\]' "$lines" ||
  fail "no Cash_Collected_1000 progression Start: $(cat "$lines")"
grep -q '"Session_Start"' "$lines" || fail "no session start: $(cat "$lines")"

"$bin" --headless --frames 60 --save "$tmp/save.db" --no-event-service >"$tmp/out2" 2>"$tmp/err2" ||
  fail "second start exited $?: $(cat "$tmp/err2")"
[ "$(kv ID_CURRENCY_CURRENT)" = 1000 ] || fail "the second start granted money: $(kv ID_CURRENCY_CURRENT)"
[ "$(grep -c 'Cash_Collected_1000' "$lines")" = 1 ] || fail "the milestone was reported again"
grep -q "\"kind\":\"named_event\"" "$lines" && fail "named events with the event service unavailable"

# A bare file name is a save in the current directory: its analytics lines go there too.
mkdir "$tmp/bare"
(cd "$tmp/bare" && "$bin" --headless --frames 60 --save save.db >"$tmp/out3" 2>"$tmp/err3") ||
  fail "a start with a bare save name exited $?: $(cat "$tmp/err3")"
[ -f "$tmp/bare/save.db" ] || fail "no save.db in the current directory"
grep -q '"Session_Start"' "$tmp/bare/analytics.jsonl" 2>/dev/null ||
  fail "--save save.db wrote no analytics.jsonl beside it: $(ls "$tmp/bare")"
echo "first start: ok"
