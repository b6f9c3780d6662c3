#!/usr/bin/env bash
# The character upgrades of the shipped casino played by script through the real binary: the four
# pads, the casino star opening the restaurant, the shop.
# Usage: upgrades.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"

check() {  # check DUMP PATH WANT WHEN
  local got
  got="$(shown "$2" "$1")"
  [ "$got" = "$3" ] || fail "$4: $2 shown=$got, expected $3"
}

out="$("$bin" --headless --save "$tmp/save.db" --scenario "$src/tests/e2e/data/upgrades.txt" 2>"$tmp/err")" ||
  fail "the run exited $?: $(cat "$tmp/err")"
opened="$(echo "$out" | grep '^{' | head -1)"
check "$opened" "Casino/Restaurant Wing" true "two stars"
check "$opened" "Casino/Hall/Venue Locks/Restaurant Lock" false "two stars"
check "$opened" "Casino/Bar Wing" false "two stars"
check "$opened" "Casino/Hall/Venue Locks/Bar Lock" true "two stars"
check "$opened" "Casino/Hall/Star Guests/Guest 1" true "two stars"
check "$opened" "Casino/Hall/Star Guests/Guest 2" false "two stars"
last="$(echo "$out" | grep '^{' | tail -1)"
check "$last" "UI/Shop Panel/BG" false "after the shop"
check "$last" "Casino/Hall/Star Guests/Guest 2" true "three stars"
check "$last" "Player/Outfits/Outfit 1" true "outfit level 1"
echo "upgrades: ok"
