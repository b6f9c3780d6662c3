#!/usr/bin/env bash
# The rooms beyond the lobby in the real window under Xvfb: the antechamber with the rooms still
# locked, then each room open, seen from the player camera with the player standing inside. Each
# frame must be a drawn picture (many colours). With ROOM_SHOTS=DIR the pictures are kept there.
# Usage: rooms_window.sh CASINO_BINARY SOURCE_DIR
set -u
bin="$1"
src="$2"
for tool in xvfb-run od awk sed; do
  command -v "$tool" >/dev/null || { echo "rooms window: $tool missing (scripts/deps.sh installs it)"; exit 1; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/xdg"
export SDL_VIDEODRIVER=x11
. "$(dirname "$0")/lib/helpers.sh"
fail() { echo "rooms window: $*"; exit 1; }
data="$src/tests/e2e/data"

# A copy of the casino with the player placed elsewhere (the start is scene data).
place() {
  rm -rf "$tmp/assets"
  cp -r "$src/assets" "$tmp/assets"
  sed -i "0,/\"position\": \[6, 0, 0\],/s//\"position\": [$1],/" "$tmp/assets/casino.json"
  grep -q "\"position\": \[$1\]," "$tmp/assets/casino.json" || fail "could not place the player at $1"
}

shot() {  # shot NAME SAVE "X, Y, Z"
  place "$3"
  CASINO_ASSETS="$tmp/assets" xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --frames 120 --no-audio \
    --save "$2" --screenshot "$tmp/$1.png" >"$tmp/$1.out" 2>&1 || { cat "$tmp/$1.out"; fail "$1: the window did not run"; }
  n=$(colours "$tmp/$1.out")
  [ -n "$n" ] && [ "$n" -gt 500 ] || { cat "$tmp/$1.out"; fail "$1: the frame has ${n:-no} colours"; }
  if [ -n "${ROOM_SHOTS:-}" ]; then cp "$tmp/$1.png" "$ROOM_SHOTS/$1.png"; fi
  echo "$1: $n colours"
}

CASINO_ASSETS="$src/assets" "$bin" --headless --save "$tmp/locked.db" --scenario "$data/rooms_prep.txt" \
  >/dev/null 2>"$tmp/prep1" || fail "preparing the locked save: $(cat "$tmp/prep1")"
CASINO_ASSETS="$src/assets" "$bin" --headless --save "$tmp/open.db" --scenario "$data/rooms_shot_prep.txt" \
  >/dev/null 2>"$tmp/prep2" || fail "preparing the open save: $(cat "$tmp/prep2")"

shot rooms_antechamber "$tmp/locked.db" "45.5, 0, 5"
shot room_dice "$tmp/open.db" "53, 0, 9"
shot room_card "$tmp/open.db" "53, 0, -9"
shot room_horse "$tmp/open.db" "72, 0, 11"
shot room_car "$tmp/open.db" "73, 0, -14"
echo "rooms window: ok"
