#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (unit, play and window tests).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${CASINO_TEST_PRESET:-debug}"
bash scripts/build.sh "$preset"
ctest --preset "$preset"
