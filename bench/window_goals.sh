#!/usr/bin/env bash
# The window's goals measured side by side against an earlier build, in one run, interleaved
# (each measurement takes its turn with the others, 3 runs each), with the machine's load
# average beside each figure: frames per second in every area at 1280x720 with 4x MSAA, start to
# first frame against a bare SDL2 + GL ES 3 window (bench/floor/bare_window.cpp) as the floor, the
# resident set while running against the bare window's, and the draw calls.
# Usage: bench/window_goals.sh NEW_CASINO [BASE_CASINO] [BARE_WINDOW]
#   BASE_CASINO: the build before; when left out it is built from `git archive $BASE_REF`
#   (default 48fb875) in a temporary folder; each build plays its own tree's assets (BASE_ASSETS,
#   default ../assets beside the base binary's folder). BARE_WINDOW: default bare_window beside NEW_CASINO.
#   RUNS (3), FRAMES (200 per area), SIZE (1280x720) and LP_NUM_THREADS are read from the
#   environment. Under Xvfb when there is no display.
set -euo pipefail
new="$(realpath "$1")"
src="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-3}"
frames="${FRAMES:-200}"
size="${SIZE:-1280x720}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
base="${2:-}"
if [ -z "$base" ]; then
  ref="${BASE_REF:-48fb875}"
  echo "building the base from $ref in $tmp/base (a few minutes)" >&2
  mkdir -p "$tmp/base"
  git -C "$src" archive "$ref" | tar -x -C "$tmp/base"
  cmake -S "$tmp/base" -B "$tmp/base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}" cmake --build "$tmp/base/build" --target casino >/dev/null
  base="$tmp/base/build/casino"
fi
base="$(realpath "$base")"
# The base plays the scene data of its own source tree: BASE_ASSETS, else ../assets beside its build.
base_assets="$(realpath "${BASE_ASSETS:-$(dirname "$base")/../assets}")"
bare="$(realpath "${3:-$(dirname "$new")/bare_window}")"

if [ -z "${DISPLAY:-}" ]; then
  # One X server for the whole run: every program meets the same display.
  exec xvfb-run -a -s "-screen 0 ${size}x24 -noreset" env RUNS="$runs" FRAMES="$frames" SIZE="$size" BASE_ASSETS="$base_assets" \
    bash "$0" "$new" "$base" "$bare"
fi
export SDL_VIDEODRIVER=x11
export XDG_DATA_HOME="$tmp/xdg"  # never the player's save; Mesa's shader cache stays where it is

load() { cut -d' ' -f1 /proc/loadavg; }
median() { sort -g | awk '{a[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
range() { sort -g | awk 'NR==1{lo=$1} {hi=$1} END {printf "%s-%s", lo, hi}'; }

CASINO_ASSETS="$src/assets" "$new" --headless --save "$tmp/late.db" --scenario "$src/bench/data/late_game.txt" \
  >/dev/null 2>"$tmp/prep" || { cat "$tmp/prep"; exit 1; }
areas=("hall 6, 0, 0" "lobby 37, 0, 0" "dice 53, 0, 9" "card 53, 0, -9" "horse 72, 0, 11" "car 73, 0, -14"
       "restaurant 15, 0, -22" "bar 15, 0, 22")
for area in "${areas[@]}"; do
  name="${area%% *}"
  # Each build plays its own scene data (the base's may not know today's fields).
  for which in new base; do
    from="$src/assets"
    [ "$which" = base ] && from="$base_assets"
    mkdir -p "$tmp/$which-assets-$name"
    cp -r "$from/." "$tmp/$which-assets-$name"
    sed -i "0,/\"position\": \[6, 0, 0\],/s//\"position\": [${area#* }],/" "$tmp/$which-assets-$name/casino.json"
  done
done
# assets BINARY AREA: the scene data folder that binary plays in that area.
assets() { if [ "$1" = "$base" ]; then echo "$tmp/base-assets-$2"; else echo "$tmp/new-assets-$2"; fi; }
fresh_save() { cp "$tmp/late.db" "$tmp/run.db"; rm -f "$tmp/run.db-wal" "$tmp/run.db-shm"; }
game() {  # game BINARY ASSETS ARGS...; the run's CPU time (user + system, s) goes to $tmp/cpu
  local bin="$1" assets="$2"
  shift 2
  fresh_save
  CASINO_ASSETS="$assets" /usr/bin/time -f "%U %S" -o "$tmp/cpu" "$bin" --window "$size" --start play --no-audio \
    --save "$tmp/run.db" "$@" 2>&1
}
cpu_s() { awk '{print $1 + $2}' "$tmp/cpu"; }
# The resident set while running: sampled every 50 ms, the median of the second half of the run.
rss_running() {
  "$@" >/dev/null 2>&1 &
  local pid=$! samples=()
  while kill -0 "$pid" 2>/dev/null; do
    local kb
    kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$kb" ] && samples+=("$kb")
    sleep 0.05
  done
  wait "$pid" || true
  local n=${#samples[@]}
  printf '%s\n' "${samples[@]:$((n / 2))}" | median | awk '{printf "%.1f", $1 / 1024}'
}

# Warm Mesa's shader cache for both builds (not measured).
game "$base" "$(assets "$base" hall)" --frames 3 >/dev/null
game "$new" "$(assets "$new" hall)" --frames 3 >/dev/null
"$bare" --window "$size" --frames 2 >/dev/null

for run in $(seq 1 "$runs"); do
  for area in "${areas[@]}"; do
    name="${area%% *}"
    # Which build goes first alternates, so neither always meets the same moment of load.
    order=(base new)
    [ $(((run + ${#name}) % 2)) -eq 0 ] && order=(new base)
    for which in "${order[@]}"; do
      bin="$base"
      [ "$which" = new ] && bin="$new"
      l=$(load)
      out=$(game "$bin" "$(assets "$bin" "$name")" --bench-frames "$frames")
      fps=$(echo "$out" | sed -n 's/^bench: [0-9]* frames at [0-9x]*: mean \([0-9.]*\) ms.*/\1/p' |
            awk '{printf "%.1f", 1000 / $1}')
      draws=$(echo "$out" | sed -n 's/.*draw calls max \([0-9]*\).*/\1/p')
      echo "$name $which $fps $draws $l $(cpu_s)" >>"$tmp/fps"
      [ "$which" = new ] && [ "$run" = "$runs" ] && echo "$out" | grep -E "^bench: (CPU|draw submit)" | sed "s/^/$name: /" >>"$tmp/detail"
    done
  done
  for which in bare base new; do
    l=$(load)
    case $which in
      bare) ms=$("$bare" --window "$size" --frames 1 | sed -n 's/^bare: first frame shown \([0-9.]*\) ms.*/\1/p') ;;
      *) bin="$base"
         [ "$which" = new ] && bin="$new"
         ms=$(game "$bin" "$(assets "$bin" hall)" --frames 1 --startup-time |
              sed -n 's/^startup: first frame shown \([0-9.]*\) ms.*/\1/p')
         echo "$which $(cpu_s)" >>"$tmp/startcpu" ;;
    esac
    echo "$which $ms $l" >>"$tmp/start"
  done
  for which in bare base new; do
    l=$(load)
    case $which in
      bare) mb=$(rss_running "$bare" --window "$size" --frames 1500) ;;
      *) bin="$base"
         [ "$which" = new ] && bin="$new"
         fresh_save
         mb=$(CASINO_ASSETS="$(assets "$bin" hall)" rss_running "$bin" --window "$size" --start play --no-audio \
              --save "$tmp/run.db" --frames 150) ;;
    esac
    echo "$which $mb $l" >>"$tmp/mem"
  done
done

echo "Window goals at $size, 4x MSAA where offered, $runs runs each, medians (load average at each run)"
echo "renderer: $(game "$new" "$(assets "$new" hall)" --bench-frames 6 | sed -n 's/^bench: .*draw calls max [0-9]* (\(.*\))$/\1/p')"
# CPU work per frame, all threads (the driver's too): the run's CPU time less a one-frame start's,
# over the frames. Under load wall-clock rates swing with the scheduler; the work does not.
c0=$(awk '$1 == "base" {print $2}' "$tmp/startcpu" | median)
c1=$(awk '$1 == "new" {print $2}' "$tmp/startcpu" | median)
printf '%-11s %9s %9s %7s %6s %6s %10s %10s %7s  %s\n' area "base fps" "new fps" ratio ">=60" draws \
  "base CPU" "new CPU" "CPU" "load"
fail=0
for area in "${areas[@]}"; do
  name="${area%% *}"
  b=$(awk -v a="$name" '$1 == a && $2 == "base" {print $3}' "$tmp/fps" | median)
  n=$(awk -v a="$name" '$1 == a && $2 == "new" {print $3}' "$tmp/fps" | median)
  d=$(awk -v a="$name" '$1 == a && $2 == "new" {print $4}' "$tmp/fps" | sort -g | tail -1)
  l=$(awk -v a="$name" '$1 == a {print $5}' "$tmp/fps" | range)
  cb=$(awk -v a="$name" -v c="$c0" -v f="$frames" '$1 == a && $2 == "base" {print ($6 - c) * 1000 / (f - 1)}' "$tmp/fps" | median)
  cn=$(awk -v a="$name" -v c="$c1" -v f="$frames" '$1 == a && $2 == "new" {print ($6 - c) * 1000 / (f - 1)}' "$tmp/fps" | median)
  ratio=$(awk -v b="$b" -v n="$n" 'BEGIN {printf "%.2f", n / b}')
  ok60=$(awk -v n="$n" 'BEGIN {print (n >= 60) ? "yes" : "no"}')
  printf '%-11s %9s %9s %6sx %6s %6s %7.1f ms %7.1f ms %6.2fx  %s\n' "$name" "$b" "$n" "$ratio" "$ok60" "$d" "$cb" "$cn" \
    "$(awk -v b="$cb" -v n="$cn" 'BEGIN {print b / n}')" "$l"
  awk -v r="$ratio" 'BEGIN {exit !(r < 1.35)}' && fail=1
  [ "$d" -gt 50 ] && fail=1
done
sb=$(awk '$1 == "bare" {print $2}' "$tmp/start" | median)
s0=$(awk '$1 == "base" {print $2}' "$tmp/start" | median)
s1=$(awk '$1 == "new" {print $2}' "$tmp/start" | median)
sl=$(awk '{print $3}' "$tmp/start" | range)
echo "start to first frame: bare window $sb ms, base $s0 ms, new $s1 ms;" \
  "new/bare $(awk -v a="$s1" -v b="$sb" 'BEGIN {printf "%.2f", a / b}')x (goal <= 1.5x), load $sl"
mb=$(awk '$1 == "bare" {print $2}' "$tmp/mem" | median)
m0=$(awk '$1 == "base" {print $2}' "$tmp/mem" | median)
m1=$(awk '$1 == "new" {print $2}' "$tmp/mem" | median)
ml=$(awk '{print $3}' "$tmp/mem" | range)
echo "resident while running: bare window $mb MB, base $m0 MB, new $m1 MB; the game's share" \
  "$(awk -v a="$m1" -v b="$mb" 'BEGIN {printf "%.1f", a - b}') MB (goal <= 40), base's" \
  "$(awk -v a="$m0" -v b="$mb" 'BEGIN {printf "%.1f", a - b}') MB, load $ml"
awk -v a="$s1" -v b="$sb" 'BEGIN {exit !(a > 1.5 * b)}' && fail=1
awk -v a="$m1" -v b="$mb" 'BEGIN {exit !(a - b > 40)}' && fail=1
echo "where the new build's frame goes (per frame, the last run):"
sed 's/^/  /' "$tmp/detail"
exit $fail
