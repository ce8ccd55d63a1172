#!/usr/bin/env bash
# Times `corvane generate` on two synthetic namespaces whose cost should grow
# about linearly with their size:
#   Siblings: N records side by side in one namespace;
#   Chain:    N classes, each the parent of the next (the first derives from
#             GObject.Object), each with one method.
# Each is written as a GIR file, compiled to a typelib with g-ir-compiler
# (loading checks every namespace against its typelib) and generated at N,
# 2N and 4N; the script prints the times and the growth per doubling, which
# for linear cost is about 2 (4 for quadratic, 8 for cubic), beside the
# growth of the output itself: each class of the chain lists and imports all
# its ancestors, so that output grows quadratically, and the time can at best
# grow as fast as the output.
#
# Usage: scripts/bench/synthetic.sh [N [CASE...]]
#   CASE is siblings or chain (default: both). Without N, siblings start at
#   2000 (up to 8000) and chain at 250 (up to 1000): the chain's output, and
#   the memory holding it, grow quadratically (4000 classes: 1.3 GB).
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
n=${1:-}
shift || true
cases=("$@")
[ "${#cases[@]}" -gt 0 ] || cases=(siblings chain)
[ -z "$n" ] || [ "$n" -ge 1 ] 2>/dev/null || { echo "N must be a positive number" >&2; exit 2; }

corvane=${CORVANE:-}
if [ -z "$corvane" ]; then
  corvane="$root/build/corvane"
  [ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

header() {  # NAMESPACE
  cat <<XML
<?xml version="1.0"?>
<repository version="1.2"
            xmlns="http://www.gtk.org/introspection/core/1.0"
            xmlns:c="http://www.gtk.org/introspection/c/1.0"
            xmlns:glib="http://www.gtk.org/introspection/glib/1.0">
  <include name="GObject" version="2.0"/>
  <package name="$(echo "$1" | tr 'A-Z' 'a-z')-1.0"/>
  <namespace name="$1" version="1.0" shared-library="libgobject-2.0.so.0"
             c:identifier-prefixes="$1" c:symbol-prefixes="$(echo "$1" | tr 'A-Z' 'a-z')">
XML
}
footer() { printf '  </namespace>\n</repository>\n'; }

siblings() {  # COUNT
  header Siblings
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      printf "    <record name=\"Rec%d\" c:type=\"SiblingsRec%d\">\n", i, i
      printf "      <field name=\"value\" writable=\"1\"><type name=\"gint\" c:type=\"gint\"/></field>\n"
      printf "    </record>\n"
    }
  }'
  footer
}

chain() {  # COUNT
  header Chain
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      parent = i == 0 ? "GObject.Object" : "Cls" (i - 1)
      printf "    <class name=\"Cls%d\" c:type=\"ChainCls%d\" parent=\"%s\"", i, i, parent
      printf " glib:type-name=\"ChainCls%d\" glib:get-type=\"chain_cls%d_get_type\">\n", i, i
      printf "      <method name=\"touch\" c:identifier=\"chain_cls%d_touch\">\n", i
      printf "        <return-value transfer-ownership=\"none\"><type name=\"none\" c:type=\"void\"/></return-value>\n"
      printf "        <parameters><instance-parameter name=\"self\" transfer-ownership=\"none\">"
      printf "<type name=\"Cls%d\" c:type=\"ChainCls%d*\"/></instance-parameter></parameters>\n", i, i
      printf "      </method>\n"
      printf "    </class>\n"
    }
  }'
  footer
}

# Generates the namespace at the size; prints the wall time in seconds, the
# peak memory and the size of the output in KiB.
run() {  # KIND NAMESPACE COUNT
  local dir="$work/$2-$3"
  mkdir -p "$dir/gir" "$dir/typelib"
  "$1" "$3" >"$dir/gir/$2-1.0.gir"
  g-ir-compiler "$dir/gir/$2-1.0.gir" --output "$dir/typelib/$2-1.0.typelib"
  CORVANE_GIR_SEARCH_PATH="$dir/gir" CORVANE_TYPELIB_SEARCH_PATH="$dir/typelib" \
    /usr/bin/time -f "%e %M" -o "$dir/time" "$corvane" generate "$2" 1.0 --output "$dir/out" >/dev/null 2>"$dir/stderr" ||
    { cat "$dir/stderr" >&2; exit 1; }
  echo "$(cat "$dir/time") $(du -sk "$dir/out" | cut -f1)"
  rm -rf "$dir"
}

printf "%-10s %7s %9s %11s %7s %12s %7s\n" case N "time (s)" "peak (MiB)" growth "output (KiB)" growth
for kind in "${cases[@]}"; do
  case $kind in siblings | chain) ;; *) echo "unknown case: $kind" >&2; exit 2 ;; esac
  ns=$([ "$kind" = siblings ] && echo Siblings || echo Chain)
  first=${n:-$([ "$kind" = siblings ] && echo 2000 || echo 250)}
  prev="" prev_out=""
  for size in "$first" $((2 * first)) $((4 * first)); do
    read -r t m o < <(run "$kind" "$ns" "$size")
    growth=$([ -n "$prev" ] && awk -v t="$t" -v p="$prev" 'BEGIN { printf "%.2f", (p > 0 ? t / p : 0) }' || echo -)
    out_growth=$([ -n "$prev_out" ] && awk -v t="$o" -v p="$prev_out" 'BEGIN { printf "%.2f", (p > 0 ? t / p : 0) }' || echo -)
    printf "%-10s %7d %9.2f %11.1f %7s %12d %7s\n" "$kind" "$size" "$t" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')" \
      "$growth" "$o" "$out_growth"
    prev=$t prev_out=$o
  done
done
echo "target: growth near 2 per doubling (linear)"
