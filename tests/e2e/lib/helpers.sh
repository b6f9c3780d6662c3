# Helpers that read the scenario runner's dumps and the save, and the table of viewpoints; the
# window's helpers (a display, screenshots) come with them from window.sh. Each script defines
# fail() (common.sh does).
# kv KEY [SAVE]: a value in the save file (default $tmp/save.db).
kv() { sqlite3 "${2:-$tmp/save.db}" "select value from kv where key='$1'"; }
# shown PATH DUMP: true or false for the object at PATH in a dump line.
shown() { echo "$2" | grep -o "\"path\":\"$1\",\"position\":\[[^]]*\],\"shown\":[a-z]*" | head -1 | sed 's/.*"shown"://'; }
# position PATH DUMP: "x z" of the object at PATH in a dump line.
position() {
  echo "$2" | grep -o "\"path\":\"$1\",\"position\":\[[^]]*\]" | head -1 | sed 's/.*\[\(.*\)\]/\1/' |
    awk -F, '{print $1, $3}'
}
# need TOOL...: fails naming the first tool that is missing.
need() {
  for t in "$@"; do command -v "$t" >/dev/null || fail "$t missing (scripts/deps.sh installs it)"; done
}
# viewpoint AREA: "X,Z", where the player stands for a picture or a measurement of the area
# (tests/e2e/data/viewpoints.txt, the one table of them); viewpoints: every area, in table order.
viewpoints_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)/viewpoints.txt"
viewpoint() {
  local at
  at=$(awk -v a="$1" '$1 == a { print $2 "," $3 }' "$viewpoints_file")
  [ -n "$at" ] || fail "no viewpoint for the area \"$1\" in $viewpoints_file"
  echo "$at"
}
viewpoints() { awk '!/^#/ && NF { print $1 }' "$viewpoints_file"; }

. "$(dirname "${BASH_SOURCE[0]}")/window.sh"
