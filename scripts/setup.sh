#!/usr/bin/env bash
# Installs every Debian package that building corvane, running its tests and
# generating real bindings needs. Safe to run again: packages already present
# are left alone and nothing is downloaded when all of them are installed.
# Usage: scripts/setup.sh [PACKAGE...] (the packages given instead, as
# scripts/fuzz.sh asks for Clang)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libxml2-dev libicu-dev
  libgirepository1.0-dev gobject-introspection
  googletest libgtest-dev libgmock-dev
  libgtk-4-dev libgtk-3-dev
  libmimalloc-dev
  ghc cabal-install ccache clang
)
[ "$#" -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
