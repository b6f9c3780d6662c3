#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (unit, play, scenario and window
# tests): once in the debug build and once under the address and undefined-behaviour sanitizers.
# CASINO_TEST_PRESETS="debug" runs one build only.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in ${CASINO_TEST_PRESETS:-debug asan release}; do
  echo "== tests: $preset"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset"
done
