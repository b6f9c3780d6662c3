# Helpers that read the scenario runner's dumps, the save and screenshots; each script defines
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
# png_size FILE: WIDTHxHEIGHT from the PNG header; fails unless the signature is a PNG's.
png_size() {
  [ "$(od -A n -t x1 -N 8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$1 is not a PNG"
  od -A n -t u1 -j 16 -N 8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
# colours OUTPUT: how many colours the game said its screenshot has.
colours() { sed -n 's/^screenshot: .* \([0-9]*\) colours$/\1/p' "$1"; }
# need TOOL...: fails naming the first tool that is missing.
need() {
  for t in "$@"; do command -v "$t" >/dev/null || fail "$t missing (scripts/deps.sh installs it)"; done
}
# xrun COMMAND...: the command on a display of its own (Xvfb, 1280x1024).
xrun() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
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
