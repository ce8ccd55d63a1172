#!/usr/bin/env bash
# Has scripts/check-haskell.sh check a small module tree written here: the
# tree as written must pass; with a raw carriage return followed by code, a
# trailing backslash, "/*", a name of a macro or "-}" in a comment of a module
# it must fail naming exactly those modules; with an import of a module nobody
# writes, or a {-# SOURCE #-} import of a module without a boot module, it
# must fail naming both. Then the modules that corvane generates from the
# fixture tests/fixtures/typelib/Corvanedoc-1.0.gir, whose texts would break
# them but for the comment guard and the escapes of string literals (lone
# carriage returns, CRLF, trailing backslashes, "/*", macro names, "{-" and
# "-}"), from Corvanenames-1.0.gir, whose arguments and C symbols are macro
# names or no Haskell names and some of whose names are empty or hold "-",
# and from Corvaneleftout-1.0.gir and Corvaneleftoutuser-1.0.gir, whose
# functions, methods, callbacks and fields take structs that get no module
# (with their libraries built here), must pass, imports of their dependencies
# (GObject, GLib) checked too.
#
# Usage: scripts/check-haskell-selftest.sh
#   CORVANE names the corvane binary (default: build/corvane, built first
#   when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every run of check-haskell.sh here uses the one checker compiled by the first.
export PARSE_CHECK_DIR=${PARSE_CHECK_DIR:-"$work/parse-check"}
tree=$work/tree
ns=$tree/Foo-1.0/GI/Foo

# A module named $1, with $2 added to its documentation and $3 to its imports.
module() {
  cat <<EOF
{-# LANGUAGE CPP #-}
-- | The module $1 of the self-test.$2
module GI.Foo.$1 (value) where
#if (MIN_VERSION_corvane_overloading(1,0,0) && !defined(__HADDOCK_VERSION__))
#define ENABLE_OVERLOADING
#endif
import qualified GI.Foo.Base as Base
import {-# SOURCE #-} qualified GI.Foo.Cycle as Cycle
$3
-- | Its value.
value :: Int
#if defined(ENABLE_OVERLOADING)
value = 1
#else
value = 2
#endif
EOF
}

write_tree() {
  rm -rf "$tree"
  mkdir -p "$ns"
  : >"$tree/Foo-1.0.deps"
  printf 'module GI.Foo.Base where\n' >"$ns/Base.hs"
  printf 'module GI.Foo.Cycle where\n' >"$ns/Cycle.hs"
  printf 'module GI.Foo.Cycle where\n' >"$ns/Cycle.hs-boot"
  module Plain "" "" >"$ns/Plain.hs"
}

# Runs the check on the namespace $1 of the folder $2; succeeds when its
# status is $3 and its output holds every line after.
expect_in() {
  local nsver=$1 dir=$2 want=$3 status line
  shift 3
  KEEP=$dir REUSE=1 "$root/scripts/check-haskell.sh" "$nsver" >"$work/log" 2>&1 && status=0 || status=1
  if [ "$status" -ne "$want" ]; then
    cat "$work/log"
    echo "check-haskell.sh exited with status $status on $nsver, not $want" >&2
    exit 1
  fi
  for line in "$@"; do
    grep -qxF -- "$line" "$work/log" || { cat "$work/log"; echo "missing from the output: $line" >&2; exit 1; }
  done
}

# The same on the self-test tree.
expect() { expect_in Foo-1.0 "$tree" "$@"; }

write_tree
expect 0

# What the comment guard writes: a lone carriage return followed by comment
# text, in a line comment and in a block comment, and CRLF line ends.
module GuardedCarriageReturn $'\r-- injected :: Int\r-- injected = 1\r\n-- CRLF' \
  $'{-  block\r    injected = 1\r\n-}' >"$ns/GuardedCarriageReturn.hs"
expect 0

module CarriageReturn $'\rinjected :: Int\rinjected = 1' "" >"$ns/CarriageReturn.hs"
module Backslash ' The separator, \' "" >"$ns/Backslash.hs"
module CComment ' Matches src/*.c' "-- and */" >"$ns/CComment.hs"
module Macro ' At __LINE__ of __FILE__' "" >"$ns/Macro.hs"
module BlockComment "" "{- the id -} of the source -}" >"$ns/BlockComment.hs"
expect 1 "FAIL Foo-1.0/GI/Foo/Backslash.hs" "FAIL Foo-1.0/GI/Foo/CComment.hs" "FAIL Foo-1.0/GI/Foo/CarriageReturn.hs" \
         "FAIL Foo-1.0/GI/Foo/Macro.hs" "FAIL Foo-1.0/GI/Foo/BlockComment.hs"
[ "$(grep -c '^FAIL ' "$work/log")" -eq 5 ] || { cat "$work/log"; echo "more modules failed than planted" >&2; exit 1; }

write_tree
module Imports "" $'import qualified GI.Foo.Missing as Missing\nimport {-# SOURCE #-} qualified GI.Foo.Base as Base' \
  >"$ns/Imports.hs"
expect 1 "Foo-1.0/GI/Foo/Imports.hs: imports GI.Foo.Missing, which neither Foo-1.0 nor its dependencies write" \
         "Foo-1.0/GI/Foo/Imports.hs: imports GI.Foo.Base with {-# SOURCE #-}, which has no boot module"

corvane=${CORVANE:-"$root/build/corvane"}
[ -x "$corvane" ] || "$root/scripts/build.sh" "$root/build"
mkdir -p "$work/typelib" "$work/fixture"
for library in names leftout; do
  cc -shared -fPIC -o "$work/typelib/libcorvane-$library.so" "$root/tests/fixtures/typelib/${library}_library.c"
done
for nsver in Corvanedoc-1.0 Corvanenames-1.0 Corvaneleftout-1.0 Corvaneleftoutuser-1.0; do
  g-ir-compiler --includedir "$root/tests/fixtures/typelib" "$root/tests/fixtures/typelib/$nsver.gir" \
    -o "$work/typelib/$nsver.typelib"
  CORVANE_GIR_SEARCH_PATH="$root/tests/fixtures/typelib" CORVANE_TYPELIB_SEARCH_PATH="$work/typelib" \
    LD_LIBRARY_PATH="$work/typelib" "$corvane" generate "${nsver%-*}" 1.0 -o "$work/fixture/$nsver" -v >"$work/gen.log"
  # The namespaces it includes, which check-haskell.sh generates beside it
  # (GObject 2.0 and GLib 2.0) to check its imports.
  sed -n 's|^Loading GI repository: \(.*/\)\{0,1\}\(.*\)\.gir$|\2|p' "$work/gen.log" | grep -vxF "$nsver" \
    >"$work/fixture/$nsver.deps" || true
  expect_in "$nsver" "$work/fixture" 0
done

echo "check-haskell.sh passes the self-test tree and the fixtures' modules and fails on each fault planted in the tree"
