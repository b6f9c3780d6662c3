#!/usr/bin/env bash
# The headless binary runs a scenario on a fresh save, and a second process finds the values
# it wrote; a failed expectation exits 1 naming file:line; a bad flag exits 2.
# Usage: scenario.sh CASINO_BINARY SOURCE_DIR
set -u
bin="$1"
src="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export CASINO_ASSETS="$src/assets"
export XDG_DATA_HOME="$tmp/xdg"  # never touch the real saves
fail() { echo "FAIL: $*"; exit 1; }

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
echo "$out" | grep -q "^casino: 35 frames, .* money 4321" || fail "summary of the first run: $out"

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

printf 'frames 1\nexpect ID_CURRENCY_CURRENT 1\n' > "$tmp/wrong.txt"
"$bin" --headless --save "$tmp/save.db" --scenario "$tmp/wrong.txt" >/dev/null 2>"$tmp/err3"
code=$?
[ "$code" = 1 ] || fail "a failed expect exited $code, not 1"
grep -q "wrong.txt:2: expect failed: expected ID_CURRENCY_CURRENT = 1, actual ID_CURRENCY_CURRENT = 4321" "$tmp/err3" ||
  fail "failed expect message: $(cat "$tmp/err3")"

"$bin" --headless --frames nine >/dev/null 2>"$tmp/err4"
code=$?
[ "$code" = 2 ] || fail "a bad flag exited $code, not 2"
grep -q -- "--frames" "$tmp/err4" || fail "bad flag message: $(cat "$tmp/err4")"

# Without --save the default save under XDG_DATA_HOME is used.
"$bin" --headless --frames 2 >/dev/null 2>&1 || fail "default save run failed"
[ -f "$tmp/xdg/casino-floor/save.db" ] || fail "no default save at \$XDG_DATA_HOME/casino-floor/save.db"
echo "ok"
