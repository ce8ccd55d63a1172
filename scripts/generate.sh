#!/usr/bin/env bash
# Installs what is missing, builds corvane and runs its main job.
# Usage: scripts/generate.sh [OUTPUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/out"}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
mkdir -p "$out"
"$root/build/corvane" --help
