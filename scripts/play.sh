#!/usr/bin/env bash
# Installs what is missing, builds the game (only its executable: the tests and benchmarks are
# for scripts/test.sh) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release --target casino
exec ./build/release/casino "$@"
