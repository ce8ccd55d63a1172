#!/usr/bin/env bash
# Generates GLib 2.0, GObject 2.0, Gio 2.0 and Gtk 4.0 and checks that the
# generated modules are what GHC will compile:
#
# 1. Every import of a generated `GI.*` module names a module that the
#    namespace or one of its dependencies writes, and every `{-# SOURCE #-}`
#    import a module with a boot module. The dependencies are the namespaces
#    whose GIR files the generation reads; they are generated too, and their
#    own imports checked the same way.
# 2. GHC's own front end preprocesses every module and boot module of the
#    namespaces asked for, with the binding packages' default extensions and
#    CPP on, once with the overloading support switched on and once off. The
#    C preprocessor must pass every line on unchanged but for the directives
#    and the branches not taken: no line joined, emptied or cut short by a
#    comment, no macro expanded. Lines are counted as it counts them (a lone
#    carriage return ends one too); text after a lone carriage return, which
#    GHC reading the file would not see as a new line, must be comment text
#    in what GHC reads.
# 3. GHC parses the result.
#
# The runtime library of the bindings is not installed here, so GHC cannot go
# further than parsing. Any error fails the script and names the file.
#
# Usage: scripts/check-haskell.sh [NAMESPACE-VERSION...]
#   (default: GLib-2.0 GObject-2.0 Gio-2.0 Gtk-4.0)
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing). KEEP=DIR keeps the generated modules in DIR, one folder
#   per namespace (NAMESPACE-VERSION, with its dependencies listed in
#   NAMESPACE-VERSION.deps beside it). With KEEP=DIR, REUSE=1 checks the
#   namespaces already in DIR as they are, generating only the missing ones
#   (for trying the checks on modules changed by hand).
#   PARSE_CHECK_DIR=DIR keeps the compiled checker (scripts/haskell/ParseCheck.hs)
#   in DIR, where later runs find it and compile it again only when its
#   source changed.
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
out=$(cd "$out" && pwd)

inherit=()
for f in "$root"/scripts/overrides/*.overrides; do
  [ -f "$f" ] && inherit+=(--inherit "$f")
done

# Generates a namespace into its folder and lists the namespaces whose GIR
# files it read, but its own, in NAMESPACE-VERSION.deps.
generate() {
  local nsver=$1
  if [ -n "${REUSE:-}" ] && [ -d "$out/$nsver" ] && [ -f "$out/$nsver.deps" ]; then return; fi
  rm -rf "${out:?}/$nsver"
  "$corvane" generate "${nsver%-*}" "${nsver##*-}" -o "$out/$nsver" -v "${inherit[@]}" >"$work/log" ||
    { cat "$work/log"; exit 1; }
  sed -n 's|^Loading GI repository: \(.*/\)\{0,1\}\(.*\)\.gir$|\2|p' "$work/log" | grep -vxF "$nsver" >"$out/$nsver.deps" || true
}

generated=()
pending=("${wanted[@]}")
while [ "${#pending[@]}" -gt 0 ]; do
  nsver=${pending[0]}
  pending=("${pending[@]:1}")
  case " ${generated[*]} " in *" $nsver "*) continue ;; esac
  generate "$nsver"
  generated+=("$nsver")
  mapfile -t -O "${#pending[@]}" pending <"$out/$nsver.deps"
done

# The modules a namespace writes, one a line, each boot module as the module's
# name followed by " boot".
modules_of() {
  (cd "$out/$1" && find GI -name '*.hs' -o -name '*.hs-boot') | sed -e 's|/|.|g' -e 's|\.hs$||' -e 's|\.hs-boot$| boot|'
}

dangling=0
for nsver in "${generated[@]}"; do
  { modules_of "$nsver"; while read -r dep; do modules_of "$dep"; done <"$out/$nsver.deps"; } >"$work/modules"
  (cd "$out" && grep -rHoE '^import +(\{-# SOURCE #-\} +)?(qualified +)?GI\.[A-Za-z0-9_.'"'"']+' "$nsver") >"$work/imports" || true
  awk -v ns="$nsver" '
    NR == FNR { have[$0] = 1; next }
    {
      file = substr($0, 1, index($0, ":") - 1)
      target = $NF
      if (!(target in have)) {
        print file ": imports " target ", which neither " ns " nor its dependencies write"
        bad++
      } else if (index($0, "SOURCE") && !((target " boot") in have)) {
        print file ": imports " target " with {-# SOURCE #-}, which has no boot module"
        bad++
      }
    }
    END { exit bad > 0 }' "$work/modules" "$work/imports" || dangling=1
done
[ "$dangling" -eq 0 ] || { echo "imports of generated modules that no generation writes" >&2; exit 1; }

# The default extensions of every binding package, as the project metadata
# lists them.
mapfile -t extensions < <(sed -n '/defaultExtensions = {/,/};/p' "$root/src/codegen/project_info.h" |
                            grep -o '"[A-Za-z]*"' | tr -d '"')
[ "${#extensions[@]}" -gt 0 ] || { echo "no default extensions found in project_info.h" >&2; exit 1; }

# GHC's own front end, built once, preprocesses and parses many files in one
# process: a GHC run per file would spend most of its time starting. Optimised,
# the checker runs in about two thirds of the time it takes unoptimised, for a
# few seconds more of compiling.
checker_dir=${PARSE_CHECK_DIR:-"$work/build"}
mkdir -p "$checker_dir"
checker="$checker_dir/ParseCheck"
ghc -package ghc -O1 -outputdir "$checker_dir" -o "$checker" "$root/scripts/haskell/ParseCheck.hs" >/dev/null

cd "$out"
for nsver in "${wanted[@]}"; do
  find "$nsver/GI" -name '*.hs' -o -name '*.hs-boot'
done | sort >"$work/files"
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
  xargs -a "$work/files" -P "$jobs" -n "$per" "$checker" "$(ghc --print-libdir)" "${flags[@]}" -- \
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
echo "Every import of ${generated[*]} resolves; GHC accepted all $count files of ${wanted[*]}" \
     "as written, with and without overloading"
