#!/usr/bin/env bash
# Installs what is missing, builds corvane and runs its main job: generates
# the bindings of GLib 2.0 (the module tree and GI.GLib.Config) into a folder.
# Usage: scripts/generate.sh [OUTPUT_DIR]   (default: out/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/out"}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target corvane_cli
mkdir -p "$out"
"$root/build/corvane" generate GLib 2.0 --output "$out"
echo "Wrote $(find "$out/GI" -name '*.hs' | wc -l) modules of GLib 2.0 under $out/GI"
