#!/usr/bin/env bash
# The layering check passes on the repository and catches each kind of fault in a small tree:
# a header cycle, the engine or the renderer including the game, state/ including upward beyond
# its allow-list; a stale allow-list entry is named without failing.
# Usage: layers.sh CASINO_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh" "$@"
check="$src/scripts/check_layers.py"

python3 "$check" "$src" >"$tmp/repo" 2>&1 || fail "the repository breaks its layering: $(cat "$tmp/repo")"
grep -q "^layers: ok$" "$tmp/repo" || fail "no verdict: $(cat "$tmp/repo")"

# tree NAME: a fresh minimal src/ whose layers are sound.
tree() {
  t="$tmp/$1/src"
  mkdir -p "$t/platform" "$t/render" "$t/state" "$t/player"
  echo '#include "platform/b.h"' >"$t/platform/a.h"
  : >"$t/platform/b.h"
  echo '#include "platform/a.h"' >"$t/render/r.h"
  echo '#include "platform/a.h"' >"$t/state/s.h"
  echo '#include "state/s.h"' >"$t/player/p.h"
}

# case NAME EDIT EXPECTED: applies EDIT (a shell command run in the tree) and expects a fault.
case_fails() {
  tree "$1"
  (cd "$tmp/$1/src" && eval "$2")
  python3 "$check" "$tmp/$1" >"$tmp/$1.out" 2>&1 && fail "$1: passed: $(cat "$tmp/$1.out")"
  grep -qF "$3" "$tmp/$1.out" || fail "$1: expected '$3' in: $(cat "$tmp/$1.out")"
}

tree sound
python3 "$check" "$tmp/sound" >"$tmp/sound.out" 2>&1 || fail "a sound tree fails: $(cat "$tmp/sound.out")"
grep -q "no longer includes" "$tmp/sound.out" || fail "stale allow-list entries not named: $(cat "$tmp/sound.out")"

case_fails cycle 'echo "#include \"platform/a.h\"" >platform/b.h' \
  "cycle: platform/a.h -> platform/b.h -> platform/a.h"
case_fails engine_up 'echo "#include \"player/p.h\"" >>platform/b.h' \
  "src/platform/b.h:1: platform/ may include only platform/, not player/p.h"
case_fails render_up 'echo "#include \"state/s.h\"" >>render/r.h' \
  "src/render/r.h:2: render/ may include only platform/ and render/, not state/s.h"
case_fails state_up 'echo "#include \"player/p.h\"" >state/game_manager.cpp' \
  "src/state/game_manager.cpp:1: state/ may include only platform/ and state/, not player/p.h"
echo "layers: the repository is sound and every fault kind is caught"
