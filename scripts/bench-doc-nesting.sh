#!/usr/bin/env bash
# Peak memory and time of the documentation parser on deeply nested lists:
# each list item is a document of its own, parsed one level deeper, so a
# parser that copied each item's text per level would hold the innermost
# text once per level.
#   - 990 levels of "- x" (each line one space deeper), the innermost line
#     going on with 4,000,000 letters. Target: peak under 300 MB.
#   - 3000 levels of "1. x", which the nesting limit ends: the fatal message
#     quotes only the start of the text.
#
# Usage: scripts/bench-doc-nesting.sh   (BUILD names the build directory,
#   default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" corvane_doc_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # KIND DEPTH LINE-BYTES
  /usr/bin/time -v -o "$work/time" "$build/corvane_doc_bench" --nested "$@"
  awk -F': ' '/Maximum resident set size/ { printf "  peak resident memory: %.1f MiB\n", $2 / 1024 }' "$work/time"
}

run unnumbered 990 4000000
echo "  (target: under 300 MiB)"
run numbered 3000 0
