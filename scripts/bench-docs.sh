#!/usr/bin/env bash
# Times the documentation parser on every documentation text of a GIR file
# (default: Gtk-4.0.gir; target: well under a second) and on texts that would
# make a naive parser quadratic, at two sizes (the time should double, not
# quadruple).
#
# Usage: scripts/bench-docs.sh [GIR-FILE]   (BUILD names the build directory,
#   default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
gir=${1:-/usr/share/gir-1.0/Gtk-4.0.gir}
build=${BUILD:-$root/build}
[ -f "$gir" ] || { echo "missing $gir (install libgtk-4-dev)" >&2; exit 1; }
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" corvane_doc_bench >/dev/null
"$build/corvane_doc_bench" "$gir"
