#!/usr/bin/env bash
# Generates a namespace under limits on the address space (ulimit -v, in KiB)
# with several job counts, several runs each, and counts the outcomes:
#   same  exit 0 and output byte-identical to CORVANE_JOBS=1 without a limit;
#   oom   exit 1 and the one line "corvane: out of memory while ...";
#   other anything else (an abort, a crash, other messages, other output):
#         the script then exits 1 and shows the first such run.
# Where one job fits, more jobs should give the same output: a row whose
# JOBS=1 runs are all "same" but whose other rows hold "oom" shows that.
# Below about 81300 KiB the process cannot start: its first allocation,
# made before the libraries' constructors run, fails, and it ends with
# "corvane: out of memory while starting" (below about 48600 the dynamic
# loader fails, status 127); the default limits stay above that.
#
# Usage: scripts/bench/oom.sh [RUNS [NS VERSION]]   (default: 3 Gio 2.0)
#   LIMITS and JOBS (space-separated) override the default lists.
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-3}
ns=${2:-Gio}
version=${3:-2.0}
limits=${LIMITS:-"1500000 600000 300000 200000 150000 130000 120000 110000 100000"}
jobs=${JOBS:-"1 8 64 256"}

corvane=${CORVANE:-}
if [ -z "$corvane" ]; then
  corvane="$root/build/corvane"
  [ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
fi
inherit=()
for f in "$root"/scripts/overrides/*.overrides; do inherit+=(--inherit "$f"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# generate LIMIT JOBS DIR: runs the command, leaving its status in DIR/status
# and its standard error in DIR/stderr.
generate() {
  local limit=$1 jobs=$2 dir=$3
  rm -rf "$dir"
  mkdir -p "$dir"
  (
    [ "$limit" = none ] || ulimit -v "$limit"
    CORVANE_JOBS=$jobs exec "$corvane" generate "$ns" "$version" -o "$dir/out" "${inherit[@]}"
  ) >/dev/null 2>"$dir/stderr"
  echo $? >"$dir/status"
}

generate none 1 "$work/reference"
if [ "$(cat "$work/reference/status")" != 0 ]; then
  echo "the reference run failed:" >&2
  cat "$work/reference/stderr" >&2
  exit 1
fi

failed=0
printf '%-10s %-5s %5s %5s %5s\n' LIMIT JOBS same oom other
for limit in $limits; do
  for j in $jobs; do
    same=0 oom=0 other=0
    for ((r = 0; r < runs; r++)); do
      dir="$work/run"
      generate "$limit" "$j" "$dir"
      status=$(cat "$dir/status")
      if [ "$status" = 0 ] && [ ! -s "$dir/stderr" ] && diff -rq "$work/reference/out" "$dir/out" >/dev/null; then
        same=$((same + 1))
      elif [ "$status" = 1 ] && [ "$(wc -l <"$dir/stderr")" = 1 ] &&
        grep -q '^corvane: out of memory while ' "$dir/stderr"; then
        oom=$((oom + 1))
      else
        other=$((other + 1))
        if [ "$failed" = 0 ]; then
          failed=1
          echo "limit $limit, CORVANE_JOBS=$j: exit $status, standard error:" >&2
          head -5 "$dir/stderr" >&2
        fi
      fi
    done
    printf '%-10s %-5s %5d %5d %5d\n' "$limit" "$j" "$same" "$oom" "$other"
  done
done
exit "$failed"
