#!/usr/bin/env bash
# The balance report through the real binary: --report DIR makes the folder and writes the four
# files after a headless run; a folder that cannot be made is refused before the game starts
# (exit 2, the folder named, no save made).
# Usage: report.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

"$bin" --headless --frames 120 --save "$tmp/save.db" --report "$tmp/out/report" >"$tmp/stdout" 2>"$tmp/err" ||
  fail "the run exited $?: $(cat "$tmp/err")"
for f in balance.csv balance.png balance.svg summary.txt; do
  [ -s "$tmp/out/report/$f" ] || fail "$f missing or empty: $(ls -la "$tmp/out/report" 2>&1)"
done
grep -q "balance report written to $tmp/out/report" "$tmp/err" || fail "no line naming the report: $(cat "$tmp/err")"
[ -s "$tmp/stdout" ] && fail "stdout is for dumps only: $(cat "$tmp/stdout")"
# Minute 0 and the end (two seconds in), under the header.
[ "$(wc -l <"$tmp/out/report/balance.csv")" = 3 ] || fail "balance.csv: $(cat "$tmp/out/report/balance.csv")"
head -1 "$tmp/out/report/balance.csv" | grep -q '^minute,money,chips,lifetime_money,lifetime_chips,' ||
  fail "balance.csv header: $(head -1 "$tmp/out/report/balance.csv")"
[ "$(head -c 8 "$tmp/out/report/balance.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "balance.png is not a PNG"
grep -q '^Balance report: 0:02 of game time (seed 1)\.$' "$tmp/out/report/summary.txt" ||
  fail "summary.txt: $(head -3 "$tmp/out/report/summary.txt")"

# A file where the folder should be, or on its way: refused by name, nothing started.
echo x >"$tmp/plain"
for dir in "$tmp/plain" "$tmp/plain/sub"; do
  "$bin" --headless --frames 5 --save "$tmp/save2.db" --report "$dir" >/dev/null 2>"$tmp/err2"
  code=$?
  [ "$code" = 2 ] || fail "--report $dir exited $code, not 2: $(cat "$tmp/err2")"
  grep -q "^casino: --report: .*\"$tmp/plain\".* not a folder" "$tmp/err2" || fail "message: $(cat "$tmp/err2")"
  [ -e "$tmp/save2.db" ] && fail "a save was made for a refused report folder"
done
[ "$(cat "$tmp/plain")" = x ] || fail "the file in the way was changed"
"$bin" --headless --frames 5 --report >/dev/null 2>"$tmp/err3"
[ $? = 2 ] && grep -q -- "--report needs a folder" "$tmp/err3" || fail "--report without a folder: $(cat "$tmp/err3")"
echo "report: ok"
