#!/usr/bin/env bash
# Has scripts/check-haskell.sh check a small module tree written here: the
# tree as written must pass; with a raw carriage return, a trailing backslash
# or "/*" in a comment of a module it must fail naming exactly those modules;
# with an import of a module nobody writes, or a {-# SOURCE #-} import of a
# module without a boot module, it must fail naming both.
#
# Usage: scripts/check-haskell-selftest.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

# Runs the check on the tree; succeeds when its status is $1 and its output
# holds every line after.
expect() {
  local want=$1 status line
  shift
  KEEP=$tree REUSE=1 "$root/scripts/check-haskell.sh" Foo-1.0 >"$work/log" 2>&1 && status=0 || status=1
  if [ "$status" -ne "$want" ]; then
    cat "$work/log"
    echo "check-haskell.sh exited with status $status on the self-test tree, not $want" >&2
    exit 1
  fi
  for line in "$@"; do
    grep -qxF -- "$line" "$work/log" || { cat "$work/log"; echo "missing from the output: $line" >&2; exit 1; }
  done
}

write_tree
expect 0

module CarriageReturn $'\rinjected :: Int\rinjected = 1' "" >"$ns/CarriageReturn.hs"
module Backslash ' The separator, \' "" >"$ns/Backslash.hs"
module CComment ' Matches src/*.c' "-- and */" >"$ns/CComment.hs"
expect 1 "FAIL Foo-1.0/GI/Foo/Backslash.hs" "FAIL Foo-1.0/GI/Foo/CComment.hs" "FAIL Foo-1.0/GI/Foo/CarriageReturn.hs"
[ "$(grep -c '^FAIL ' "$work/log")" -eq 3 ] || { cat "$work/log"; echo "more modules failed than planted" >&2; exit 1; }

write_tree
module Imports "" $'import qualified GI.Foo.Missing as Missing\nimport {-# SOURCE #-} qualified GI.Foo.Base as Base' \
  >"$ns/Imports.hs"
expect 1 "Foo-1.0/GI/Foo/Imports.hs: imports GI.Foo.Missing, which neither Foo-1.0 nor its dependencies write" \
         "Foo-1.0/GI/Foo/Imports.hs: imports GI.Foo.Base with {-# SOURCE #-}, which has no boot module"

echo "check-haskell.sh passes the self-test tree and fails on each fault planted in it"
