#!/usr/bin/env bash
# Times `corvane generate Gtk 4.0` against g-ir-compiler compiling
# Gtk-4.0.gir, side by side in one run, and prints the time ratio and the
# peak memory of both. Target: corvane at most twice the time of
# g-ir-compiler, and under 1 GiB of memory.
#
# Usage: scripts/bench-gtk4.sh [RUNS]   (default: 3; the best run counts)
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
gir=/usr/share/gir-1.0/Gtk-4.0.gir
[ -f "$gir" ] || { echo "missing $gir (install libgtk-4-dev)" >&2; exit 1; }

corvane=${CORVANE:-}
if [ -z "$corvane" ]; then
  corvane="$root/build/corvane"
  [ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the command RUNS times; prints the best wall time in seconds and the
# highest peak resident memory in KiB.
measure() {
  local best="" peak=0 i t m
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
      { cat "$work/stderr" >&2; exit 1; }
    read -r t m <"$work/time"
    if [ -z "$best" ] || awk "BEGIN { exit !($t < $best) }"; then best=$t; fi
    [ "$m" -gt "$peak" ] && peak=$m
  done
  echo "$best $peak"
}

read -r c_time c_mem < <(measure "$corvane" generate Gtk 4.0 --output "$work/out")
read -r g_time g_mem < <(measure g-ir-compiler "$gir" --output "$work/Gtk-4.0.typelib")

awk -v ct="$c_time" -v cm="$c_mem" -v gt="$g_time" -v gm="$g_mem" 'BEGIN {
  printf "%-28s %8s %12s\n", "", "time (s)", "peak (MiB)"
  printf "%-28s %8.2f %12.1f\n", "corvane generate Gtk 4.0", ct, cm / 1024
  printf "%-28s %8.2f %12.1f\n", "g-ir-compiler Gtk-4.0.gir", gt, gm / 1024
  ratio = gt > 0 ? ct / gt : 0
  printf "time ratio corvane / g-ir-compiler: %.2f (target <= 2)\n", ratio
  printf "corvane peak memory: %.1f MiB (target < 1024)\n", cm / 1024
}'
