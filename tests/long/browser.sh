#!/usr/bin/env bash
# The browser build in Debian's chromium, headless, driven by puppeteer-core
# (tests/web/browser_test.mjs says what it checks). Builds the web version into BUILD_DIR/web
# first when needed (the libraries' objects stay there and in ccache), serves it on a free
# loopback port and prints the figures: load time to the first frame, frames per second at
# 540x960 and 1280x720, the sizes of a first visit and the memory.
# Usage: browser.sh CASINO_BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
bin="$(realpath "$1")"
src="$(realpath "$2")"
build="$(realpath "$3")"
scale="${CASINO_HARNESS_SCALE:-1}"
echo "browser: budget about $(awk -v s="$scale" 'BEGIN{printf "%d", 60 * s + 40}') s after the web build (frame-rate windows scale with CASINO_HARNESS_SCALE=$scale)"
web="$build/web"
start=$(date +%s)
bash "$src/scripts/web_deps.sh" "$web/deps"
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$web/build.ninja" ]; then
  emcmake cmake -S "$src/cmake/web" -B "$web" -G Ninja -DCASINO_WEB_DEPS="$web/deps" >/dev/null
fi
/usr/bin/time -f "%U %S" -o "$web/.build-cpu" cmake --build "$web" >"$web/.build-log" 2>&1 ||
  { tail -40 "$web/.build-log"; echo "browser: the web build failed"; exit 1; }
read -r bu bs <"$web/.build-cpu"
built=$(date +%s)
echo "browser: web build $((built - start)) s ($(awk -v u="$bu" -v s="$bs" 'BEGIN{printf "%.0f", u + s}') s of CPU)"

# The driver, at the version the lock file names, from the npm registry.
if [ ! -d "$src/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$src/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

# The first-loop script served beside the page, for the in-page run.
mkdir -p "$web/tests-data"
cp "$src/tests/e2e/data/first_loop_1.txt" "$web/tests-data/"

tmp=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
node "$src/src/app/web/serve.mjs" "$web" 0 >"$tmp/serve.log" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q "^serving" "$tmp/serve.log" && break; sleep 0.1; done
url=$(sed -n 's/^serving .* at \(http[^ ]*\)$/\1/p' "$tmp/serve.log")
[ -n "$url" ] || { cat "$tmp/serve.log"; echo "browser: the server did not start"; exit 1; }

code=0
(cd "$src/tests/web" && XDG_CONFIG_HOME="$tmp" HOME="$tmp" node browser_test.mjs "$url" "$web/test-shots" "$bin" "$src") || code=$?

wasm=$(stat -c %s "$web/casino.wasm")
first=0
for f in index.html page.css loader.js casino.js casino.wasm casino.data; do
  first=$((first + $(gzip -9 -c "$web/$f" | wc -c)))
done
echo "figure: casino.wasm $(awk -v b="$wasm" 'BEGIN{printf "%.2f", b / 1048576}') MB; a first visit $(awk -v b="$first" 'BEGIN{printf "%.2f", b / 1048576}') MB compressed (gzip -9)"
[ "$first" -lt $((10 * 1048576)) ] || { echo "browser: a first visit is over 10 MB compressed"; code=1; }
echo "browser: $(($(date +%s) - built)) s in the browser; screenshots in $web/test-shots"
exit $code
