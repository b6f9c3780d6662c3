#!/usr/bin/env bash
# The screens for real in the window under Xvfb: a scenario runs in real frames at the fixed step
# (portrait and landscape) and takes screenshots; the window keeps its size between runs a player
# starts and ends (SIGTERM is SDL's quit, as the close button is), and a corrupt settings file
# is named and replaced by the defaults. Arguments: path to the casino binary, source directory.
set -euo pipefail
BIN=$1
SRC=$2
for tool in xvfb-run xdotool od awk; do
  command -v "$tool" >/dev/null || { echo "screens window test: $tool missing (scripts/deps.sh installs it)"; exit 1; }
done
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export XDG_DATA_HOME="$TMP/data"
export CASINO_ASSETS="$SRC/assets"
export SDL_VIDEODRIVER=x11
. "$(dirname "$0")/lib/helpers.sh"
fail() { echo "screens window test: $*"; exit 1; }
xrun() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

# 1. The scenario in the window, both orientations.
for size in 540x960 960x540; do
  mkdir -p "$TMP/$size"
  sed "s#SHOTS#$TMP/$size#g" "$SRC/tests/e2e/data/screens_window.txt" >"$TMP/$size/run.txt"
  xrun "$BIN" --window "$size" --no-audio --save "$TMP/$size/save.db" --scenario "$TMP/$size/run.txt" \
    >"$TMP/$size/out" 2>"$TMP/$size/err" || { cat "$TMP/$size/err"; fail "the $size scenario failed"; }
  for shot in home settings play; do
    [ "$(png_size "$TMP/$size/$shot.png")" = "$size" ] || fail "$shot.png at $size is $(png_size "$TMP/$size/$shot.png")"
    n=$(sed -n "s#^screenshot: .*/$shot.png $size, \([0-9]*\) colours\$#\1#p" "$TMP/$size/err")
    [ -n "$n" ] && [ "$n" -gt 200 ] || { cat "$TMP/$size/err"; fail "$shot.png at $size has ${n:-no} colours"; }
  done
done
# The same scenario headless has no screenshot: refused by line, exit 2.
set +e
"$BIN" --headless --save "$TMP/h.db" --scenario "$TMP/540x960/run.txt" >/dev/null 2>"$TMP/headless.err"
rc=$?
set -e
[ "$rc" = 2 ] && grep -q "run.txt:4: screenshot needs the window" "$TMP/headless.err" || {
  cat "$TMP/headless.err"; fail "headless screenshot: exit $rc"; }

# 2. The window's size is kept between a player's runs.
settings="$XDG_DATA_HOME/casino-floor/window.json"
cat >"$TMP/resize.sh" <<'RESIZE'
"$1" --no-audio >"$2" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "Casino Floor" | head -1)
sleep 0.5
[ -n "$3" ] && xdotool windowsize "$wid" "$3" "$4"
sleep 1
xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p' >"$2.geo"
kill -TERM "$pid"
wait "$pid"
RESIZE
xrun bash "$TMP/resize.sh" "$BIN" "$TMP/first.out" 700 820 || { cat "$TMP/first.out"; fail "the first run did not end cleanly"; }
grep -q '"width": 700' "$settings" && grep -q '"height": 820' "$settings" || {
  cat "$settings" "$TMP/first.out"; fail "the window size was not kept"; }
xrun bash "$TMP/resize.sh" "$BIN" "$TMP/second.out" "" "" || { cat "$TMP/second.out"; fail "the second run did not end cleanly"; }
[ "$(cat "$TMP/second.out.geo")" = "700x820" ] || fail "the second run opened at $(cat "$TMP/second.out.geo"), not 700x820"

# 3. A corrupt settings file: a warning naming it, and the default window.
echo '{"width": "wide"' >"$settings"
xrun bash "$TMP/resize.sh" "$BIN" "$TMP/corrupt.out" "" "" || { cat "$TMP/corrupt.out"; fail "the run with a corrupt settings file failed"; }
grep -q "window: $settings: not a JSON object" "$TMP/corrupt.out" || { cat "$TMP/corrupt.out"; fail "no warning naming the corrupt file"; }
[ "$(cat "$TMP/corrupt.out.geo")" = "540x960" ] || fail "a corrupt settings file opened $(cat "$TMP/corrupt.out.geo")"
grep -q '"width": 540' "$settings" || fail "the corrupt settings file was not replaced by the defaults"

# 4. A real click on Play (the window's centre) opens the casino: the drag that follows walks.
cat >"$TMP/play.sh" <<'PLAY'
"$1" --no-audio --window 540x960 >"$2" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "Casino Floor" | head -1)
sleep 1
xdotool mousemove --window "$wid" 270 480 click 1
sleep 5  # the loading screen, with room for a slow machine
xdotool mousemove --window "$wid" 270 760 mousedown 1
for y in 740 720 700 680 660 640 620 600; do xdotool mousemove --window "$wid" 270 "$y"; sleep 0.03; done
sleep 1.5
xdotool mouseup 1
kill -TERM "$pid"
wait "$pid"
PLAY
xrun bash "$TMP/play.sh" "$BIN" "$TMP/play.out" || { cat "$TMP/play.out"; fail "the play run did not end cleanly"; }
read -r px _ _ < <(sed -n 's/^window: player at //p' "$TMP/play.out")
awk -v x="${px:-0}" 'BEGIN{exit !(x > 8)}' || { cat "$TMP/play.out"; fail "after clicking Play a drag left the player at x ${px:-?}"; }

echo "screens window test: ok (player walked to x $px after Play)"
