#!/usr/bin/env bash
# Runs `corvane generate` for every namespace whose GIR file is in
# /usr/share/gir-1.0 and whose typelib is installed, each into its own folder
# under OUTPUT_DIR (default: out-all/), and reports the time and peak memory
# of each. Exits with status 1 when any namespace fails.
#
# The overrides files of scripts/overrides fix GIR data that cannot be loaded
# as installed; each is passed to every run as inherited overrides (their
# rules name the namespace they apply to).
#
# Usage: scripts/generate-all.sh [OUTPUT_DIR] [NAMESPACE-VERSION...]
#   With namespaces (for example GLib-2.0 Gio-2.0) only those are generated.
#   CORVANE names the corvane binary to run (default: build/corvane, built
#   first when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/out-all"}
shift || true
gir_dir=/usr/share/gir-1.0

corvane=${CORVANE:-}
if [ -z "$corvane" ]; then
  corvane="$root/build/corvane"
  [ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
fi

typelib_dirs=()
for d in ${CORVANE_TYPELIB_SEARCH_PATH:+${CORVANE_TYPELIB_SEARCH_PATH//:/ }} /usr/lib/*/girepository-1.0 /usr/lib/girepository-1.0 \
         /usr/local/lib/girepository-1.0; do
  [ -d "$d" ] && typelib_dirs+=("$d")
done

has_typelib() {
  local d
  for d in "${typelib_dirs[@]}"; do
    [ -f "$d/$1.typelib" ] && return 0
  done
  return 1
}

if [ "$#" -gt 0 ]; then
  wanted=("$@")
else
  wanted=()
  for gir in "$gir_dir"/*.gir; do
    wanted+=("$(basename "$gir" .gir)")
  done
fi

inherit=()
for f in "$root"/scripts/overrides/*.overrides; do
  [ -f "$f" ] && inherit+=(--inherit "$f")
done

mkdir -p "$out"
failed=()
count=0
for nsver in "${wanted[@]}"; do
  if ! has_typelib "$nsver"; then
    echo "skip    $nsver (no typelib)"
    continue
  fi
  ns=${nsver%-*}
  version=${nsver##*-}
  rm -rf "${out:?}/$nsver"
  log="$out/$nsver.log"
  count=$((count + 1))
  if /usr/bin/time -f "%e s, %M KiB" -o "$out/$nsver.time" \
       "$corvane" generate "$ns" "$version" -o "$out/$nsver" "${inherit[@]}" >"$log" 2>&1; then
    echo "ok      $nsver ($(cat "$out/$nsver.time"), $(find "$out/$nsver" -name '*.hs' | wc -l) modules)"
  else
    echo "FAILED  $nsver (see $log)"
    sed 's/^/        /' "$log" | tail -5
    failed+=("$nsver")
  fi
done

echo "$count namespaces, ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ "${#failed[@]}" -eq 0 ]
