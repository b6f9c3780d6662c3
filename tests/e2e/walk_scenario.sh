#!/usr/bin/env bash
# The shipped casino played from a scenario as a player's hands would: steer with the stick,
# walk to a spot, read the counters at the top of the screen.
# Usage: walk_scenario.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

cat > "$tmp/walk.txt" <<'S'
frames 5
stick 0 1
seconds 0.5
release
walkto Casino/Hall/Floor Chips/Floor Chip 8 frames=600 radius=0.5
seconds 3
expecttext UI/Gameplay Canvas/Top Bar/Money/Value = 1000
dump
S
out="$("$bin" --headless --save "$tmp/save.db" --scenario "$tmp/walk.txt" 2>"$tmp/err")" ||
  fail "the walk scenario exited $?: $(cat "$tmp/err")"
pos="$(echo "$out" | grep -o '"path":"Player","position":\[[^]]*\]')"
[ -n "$pos" ] || fail "dump lacks the player: $out"
x="$(echo "$pos" | sed 's/.*\[\([^,]*\),.*/\1/')"
awk -v x="$x" 'BEGIN{exit !(x > 14.9 && x < 16)}' || fail "the player ended at $pos, not at the last floor chip (x 15.5)"

# A walk that cannot arrive in time says where it stopped.
printf 'walkto Casino/Hall/Lobby Doorway frames=30\n' > "$tmp/short.txt"
"$bin" --headless --save "$tmp/save.db" --scenario "$tmp/short.txt" >/dev/null 2>"$tmp/err2"
code=$?
[ "$code" -eq 1 ] || fail "a walk too short exited $code"
grep -q "short.txt:1: .*after 30 frames" "$tmp/err2" || fail "no file:line and distance for the short walk: $(cat "$tmp/err2")"
echo "walk scenario: ok (player at x $x)"
