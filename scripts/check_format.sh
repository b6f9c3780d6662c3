#!/usr/bin/env bash
# Lists the C++ files under src, tests and bench that differ from the repo's .clang-format and
# fails when there is one; with --fix, rewrites them in place instead.
# Usage: scripts/check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format: clang-format missing (apt-get install clang-format)" >&2; exit 2; }
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i --style=file "${files[@]}"
  echo "check_format: ${#files[@]} files formatted"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror --style=file "$f" >/dev/null 2>&1 || differ+=("$f")
done
for f in "${differ[@]}"; do echo "$f"; done
echo "check_format: ${#differ[@]} of ${#files[@]} files differ from .clang-format"
[ ${#differ[@]} -eq 0 ]
