#!/usr/bin/env bash
# The headless binary runs a scenario on a fresh save, and a second process finds the values
# it wrote; a failed expectation (a walk too short among them) exits 1 naming file:line; a bad flag
# exits 2.
# Usage: scenario.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

cat > "$tmp/write.txt" <<'S'
# first run: write and check within the run
frames 5
set ID_CURRENCY_CURRENT int 4321
set PLAYER_NAME text Lucky Lou
seconds 0.5
expect ID_CURRENCY_CURRENT 4321
expect PLAYER_NAME Lucky Lou
S
out="$("$bin" --headless --save "$tmp/save.db" --scenario "$tmp/write.txt" 2>"$tmp/err1")" ||
  fail "first run exited $? : $(cat "$tmp/err1")"
# stdout holds only what the scenario dumps; the summary goes to stderr.
[ -z "$out" ] || fail "a scenario without dump wrote to stdout: $out"
grep -q "^casino: 35 frames, .* money 4321" "$tmp/err1" || fail "summary of the first run: $(cat "$tmp/err1")"
# Informational lines go to the log beside the save, not to stderr.
[ -f "$tmp/casino.log" ] || fail "no casino.log beside the save"
grep -q " info: Init$" "$tmp/casino.log" || fail "casino.log lacks the event service's Init: $(cat "$tmp/casino.log")"
grep -qx "Init" "$tmp/err1" && fail "the bare Init reached stderr: $(cat "$tmp/err1")"

cat > "$tmp/read.txt" <<'S'
expect ID_CURRENCY_CURRENT 4321
expect PLAYER_NAME Lucky Lou
frames 1
dump
S
out="$("$bin" --headless --save "$tmp/save.db" --scenario "$tmp/read.txt" 2>"$tmp/err2")" ||
  fail "second run did not find the saved values: $(cat "$tmp/err2")"
echo "$out" | grep -q '"ID_CURRENCY_CURRENT":4321' || fail "dump lacks the saved money: $out"
echo "$out" | grep -q '"path":"Casino/Hall/Walls/Entrance Wall"' || fail "dump lacks the hall: $out"
# Every line of stdout is one JSON object, so the output pipes into a JSON reader.
[ "$(echo "$out" | wc -l)" = 1 ] || fail "one dump gave $(echo "$out" | wc -l) lines"
if command -v jq >/dev/null; then
  [ "$(echo "$out" | jq -c 'type' | sort -u)" = '"object"' ] || fail "stdout is not one JSON object per line: $out"
  [ "$(echo "$out" | jq '.store.ID_CURRENCY_CURRENT')" = 4321 ] || fail "jq does not read the money from the dump"
elif command -v python3 >/dev/null; then
  echo "$out" | python3 -c '
import json, sys
for line in sys.stdin:
    assert isinstance(json.loads(line), dict), line
' || fail "stdout is not one JSON object per line: $out"
else
  echo "scenario: no jq nor python3, the dump is checked by grep only"
fi

printf 'frames 1\nexpect ID_CURRENCY_CURRENT 1\n' > "$tmp/wrong.txt"
"$bin" --headless --save "$tmp/save.db" --scenario "$tmp/wrong.txt" >/dev/null 2>"$tmp/err3"
code=$?
[ "$code" = 1 ] || fail "a failed expect exited $code, not 1"
grep -q "wrong.txt:2: expect failed: expected ID_CURRENCY_CURRENT = 1, actual ID_CURRENCY_CURRENT = 4321" "$tmp/err3" ||
  fail "failed expect message: $(cat "$tmp/err3")"

# A walk that cannot arrive in time says where it stopped.
printf 'walkto Casino/Hall/Lobby Doorway frames=30\n' >"$tmp/short.txt"
"$bin" --headless --save "$tmp/save.db" --scenario "$tmp/short.txt" >/dev/null 2>"$tmp/err5"
code=$?
[ "$code" = 1 ] || fail "a walk too short exited $code, not 1"
grep -q "short.txt:1: .*after 30 frames" "$tmp/err5" || fail "no file:line and distance for the short walk: $(cat "$tmp/err5")"

# Malformed scenarios exit 2 with file:line, before anything runs: a directory, a huge
# seconds, a stray word, CR-only line endings, a raw control byte (shown escaped).
mkdir "$tmp/dir.txt"
bad() {  # bad NAME EXPECTED-MESSAGE (the file is $tmp/NAME)
  "$bin" --headless --save "$tmp/save.db" --scenario "$tmp/$1" >"$tmp/bad.out" 2>"$tmp/bad.err"
  code=$?
  [ "$code" = 2 ] || fail "$1 exited $code, not 2: $(cat "$tmp/bad.err")"
  grep -qF -- "$2" "$tmp/bad.err" || fail "$1: no \"$2\" in: $(cat "$tmp/bad.err")"
  [ -s "$tmp/bad.out" ] && fail "$1 wrote to stdout: $(cat "$tmp/bad.out")"
  if LC_ALL=C grep -q "$(printf '[\001-\010\013-\037\177]')" "$tmp/bad.err"; then fail "$1: raw control bytes on stderr"; fi
}
bad dir.txt "dir.txt: cannot run the scenario: it is a directory"
printf 'seconds 36000000\n' >"$tmp/long.txt"
bad long.txt "long.txt:1: seconds: expected 0 to 10000000, found 36000000"
printf 'frames 1\nframes 1 2\n' >"$tmp/extra.txt"
bad extra.txt "extra.txt:2: frames: unexpected \"2\""
printf 'frames 1\rexpect ID_CURRENCY_CURRENT 1\r' >"$tmp/cr.txt"
bad cr.txt "cr.txt:1: a carriage return inside the line"
printf 'frames \033[31m1\n' >"$tmp/esc.txt"
bad esc.txt 'esc.txt:1: frames: expected a whole number, found "\x1b[31m1"'

"$bin" --headless --frames nine >/dev/null 2>"$tmp/err4"
code=$?
[ "$code" = 2 ] || fail "a bad flag exited $code, not 2"
grep -q -- "--frames" "$tmp/err4" || fail "bad flag message: $(cat "$tmp/err4")"

# Without --save the default save under XDG_DATA_HOME is used.
"$bin" --headless --frames 2 >/dev/null 2>&1 || fail "default save run failed"
[ -f "$tmp/xdg/casino-floor/save.db" ] || fail "no default save at \$XDG_DATA_HOME/casino-floor/save.db"
echo "ok"
