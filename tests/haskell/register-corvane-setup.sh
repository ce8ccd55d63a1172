#!/usr/bin/env bash
# Builds the Haskell package corvane-setup with Cabal's own setup program and
# registers it in a package database of its own, DIR/package.db, for the
# tests that run setup programs on it. Its build folder and installed files
# are under DIR too; nothing is written beside its sources.
# Usage: tests/haskell/register-corvane-setup.sh DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/../../haskell/corvane-setup" && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
rm -rf "$dir/package.db" "$dir/dist" "$dir/installed"
ghc-pkg init "$dir/package.db"
cd "$src"
runghc Setup.hs configure -v0 --package-db="$dir/package.db" --prefix="$dir/installed" --builddir="$dir/dist"
runghc Setup.hs build -v0 --builddir="$dir/dist"
runghc Setup.hs install -v0 --builddir="$dir/dist"
