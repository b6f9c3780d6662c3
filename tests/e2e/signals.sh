#!/usr/bin/env bash
# SIGTERM and SIGINT end a headless run the way the window's close button does: the frame under
# way finishes, its changes are saved, the report is written, the summary printed, exit 0. A file
# size limit does not kill the game (SIGXFSZ): a write past it fails like one on a full disk, the
# save goes on being written, and the analytics file says once that it cannot be written and
# holds whole lines only.
# Usage: signals.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT

# until_saved SAVE PID: waits until the game has saved a balance.
until_saved() {
  for _ in $(seq 1 600); do
    [ -n "$(kv ID_CURRENCY_CURRENT "$1" 2>/dev/null)" ] && return 0
    kill -0 "$2" 2>/dev/null || fail "the game ended early: $(cat "$(dirname "$1")/err")"
    sleep 0.1
  done
  fail "the game never saved a balance"
}
# summary_money ERR: the money of the closing summary line.
summary_money() { sed -n 's/^casino: [0-9]* frames, .*, money \([0-9-]*\)$/\1/p' "$1" | tail -1; }

for sig in TERM INT; do
  d="$tmp/$sig"
  mkdir -p "$d"
  "$bin" --headless --seconds 1000000 --save "$d/save.db" --report "$d/report" >/dev/null 2>"$d/err" &
  pid=$!
  until_saved "$d/save.db" "$pid"
  sleep 0.3
  kill -"$sig" "$pid"
  wait "$pid"
  code=$?
  pid=""
  [ "$code" = 0 ] || fail "SIG$sig: exited $code: $(tail -3 "$d/err")"
  # Closed as at any clean exit: SQLite's log is merged back into the save and removed.
  [ -e "$d/save.db-wal" ] && fail "SIG$sig: the log was not merged back: $(ls -la "$d")"
  grep -q "^casino: stopped by SIG$sig after frame [0-9]*; the game was saved$" "$d/err" ||
    fail "SIG$sig: no closing line: $(tail -3 "$d/err")"
  [ -s "$d/report/summary.txt" ] || fail "SIG$sig: no report: $(ls "$d/report" 2>&1)"
  money="$(summary_money "$d/err")"
  [ -n "$money" ] && [ "$money" = "$(kv ID_CURRENCY_CURRENT "$d/save.db")" ] ||
    fail "SIG$sig: summary money ${money:-none}, saved $(kv ID_CURRENCY_CURRENT "$d/save.db")"
done

# The autoplay ends the same way, with its closing lines.
d="$tmp/autoplay"
mkdir -p "$d"
"$bin" --headless --autoplay --minutes 1000 --save "$d/save.db" >/dev/null 2>"$d/err" &
pid=$!
until_saved "$d/save.db" "$pid"
sleep 1
kill -TERM "$pid"
wait "$pid"
code=$?
pid=""
[ "$code" = 0 ] || fail "autoplay: exited $code: $(tail -3 "$d/err")"
grep -q "^autoplay: [0-9]* rounds played" "$d/err" || fail "autoplay: no closing lines: $(tail -3 "$d/err")"
[ "$(summary_money "$d/err")" = "$(kv ID_CURRENCY_CURRENT "$d/save.db")" ] || fail "autoplay: money not saved"

# A file size limit of 48 KB, with the analytics file of earlier sessions nearly that long: it
# soon reaches the limit; the save's log would too (a few KB of save, up to 64 pages of log).
d="$tmp/limit"
mkdir -p "$d"
for i in $(seq 1 635); do echo '{"service":"progression","kind":"session_start","names":[],"parameters":{}}'; done \
  >"$d/analytics.jsonl"
(
  ulimit -f 48
  exec "$bin" --headless --autoplay --minutes 3 --save "$d/save.db" >/dev/null 2>"$d/err"
)
code=$?
[ "$code" = 0 ] || fail "under a file size limit: exited $code: $(tail -3 "$d/err")"
[ "$(grep -c '^analytics: cannot write' "$d/err")" = 1 ] ||
  fail "analytics did not say once that it cannot write: $(grep analytics "$d/err" | head -3)"
[ "$(tail -c 1 "$d/analytics.jsonl" | od -A n -t x1 | tr -d ' ')" = 0a ] || fail "analytics.jsonl ends in a torn line"
[ "$(grep -c -v '^{.*}$' "$d/analytics.jsonl")" = 0 ] || fail "analytics.jsonl holds a line that is not whole"
[ "$(summary_money "$d/err")" = "$(kv ID_CURRENCY_CURRENT "$d/save.db")" ] ||
  fail "under a file size limit the save lost progress: summary $(summary_money "$d/err"), saved $(kv ID_CURRENCY_CURRENT "$d/save.db")"
echo "signals: ok"
