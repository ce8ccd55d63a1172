#!/usr/bin/env bash
# Generates GLib 2.0, GObject 2.0, Gio 2.0 and Gtk 4.0 and has GHC check every
# generated module and boot module: preprocessing, with the binding packages'
# default extensions and CPP on, and parsing.
#
# The runtime library of the bindings is not installed here, so GHC cannot go
# further than parsing: nothing looks for the imported modules. Any error fails
# the script and names the file.
#
# Usage: scripts/check-haskell.sh [NAMESPACE-VERSION...]
#   (default: GLib-2.0 GObject-2.0 Gio-2.0 Gtk-4.0)
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing). KEEP=DIR keeps the generated modules in DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v ghc >/dev/null || { echo "ghc not found (scripts/setup.sh installs it)" >&2; exit 1; }

corvane=${CORVANE:-}
if [ -z "$corvane" ]; then
  corvane="$root/build/corvane"
  [ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
fi

if [ "$#" -gt 0 ]; then wanted=("$@"); else wanted=(GLib-2.0 GObject-2.0 Gio-2.0 Gtk-4.0); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${KEEP:-"$work/out"}
mkdir -p "$out"

inherit=()
for f in "$root"/scripts/overrides/*.overrides; do
  [ -f "$f" ] && inherit+=(--inherit "$f")
done
for nsver in "${wanted[@]}"; do
  "$corvane" generate "${nsver%-*}" "${nsver##*-}" -o "$out" "${inherit[@]}"
done

# The default extensions of every binding package, as the project metadata
# lists them.
mapfile -t extensions < <(sed -n '/defaultExtensions = {/,/};/p' "$root/src/codegen/project_info.h" |
                            grep -o '"[A-Za-z]*"' | tr -d '"')
[ "${#extensions[@]}" -gt 0 ] || { echo "no default extensions found in project_info.h" >&2; exit 1; }

# GHC's own front end, built once, preprocesses and parses many files in one
# process: a GHC run per file would spend most of its time starting.
ghc -package ghc -O0 -outputdir "$work/build" -o "$work/ParseCheck" "$root/scripts/haskell/ParseCheck.hs" >/dev/null

cd "$out"
find GI -name '*.hs' -o -name '*.hs-boot' | sort >"$work/files"
count=$(wc -l <"$work/files")
jobs=$(nproc)
per=$(( (count + jobs - 1) / jobs ))

# Checks every file with the overloading support switched on (1) or off (0):
# the version macro that Cabal would define for it decides which branches
# CPP keeps.
check() {
  printf '#define MIN_VERSION_corvane_overloading(a,b,c) %s\n' "$1" >"$work/macros.h"
  local flags=(-XCPP -optP-include -optP"$work/macros.h") e status
  for e in "${extensions[@]}"; do flags+=("-X$e"); done
  xargs -a "$work/files" -P "$jobs" -n "$per" "$work/ParseCheck" "$(ghc --print-libdir)" "${flags[@]}" -- \
    >"$work/report" 2>&1 && status=0 || status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/report" ]; then
    cat "$work/report"
    echo "GHC rejected $(grep -c '^FAIL ' "$work/report") of $count files (overloading $1):" \
         "$(grep '^FAIL ' "$work/report" | cut -d' ' -f2 | tr '\n' ' ')" >&2
    exit 1
  fi
}
check 1
check 0
echo "GHC accepted all $count files of ${wanted[*]}, with and without overloading"
