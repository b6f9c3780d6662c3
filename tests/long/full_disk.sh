#!/usr/bin/env bash
# Sessions of autoplay on a small, nearly full disk (a tmpfs of its own, so it needs root, as CI
# runs): each session must end with everything it played in the save (the money it printed is
# the money saved), the next one must save too, and the analytics file beside the save holds
# whole lines only. Free space at the start of a session goes round 768, 384, 192, 96 and 48 KB
# (the first session makes the save with room to spare: a new save needs about 48 KB for SQLite's
# shared index and log beside it before it can write at all).
# Usage: full_disk.sh CASINO_BINARY SOURCE_DIR BUILD_DIR   (budget: 60 s x CASINO_HARNESS_SCALE)
set -u
bin="$1"
src="$2"
budget=$(awk -v s="${CASINO_HARNESS_SCALE:-1}" 'BEGIN { printf "%d", 60 * s }')
tmp="$(mktemp -d)"
disk="$tmp/disk"
mkdir -p "$disk"
cleanup() {
  mountpoint -q "$disk" && umount "$disk"
  rm -rf "$tmp"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=3m tmpfs "$disk" 2>"$tmp/mount.err"; then
  echo "full_disk: cannot mount a tmpfs ($(cat "$tmp/mount.err")): needs root; skipped"
  exit 0
fi
export CASINO_ASSETS="$src/assets"
export XDG_DATA_HOME="$tmp/xdg"
save="$disk/save.db"
echo "full_disk: budget ${budget} s on a 3 MB disk"
free_kb() { df -k --output=avail "$disk" | tail -1 | tr -d ' '; }

sessions=0 problems=0 played=0 lost=0
problem() {
  echo "full_disk: session $sessions: $*"
  problems=$((problems + 1))
}
start=$(date +%s)
while [ $(($(date +%s) - start)) -lt "$budget" ]; do
  sessions=$((sessions + 1))
  leave=$((768 >> ((sessions - 1) % 5)))
  # The rest of the disk is taken by something else: a filler sized afresh each session.
  rm -f "$disk/filler"
  avail=$(free_kb)
  [ "$avail" -gt "$leave" ] && head -c $(((avail - leave) * 1024)) /dev/zero >"$disk/filler" 2>/dev/null
  before="$(sqlite3 -readonly "$save" "SELECT value FROM kv WHERE key = 'Collection_LifeTime_Money'" 2>/dev/null)"
  "$bin" --headless --autoplay --minutes 4 --seed "$sessions" --save "$save" >/dev/null 2>"$tmp/err"
  code=$?
  [ "$code" = 0 ] || problem "exited $code: $(tail -3 "$tmp/err")"
  shown="$(sed -n 's/^casino: .*, money \([0-9-]*\)$/\1/p' "$tmp/err" | tail -1)"
  saved="$(sqlite3 -readonly "$save" "SELECT value FROM kv WHERE key = 'ID_CURRENCY_CURRENT'" 2>&1)"
  lifetime="$(sqlite3 -readonly "$save" "SELECT value FROM kv WHERE key = 'Collection_LifeTime_Money'" 2>&1)"
  check="$(sqlite3 -readonly "$save" 'PRAGMA integrity_check' 2>&1)"
  [ "$check" = ok ] || problem "integrity_check: $check"
  if [ -z "$shown" ] || [ "$shown" != "$saved" ]; then
    problem "the game ended with money ${shown:-?}, the save holds $saved (free at start ${leave} KB)"
    lost=$((lost + 1))
  fi
  played=$((played + ${lifetime:-0} - ${before:-0}))
  grep -q "store: cannot save" "$tmp/err" && ! grep -q "works again" "$tmp/err" &&
    problem "saving failed and never recovered: $(grep 'store:' "$tmp/err" | head -2)"
  if [ -s "$disk/analytics.jsonl" ] && [ "$(tail -c 1 "$disk/analytics.jsonl" | od -A n -t x1 | tr -d ' ')" != 0a ]; then
    problem "analytics.jsonl ends in a torn line"
  fi
  bad=$(grep -c -v '^{.*}$' "$disk/analytics.jsonl" 2>/dev/null)
  [ "${bad:-0}" = 0 ] || problem "$bad analytics lines are not whole"
done
echo "full_disk: $sessions sessions, $lost ended with progress missing from the save," \
  "lifetime money saved $played"
echo "full_disk: $problems problems"
[ "$problems" = 0 ]
