#!/usr/bin/env bash
# The window host for real, under Xvfb: it opens at the asked size, draws, writes a screenshot
# of the frame, plays sound through SDL's disk driver, stays quiet without a sound card and
# refuses bad flags. Arguments: path to the casino binary, source directory.
. "$(dirname "$0")/lib/common.sh" "$@"
set -eo pipefail
need xvfb-run xdotool od awk
# The game must not touch the player's save, and X must be the display (not SDL's offscreen
# fallback, which would hide a broken display setup).
export SDL_VIDEODRIVER=x11
unset SDL_AUDIODRIVER

run() { xrun "$bin" "$@"; }

# 1. The game's own window, default portrait size.
run --frames 20 --screenshot "$tmp/game.png" >"$tmp/game.out" 2>"$tmp/game.err" || {
  cat "$tmp/game.err"; fail "the game's window did not run"; }
[ -s "$tmp/game.png" ] || fail "no screenshot written"
[ "$(png_size "$tmp/game.png")" = "540x960" ] || fail "default window is $(png_size "$tmp/game.png"), not 540x960"
# Once the casino has looks, its first frames must show them.
if grep -rq '"MeshRenderer"' "$src/assets"; then
  g=$(colours "$tmp/game.out")
  [ -n "$g" ] && [ "$g" -gt 50 ] || { cat "$tmp/game.out"; fail "the casino's frame has ${g:-no} colours"; }
fi
# Without a sound card the audio falls back silently: no ALSA complaints.
if grep -q "ALSA" "$tmp/game.err"; then cat "$tmp/game.err"; fail "ALSA errors on stderr"; fi

# 2. The renderer's test scene at another size: a real picture, not a blank frame.
run --render-demo --window 320x480 --frames 30 --screenshot "$tmp/demo.png" --no-audio >"$tmp/demo.out" 2>&1 || {
  cat "$tmp/demo.out"; fail "the render demo did not run"; }
[ "$(png_size "$tmp/demo.png")" = "320x480" ] || fail "--window 320x480 gave $(png_size "$tmp/demo.png")"
n=$(colours "$tmp/demo.out")
[ -n "$n" ] && [ "$n" -gt 500 ] || { cat "$tmp/demo.out"; fail "demo frame has ${n:-no} colours; expected a drawn scene"; }

# 3. A scene's looks through the components the game writes: meshes with materials, figures,
#    effects, a world-space price label and the screen HUD.
run --render-scene "$src/tests/e2e/data/look_scene.json" --frames 30 --screenshot "$tmp/scene.png" --no-audio \
  >"$tmp/scene.out" 2>&1 || { cat "$tmp/scene.out"; fail "the look scene did not run"; }
s=$(colours "$tmp/scene.out")
[ -n "$s" ] && [ "$s" -gt 500 ] || { cat "$tmp/scene.out"; fail "scene frame has ${s:-no} colours; expected a drawn scene"; }
set +e
run --render-scene "$src/tests/e2e/data/missing.json" --frames 2 >"$tmp/missing.out" 2>&1
rc=$?
set -e
[ "$rc" -ne 0 ] && grep -q "missing.json" "$tmp/missing.out" || { cat "$tmp/missing.out"; fail "a missing scene file was not refused by name"; }

# 4. A real drag: xdotool presses the mouse low on the screen and pulls it up, the floating
#    joystick steers, and the player walks away from the camera (+x) for as long as it is held.
cat >"$tmp/drag.sh" <<'DRAG'
"$1" ${2:+--render-scene "$2"} --frames 300 --no-audio ${4:-} >"$3" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "Casino Floor" | head -1)
sleep 0.5
xdotool mousemove --window "$wid" 270 760 mousedown 1
for y in 740 720 700 680 660 640 620 600; do xdotool mousemove --window "$wid" 270 "$y"; sleep 0.03; done
sleep 1.5
xdotool mouseup 1
wait "$pid"
DRAG
xrun bash "$tmp/drag.sh" "$bin" "$src/tests/e2e/data/drag_scene.json" "$tmp/drag.out" || {
  cat "$tmp/drag.out"; fail "the drag scene did not run"; }
read -r px py pz < <(sed -n 's/^window: player at //p' "$tmp/drag.out")
[ -n "${px:-}" ] || { cat "$tmp/drag.out"; fail "no player position reported"; }
awk -v x="$px" -v z="$pz" 'BEGIN{exit !(x > 3 && z > -1 && z < 1)}' || {
  cat "$tmp/drag.out"; fail "an upward drag left the player at $px $py $pz; expected it well along +x"; }

# The same drag in the shipped casino, once its player is in the scene data (started in play: the
# home screen's own click is tested by screens_window.sh).
if grep -rq '"PlayerJoyStickController"' "$src/assets"; then
  xrun bash "$tmp/drag.sh" "$bin" "" "$tmp/cdrag.out" "--start play" || {
    cat "$tmp/cdrag.out"; fail "the casino did not run for the drag"; }
  read -r cx cy cz < <(sed -n 's/^window: player at //p' "$tmp/cdrag.out")
  start=$(sed -n 's/^window: player at //p' "$tmp/game.out" | awk '{print $1}')
  awk -v x="${cx:-0}" -v s="${start:-0}" 'BEGIN{exit !(x > s + 2)}' || {
    cat "$tmp/cdrag.out"; fail "an upward drag in the casino moved the player from x ${start:-?} to ${cx:-?}"; }
fi

# The window is resizable: after a resize the frame (and the game's screen) take the new size.
cat >"$tmp/resize.sh" <<'RESIZE'
"$1" --render-scene "$2" --frames 60 --no-audio --screenshot "$3.png" >"$3" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "Casino Floor" | head -1)
sleep 0.3
xdotool windowsize "$wid" 800 600
wait "$pid"
RESIZE
xrun bash "$tmp/resize.sh" "$bin" "$src/tests/e2e/data/look_scene.json" "$tmp/resize.out" || {
  cat "$tmp/resize.out"; fail "the resize run failed"; }
[ "$(png_size "$tmp/resize.out.png")" = "800x600" ] || fail "after resizing to 800x600 the frame is $(png_size "$tmp/resize.out.png")"
r=$(colours "$tmp/resize.out")
[ -n "$r" ] && [ "$r" -gt 500 ] || { cat "$tmp/resize.out"; fail "the resized frame has ${r:-no} colours"; }

# F11 under a plain X server (no window manager to grant fullscreen): the frame still matches
# the window the server shows, both after F11 and after F11 again, with the HUD inside it.
cat >"$tmp/f11.sh" <<'F11'
"$1" --frames "$2" --no-audio --screenshot "$3.png" >"$3" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "Casino Floor" | head -1)
sleep 0.5
for i in $(seq "$4"); do xdotool key --window "$wid" F11; sleep 0.7; done
xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p' >"$3.geo"
wait "$pid"
F11
for presses in 1 2; do
  xrun bash "$tmp/f11.sh" "$bin" 200 "$tmp/f11_$presses.out" "$presses" || {
    cat "$tmp/f11_$presses.out"; fail "the F11 run ($presses presses) failed"; }
  shot=$(png_size "$tmp/f11_$presses.out.png")
  geo=$(cat "$tmp/f11_$presses.out.geo")
  [ "$shot" = "$geo" ] || { cat "$tmp/f11_$presses.out"; fail "after F11 x$presses the frame is $shot but the window $geo"; }
  grep -q "^window: frame $shot, window $shot, " "$tmp/f11_$presses.out" || {
    cat "$tmp/f11_$presses.out"; fail "after F11 x$presses the game reports another size"; }
done
[ "$(png_size "$tmp/f11_2.out.png")" = "540x960" ] || fail "F11 twice left the frame at $(png_size "$tmp/f11_2.out.png")"
# The game says whether its frame is multisampled; llvmpipe offers 4x.
msaa=$(sed -n 's/^window: .*, msaa \(.*\)$/\1/p' "$tmp/game.out")
[ -n "$msaa" ] || { cat "$tmp/game.out"; fail "the game does not report its multisampling"; }
[ "$msaa" = 4x ] || echo "window test: note: this driver gives no 4x multisampling (msaa $msaa)"

# 5. Sound: the demo plays music and coins; the disk driver records them.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw" run --render-demo --frames 40 >"$tmp/audio.out" 2>&1 || {
  cat "$tmp/audio.out"; fail "the demo with disk audio did not run"; }
[ -s "$tmp/audio.raw" ] || fail "no audio written by the disk driver"
peak=$(od -A n -t f4 -v "$tmp/audio.raw" | awk '{for(i=1;i<=NF;i++){v=$i<0?-$i:$i; if(v>m)m=v}} END{print m+0}')
awk -v p="$peak" 'BEGIN{exit !(p > 0.05)}' || fail "recorded audio is silent (peak $peak)"

# 6. A bad flag is refused with a message naming it.
set +e
run --window big >"$tmp/bad.out" 2>&1
rc=$?
set -e
[ "$rc" -ne 0 ] || fail "--window big was accepted"
grep -q -- "--window" "$tmp/bad.out" || { cat "$tmp/bad.out"; fail "the error does not name --window"; }

# 7. Screenshots never write through a link planted at their name, and one that cannot be written
#    (/dev/full) is a failure that says so, from the flag and from a scenario line.
echo "precious" >"$tmp/victim.txt"
ln -s "$tmp/victim.txt" "$tmp/planted.png"
run --render-demo --window 320x480 --frames 2 --screenshot "$tmp/planted.png" --no-audio >"$tmp/planted.out" 2>&1 || {
  cat "$tmp/planted.out"; fail "the screenshot over a planted link failed"; }
[ "$(cat "$tmp/victim.txt")" = precious ] || fail "the screenshot wrote through the planted link"
[ ! -L "$tmp/planted.png" ] && [ "$(png_size "$tmp/planted.png")" = "320x480" ] || fail "the planted link was not replaced by the picture"
set +e
run --render-demo --window 320x480 --frames 2 --screenshot /dev/full --no-audio >"$tmp/full.out" 2>&1
rc=$?
ln -s "$tmp/victim.txt" "$tmp/planted2.png"
printf 'frames 2\nscreenshot /dev/full\nscreenshot %s\n' "$tmp/planted2.png" >"$tmp/full.txt"
run --window 320x480 --no-audio --scenario "$tmp/full.txt" >"$tmp/full_scenario.out" 2>&1
src=$?
set -e
[ "$rc" -ne 0 ] && grep -q "cannot write /dev/full: it is not a regular file" "$tmp/full.out" || {
  cat "$tmp/full.out"; fail "--screenshot /dev/full was reported as written (exit $rc)"; }
[ "$src" = 1 ] && grep -q "full.txt:2: expect failed: expected a screenshot written to /dev/full" "$tmp/full_scenario.out" || {
  cat "$tmp/full_scenario.out"; fail "screenshot /dev/full in a scenario was reported as written (exit $src)"; }
[ "$(cat "$tmp/victim.txt")" = precious ] && [ ! -L "$tmp/planted2.png" ] || fail "the scenario's screenshot wrote through the planted link"

echo "window test: ok (demo $n colours, scene $s colours, player dragged to x $px, audio peak $peak, msaa $msaa)"
