#!/usr/bin/env bash
# The screens for real in the window under Xvfb: a scenario runs in real frames at the fixed step
# (portrait and landscape) and takes screenshots; the window keeps its size between runs a player
# starts and ends (SIGTERM is SDL's quit, as the close button is), and a corrupt settings file
# is named and replaced by the defaults. Arguments: path to the casino binary, source directory.
. "$(dirname "$0")/lib/common.sh" "$@"
set -eo pipefail
need xvfb-run xdotool od awk
export SDL_VIDEODRIVER=x11

# 1. The scenario in the window, both orientations.
for size in 540x960 960x540; do
  shots_scenario "$data/screens_window.txt" "$tmp/$size" >/dev/null
  xrun "$bin" --window "$size" --no-audio --save "$tmp/$size/save.db" --scenario "$tmp/$size/run.txt" \
    >"$tmp/$size/out" 2>"$tmp/$size/err" || { cat "$tmp/$size/err"; fail "the $size scenario failed"; }
  for shot in home settings play; do
    [ "$(png_size "$tmp/$size/$shot.png")" = "$size" ] || fail "$shot.png at $size is $(png_size "$tmp/$size/$shot.png")"
    n=$(sed -n "s#^screenshot: .*/$shot.png $size, \([0-9]*\) colours\$#\1#p" "$tmp/$size/err")
    [ -n "$n" ] && [ "$n" -gt 200 ] || { cat "$tmp/$size/err"; fail "$shot.png at $size has ${n:-no} colours"; }
  done
done
# The same scenario headless has no screenshot: refused by line, exit 2.
set +e
"$bin" --headless --save "$tmp/h.db" --scenario "$tmp/540x960/run.txt" >/dev/null 2>"$tmp/headless.err"
rc=$?
set -e
[ "$rc" = 2 ] && grep -q "run.txt:4: screenshot needs the window" "$tmp/headless.err" || {
  cat "$tmp/headless.err"; fail "headless screenshot: exit $rc"; }

# 2. The window's size is kept between a player's runs.
settings="$XDG_DATA_HOME/casino-floor/window.json"
cat >"$tmp/resize.sh" <<'RESIZE'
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
xrun bash "$tmp/resize.sh" "$bin" "$tmp/first.out" 700 820 || { cat "$tmp/first.out"; fail "the first run did not end cleanly"; }
grep -q '"width": 700' "$settings" && grep -q '"height": 820' "$settings" || {
  cat "$settings" "$tmp/first.out"; fail "the window size was not kept"; }
xrun bash "$tmp/resize.sh" "$bin" "$tmp/second.out" "" "" || { cat "$tmp/second.out"; fail "the second run did not end cleanly"; }
[ "$(cat "$tmp/second.out.geo")" = "700x820" ] || fail "the second run opened at $(cat "$tmp/second.out.geo"), not 700x820"

# 3. A corrupt settings file: a warning naming it, and the default window.
echo '{"width": "wide"' >"$settings"
xrun bash "$tmp/resize.sh" "$bin" "$tmp/corrupt.out" "" "" || { cat "$tmp/corrupt.out"; fail "the run with a corrupt settings file failed"; }
grep -q "window: $settings: not a JSON object" "$tmp/corrupt.out" || { cat "$tmp/corrupt.out"; fail "no warning naming the corrupt file"; }
[ "$(cat "$tmp/corrupt.out.geo")" = "540x960" ] || fail "a corrupt settings file opened $(cat "$tmp/corrupt.out.geo")"
grep -q '"width": 540' "$settings" || fail "the corrupt settings file was not replaced by the defaults"

# 4. A real click on Play (the window's centre) opens the casino: the drag that follows walks.
cat >"$tmp/play.sh" <<'PLAY'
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
xrun bash "$tmp/play.sh" "$bin" "$tmp/play.out" || { cat "$tmp/play.out"; fail "the play run did not end cleanly"; }
read -r px _ _ < <(sed -n 's/^window: player at //p' "$tmp/play.out")
awk -v x="${px:-0}" 'BEGIN{exit !(x > 8)}' || { cat "$tmp/play.out"; fail "after clicking Play a drag left the player at x ${px:-?}"; }

echo "screens window test: ok (player walked to x $px after Play)"
