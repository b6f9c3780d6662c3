#!/usr/bin/env bash
# Builds the browser version (WebAssembly, into build/web) and, unless --build-only, serves it
# at http://localhost:PORT/ (default 8080; open it in a browser, or on a phone through a USB or
# localhost tunnel). Installs what is missing first (scripts/web_deps.sh).
# Usage: scripts/web.sh [--build-only] [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
if [ "${1:-}" = "--build-only" ]; then serve=0; shift; fi
port="${1:-8080}"
out=build/web
bash scripts/web_deps.sh "$out/deps"
export NODE_PATH=/usr/share/nodejs  # emscripten's own tools need Debian's node modules (acorn)
if [ ! -f "$out/build.ninja" ]; then
  emcmake cmake -S cmake/web -B "$out" -G Ninja -DCASINO_WEB_DEPS="$PWD/$out/deps" >/dev/null
fi
cmake --build "$out"
ls -l "$out/casino.wasm" "$out/casino.data" "$out/casino.js" | awk '{print "web: " $5 " bytes " $9}'
[ "$serve" -eq 1 ] || exit 0
echo "web: open http://localhost:$port/ (Ctrl+C stops)"
exec node src/app/web/serve.mjs "$out" "$port"
