# Helpers of the scripts that open the real window (the window tests, the pictures in docs/, the
# window benchmark): a display to run on, a scenario whose pictures go to a folder, a picture kept,
# a script's set-up. Sourced by helpers.sh; each script defines fail() (common.sh does).

# xrun COMMAND...: the command on an Xvfb display of its own (screen $xvfb_screen, default
# 1280x1024), so a test never depends on the desktop it was started from. -noreset: when the last
# client leaves, a resetting Xvfb signals xvfb-run while it cleans up, whose rm then fails at
# times and turns the command's status into 5 (seen 12 in 120 runs under load; 0 in 120 with it).
xrun() { xvfb-run -a -s "-screen 0 ${xvfb_screen:-1280x1024}x24 -noreset" "$@"; }
# on_display COMMAND...: on the display there is (through X), else as xrun; the play tests
# (common.sh sets own_display) always take a display of their own.
on_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${own_display:-}" ]; then SDL_VIDEODRIVER=x11 "$@"; else xrun "$@"; fi
}

# png_size FILE: WIDTHxHEIGHT from the PNG header; fails unless the signature is a PNG's.
png_size() {
  [ "$(od -A n -t x1 -N 8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$1 is not a PNG"
  od -A n -t u1 -j 16 -N 8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
# colours OUTPUT: how many colours the game said its screenshot has.
colours() { sed -n 's/^screenshot: .* \([0-9]*\) colours$/\1/p' "$1"; }

# shots_scenario SCENARIO DIR: a copy of the scenario in DIR/run.txt (printed) whose screenshots,
# written SHOTS/NAME.png in the file, go into DIR.
shots_scenario() {
  mkdir -p "$2"
  sed "s#SHOTS#$2#g" "$1" >"$2/run.txt"
  echo "$2/run.txt"
}

# keep_shot PNG DEST: the picture kept at DEST, as a 256-colour PNG when pngquant is there (a fifth
# of the size, for committed pictures).
keep_shot() {
  if command -v pngquant >/dev/null; then
    pngquant --quality 70-95 --speed 1 --force --output "$2" "$1"
  else
    cp "$1" "$2"
  fi
}

# area_shot NAME AREA SAVE SIZE FRAMES [FLAGS...]: plays FRAMES frames from the area's viewpoint
# (viewpoint in helpers.sh) on SAVE in a window of SIZE (or the default one: ""), then writes
# $tmp/NAME.png, with the game's output in $tmp/NAME.out.
area_shot() {
  local name=$1 at size=$4 frames=$5
  at=$(viewpoint "$2")
  printf 'frames %s\nscreenshot %s\n' "$frames" "$tmp/$name.png" >"$tmp/$name.txt"
  on_display "$bin" ${size:+--window "$size"} --start play --start-at "$at" --no-audio --save "$3" \
    --scenario "$tmp/$name.txt" "${@:6}" >"$tmp/$name.out" 2>&1 || { cat "$tmp/$name.out"; fail "$name: the window did not run"; }
}

# picture_setup [BINARY]: for the picture scripts, run from the source folder: bin (BINARY, else
# the debug build, built first) and tmp (removed on exit); the player's saves and window settings
# stay untouched (they live in tmp).
picture_setup() {
  bin="${1:-}"
  if [ -z "$bin" ]; then
    bash scripts/build.sh debug >/dev/null
    bin=./build/debug/casino
  fi
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  export XDG_DATA_HOME="$tmp/data"
  export CASINO_ASSETS="${CASINO_ASSETS:-$PWD/assets}"
}
