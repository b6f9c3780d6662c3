#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (unit, play, scenario and window
# tests) under the address and undefined-behaviour sanitizers and, on a machine with 8 cores or
# more, in the debug build as well (on a smaller one it would only repeat what the sanitizer build
# checks, at the price of a third build); then the long harnesses of tests/long, each on a fixed
# time budget, in the release build.
# CASINO_TEST_PRESETS="debug" runs one build only.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CASINO_TEST_PRESETS:-}" ]; then
  if [ "$(nproc)" -ge 8 ]; then CASINO_TEST_PRESETS="debug asan release"; else CASINO_TEST_PRESETS="asan release"; fi
fi
# Below 4 cores the harnesses get half their time budgets: the builds take the rest.
if [ -z "${CASINO_HARNESS_SCALE:-}" ] && [ "$(nproc)" -lt 4 ]; then export CASINO_HARNESS_SCALE=0.5; fi
for preset in $CASINO_TEST_PRESETS; do
  echo "== tests: $preset"
  # The release pass needs the game alone (the harnesses build their own fuzz and web targets);
  # the unit and play tests were compiled and run by the passes before it.
  if [ "$preset" = release ]; then bash scripts/build.sh release casino; else bash scripts/build.sh "$preset"; fi
  # The release pass runs the long harnesses: the rest of the suite ran in the other builds.
  if [ "$preset" = release ]; then ctest --preset long; else ctest --preset "$preset"; fi
done
