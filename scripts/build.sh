#!/usr/bin/env bash
# Configures (once) and builds a preset: scripts/build.sh [debug|release|asan] [TARGET...]
# (all of it, or only the targets named)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/deps.sh
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
shift || true
if [ $# -gt 0 ]; then cmake --build --preset "$preset" --target "$@"; else cmake --build --preset "$preset"; fi
