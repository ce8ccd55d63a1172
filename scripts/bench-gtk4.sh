#!/usr/bin/env bash
# Times `corvane generate Gtk 4.0` against g-ir-compiler compiling
# Gtk-4.0.gir. The two commands run in turn (A B A B ...), so that a busy
# machine slows both alike; the ratio of each pair is taken and the median
# ratio reported, with the peak resident memory of both commands.
#
# Target: corvane at most twice the time of g-ir-compiler (median ratio
# <= 2) and a peak under 512 MiB. Exits with status 1 when either is missed.
#
# Usage: scripts/bench-gtk4.sh [PAIRS]   (default and minimum: 5)
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pairs=${1:-5}
[ "$pairs" -ge 5 ] 2>/dev/null || { echo "PAIRS must be a number of at least 5" >&2; exit 2; }
gir=/usr/share/gir-1.0/Gtk-4.0.gir
[ -f "$gir" ] || { echo "missing $gir (install libgtk-4-dev)" >&2; exit 1; }

corvane=${CORVANE:-}
if [ -z "$corvane" ]; then
  corvane="$root/build/corvane"
  [ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
fi

# The same inherited overrides as scripts/generate-all.sh.
inherit=()
for f in "$root"/scripts/overrides/*.overrides; do
  [ -f "$f" ] && inherit+=(--inherit "$f")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the command once; prints its wall time in seconds and peak resident
# memory in KiB.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  cat "$work/time"
}

ratios=() c_peak=0 g_peak=0
printf "%-5s %10s %10s %7s\n" pair "corvane" "g-ir-comp" ratio
for ((i = 1; i <= pairs; i++)); do
  rm -rf "$work/out"
  read -r c_time c_mem < <(measure "$corvane" generate Gtk 4.0 --output "$work/out" "${inherit[@]}")
  read -r g_time g_mem < <(measure g-ir-compiler "$gir" --output "$work/Gtk-4.0.typelib")
  ratio=$(awk -v c="$c_time" -v g="$g_time" 'BEGIN { printf "%.3f", (g > 0 ? c / g : 999) }')
  ratios+=("$ratio")
  ((c_mem > c_peak)) && c_peak=$c_mem
  ((g_mem > g_peak)) && g_peak=$g_mem
  printf "%-5s %9.2fs %9.2fs %7.2f\n" "$i" "$c_time" "$g_time" "$ratio"
done

median=$(printf "%s\n" "${ratios[@]}" | sort -g |
  awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')

awk -v r="$median" -v cm="$c_peak" -v gm="$g_peak" 'BEGIN {
  printf "median time ratio corvane / g-ir-compiler: %.2f (target <= 2)\n", r
  printf "peak memory: corvane %.1f MiB (target < 512), g-ir-compiler %.1f MiB\n", cm / 1024, gm / 1024
  ok = r <= 2 && cm < 512 * 1024
  print ok ? "target met" : "TARGET MISSED"
  exit !ok
}'
