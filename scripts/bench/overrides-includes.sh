#!/usr/bin/env bash
# Times the overrides reader on include structures that a naive reader
# handles badly, through `corvane modules GModule 2.0 --inherit FILE` (GModule
# is small, so the overrides dominate):
#   twice: LEVELS files, each ignoring one entry and including the next file
#          twice (2^LEVELS inclusions when each is parsed afresh); timed
#          against the same command without the file;
#   deep:  2000 files, each including the next: the run must end with the
#          one-line error of includes nested too deeply and exit status 1.
#
# Usage: scripts/bench/overrides-includes.sh [LEVELS]   (default 30)
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
levels=${1:-30}
[ "$levels" -ge 1 ] 2>/dev/null || { echo "LEVELS must be a positive number" >&2; exit 2; }

corvane=${CORVANE:-}
if [ -z "$corvane" ]; then
  corvane="$root/build/corvane"
  [ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for ((i = 1; i <= levels; i++)); do
  printf 'namespace GModule\nignore Twice%d.x\ninclude twice%d.ovr\ninclude twice%d.ovr\n' "$i" $((i + 1)) $((i + 1)) \
    >"twice$i.ovr"
done
printf 'namespace GModule\nignore Leaf.x\n' >"twice$((levels + 1)).ovr"
for ((i = 1; i <= 2000; i++)); do printf 'include deep%d.ovr\n' $((i + 1)) >"deep$i.ovr"; done
: >deep2001.ovr

seconds() {  # COMMAND...
  /usr/bin/time -f "%e" -o time "$@" >/dev/null 2>stderr || { cat stderr >&2; exit 1; }
  cat time
}
base=$(seconds "$corvane" modules GModule 2.0)
twice=$(seconds "$corvane" modules GModule 2.0 --inherit twice1.ovr)
printf "twice, %d levels: %.2f s (%.2f s without the overrides file)\n" "$levels" "$twice" "$base"

status=0
"$corvane" modules GModule 2.0 --inherit deep1.ovr >/dev/null 2>stderr || status=$?
printf "deep, 2000 files: exit %d, %d line(s): %s\n" "$status" "$(wc -l <stderr)" "$(head -c 200 stderr)"
[ "$status" -eq 1 ] && [ "$(wc -l <stderr)" -eq 1 ] || { echo "deep: expected one error line and exit 1" >&2; exit 1; }
awk -v t="$twice" -v b="$base" 'BEGIN { exit !(t - b < 1) }' ||
  { echo "twice: the overrides took a second or more (target: under one)" >&2; exit 1; }
echo "target: twice under a second more than without the file"
