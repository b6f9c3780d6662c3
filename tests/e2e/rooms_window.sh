#!/usr/bin/env bash
# The rooms beyond the lobby in the real window under Xvfb: the antechamber with the rooms still
# locked, then each room open, seen from the player camera with the player standing inside (at
# the area's viewpoint, tests/e2e/data/viewpoints.txt). Each frame must be a drawn picture (many
# colours). With ROOM_SHOTS=DIR the pictures are kept there.
# Usage: rooms_window.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"
need xvfb-run od awk sed
export SDL_VIDEODRIVER=x11

shot() {  # shot NAME SAVE AREA: in play (not behind the home screen), 120 frames in
  area_shot "$1" "$3" "$2" "" 120
  n=$(colours "$tmp/$1.out")
  [ -n "$n" ] && [ "$n" -gt 500 ] || { cat "$tmp/$1.out"; fail "$1: the frame has ${n:-no} colours"; }
  if [ -n "${ROOM_SHOTS:-}" ]; then cp "$tmp/$1.png" "$ROOM_SHOTS/$1.png"; fi
  echo "$1: $n colours"
}

"$bin" --headless --save "$tmp/locked.db" --scenario "$data/rooms_prep.txt" \
  >/dev/null 2>"$tmp/prep1" || fail "preparing the locked save: $(cat "$tmp/prep1")"
"$bin" --headless --save "$tmp/open.db" --scenario "$data/rooms_shot_prep.txt" \
  >/dev/null 2>"$tmp/prep2" || fail "preparing the open save: $(cat "$tmp/prep2")"

shot rooms_antechamber "$tmp/locked.db" antechamber
shot room_dice "$tmp/open.db" dice_room
shot room_card "$tmp/open.db" card_room
shot room_horse "$tmp/open.db" horse_room
shot room_car "$tmp/open.db" car_room
echo "rooms window: ok"
