#!/usr/bin/env bash
# Times the overrides reader on include structures that a naive reader
# handles badly, through `corvane modules GModule 2.0 --inherit FILE` (GModule
# is small, so the overrides dominate):
#   twice: LEVELS files, each ignoring one entry and including the next file
#          twice (2^LEVELS inclusions when each is parsed afresh); timed
#          against the same command without the file;
#   deep:  2000 files, each including the next: the run must end with the
#          one-line error of includes nested too deeply and exit status 1;
#   rules: RULE_LEVELS two-line files, each including the next twice, and
#          one delete-attr rule at the bottom: a list of rules, unlike the
#          set of ignored entries, doubles per level, so past the bound on
#          directives (from 20 levels on at the latest) the run must end with
#          the one-line error naming the top file and exit status 1; either
#          way within a second more than without the file and 256 MiB.
#
# Usage: scripts/bench/overrides-includes.sh [LEVELS]   (default 30)
#   RULE_LEVELS sets the levels of the rules case (default 25).
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
levels=${1:-30}
[ "$levels" -ge 1 ] 2>/dev/null || { echo "LEVELS must be a positive number" >&2; exit 2; }
rule_levels=${RULE_LEVELS:-25}
[ "$rule_levels" -ge 1 ] 2>/dev/null || { echo "RULE_LEVELS must be a positive number" >&2; exit 2; }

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
for ((i = 1; i <= rule_levels; i++)); do
  printf 'include rules%d.ovr\ninclude rules%d.ovr\n' $((i + 1)) $((i + 1)) >"rules$i.ovr"
done
printf 'delete-attr GModule@namespace/Module@record glib:get-type\n' >"rules$((rule_levels + 1)).ovr"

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
status=0
/usr/bin/time -f "%e %M" -o time "$corvane" modules GModule 2.0 --inherit rules1.ovr >/dev/null 2>stderr || status=$?
read -r rules_seconds rules_kib < <(tail -n 1 time)  # after any "Command exited" line
printf "rules, %d levels: exit %d, %.2f s, %d MiB, %d line(s): %s\n" "$rule_levels" "$status" "$rules_seconds" \
  $((rules_kib / 1024)) "$(wc -l <stderr)" "$(head -c 200 stderr)"

awk -v t="$twice" -v b="$base" 'BEGIN { exit !(t - b < 1) }' ||
  { echo "twice: the overrides took a second or more (target: under one)" >&2; exit 1; }
# Below the bound the run succeeds; from 20 levels on (a million rules at the
# top) it must end with the one line.
if [ "$status" -ne 0 ] || [ "$rule_levels" -ge 20 ]; then
  [ "$status" -eq 1 ] && [ "$(wc -l <stderr)" -eq 1 ] && grep -q '"rules1.ovr"' stderr ||
    { echo "rules: expected one error line naming rules1.ovr and exit 1" >&2; exit 1; }
fi
awk -v t="$rules_seconds" -v b="$base" -v m="$rules_kib" 'BEGIN { exit !(t - b < 1 && m < 256 * 1024) }' ||
  { echo "rules: took a second or more than without the file, or 256 MiB or more" >&2; exit 1; }
echo "target: twice and rules under a second more than without the file, rules under 256 MiB"
