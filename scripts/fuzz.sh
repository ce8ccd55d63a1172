#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with Clang, in a build directory
# of their own, and runs each for a while from seeds made on the spot: the
# small GIR files of /usr/share/gir-1.0 and the fixtures, and the project's
# overrides files. Fails when a target finds a crash, a leak, a timeout or
# runs out of memory, and names the input that reproduces it.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS per target (default 30). TARGET is the name of a
#   tests/fuzz/<name>_fuzz.cpp (gir, overrides, ...); default: all of them.
#   BUILD_DIR (default build-fuzz) keeps the build, each target's growing
#   corpus (corpus/<target>), its findings (findings/<target>) and the log of
#   its last run (logs/<target>.log). A target's dictionary is
#   tests/fuzz/<target>.dict when there is one.
#
# Reproduce a finding: BUILD_DIR/fuzz/fuzz_<target> FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
build=${BUILD_DIR:-"$root/build-fuzz"}
gir_dir=${GIR_DIR:-/usr/share/gir-1.0}
gir_seed_max_kb=200

# ---- Clang and its fuzzer runtime -------------------------------------------
"$root/scripts/setup.sh" clang libclang-rt-14-dev

# ---- Build ------------------------------------------------------------------
# Optimised as far as fuzzing gains from, with the line tables that name
# where a finding happened: about half the compile time of -O2 with full
# debug information. A unity build compiles the files of a stage in batches,
# parsing the headers they share once a batch.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCORVANE_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_UNITY_BUILD=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" >/dev/null
cmake --build "$build" --target corvane_fuzz

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$f" _fuzz.cpp)
    targets+=("$name")
  done
fi

# ---- Seeds ------------------------------------------------------------------
# Writes the seeds of a target into the directory given; a target without
# seeds starts from nothing.
seeds() {
  local target=$1 out=$2 f
  case "$target" in
    gir)
      find "$gir_dir" -maxdepth 1 -name '*.gir' -size -"$gir_seed_max_kb"k -exec cp -t "$out" {} +
      # A fixture is named by its path below tests/fixtures, as two folders
      # there hold GIR files of one name (refusals/ and refusals/repaired/).
      find "$root/tests/fixtures" -name '*.gir' | while IFS= read -r f; do
        rel=${f#"$root/tests/fixtures/"}
        cp "$f" "$out/${rel//\//-}"
      done
      ;;
    overrides)
      for f in "$root"/scripts/overrides/*.overrides "$root"/tests/fixtures/overrides/*; do
        [ -f "$f" ] && cp "$f" "$out/"
      done
      ;;
    doc)
      # The first documentation texts of two GIR files, one file each; the
      # XML escapes stay, which only adds variety.
      for f in "$gir_dir/GLib-2.0.gir" "$gir_dir/Gio-2.0.gir"; do
        [ -f "$f" ] || continue
        awk -v out="$out/$(basename "$f" .gir)" 'BEGIN { RS = "</doc>" }
          n < 400 { i = index($0, "<doc "); if (i) { s = substr($0, i); j = index(s, ">");
                    printf "%s", substr(s, j + 1) > (out "-" n); close(out "-" n); n++ } }' "$f"
      done
      ;;
  esac
}

# ---- Runs -------------------------------------------------------------------
# Each target runs on one processor; as many run at once as there are
# processors, and their reports follow in the order of the targets.
for target in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$target"
  [ -x "$binary" ] || { echo "no fuzz target \"$target\" (tests/fuzz/${target}_fuzz.cpp)" >&2; exit 2; }
done

# Runs one target from its corpus and seeds; its log is $build/logs/TARGET.log.
run_target() {
  local target=$1
  local binary="$build/fuzz/fuzz_$target"
  local corpus="$build/corpus/$target" seedDir="$build/seeds/$target" findings="$build/findings/$target"
  local log="$build/logs/$target.log"
  local options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 -print_final_stats=1
                 -artifact_prefix="$findings/")
  local dict="$root/tests/fuzz/$target.dict"
  [ -f "$dict" ] && options+=(-dict="$dict")
  "$binary" "${options[@]}" "$corpus" "$seedDir" >"$log" 2>&1
}

# Prints how a finished target did; fails when it found something.
report() {
  local target=$1 status=$2
  local binary="$build/fuzz/fuzz_$target" log="$build/logs/$target.log"
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$target: ${seconds}s from ${inputs[$target]} inputs"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec):' "$log" | sed 's/^/  /'
    return 0
  fi
  echo "fuzz_$target FAILED; log: $log" >&2
  grep -E '^==[0-9]+==ERROR|^SUMMARY|ALARM|internal error' "$log" | head -5 >&2 || true
  local reproducer
  reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
  [ -n "$reproducer" ] && echo "  reproducer: $reproducer (run: $binary $reproducer)" >&2
  return 1
}

declare -A inputs pids
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target" seedDir="$build/seeds/$target" findings="$build/findings/$target"
  rm -rf "$seedDir"
  mkdir -p "$corpus" "$seedDir" "$findings" "$build/logs"
  seeds "$target" "$seedDir"
  inputs[$target]=$(find "$corpus" "$seedDir" -type f | wc -l)
done

failed=()
slots=$(nproc)
started=()
for target in "${targets[@]}"; do
  # Waits for the oldest running target when every processor has one.
  if [ "${#started[@]}" -ge "$slots" ]; then
    oldest=${started[0]}
    started=("${started[@]:1}")
    status=0
    wait "${pids[$oldest]}" || status=$?
    report "$oldest" "$status" || failed+=("$oldest")
  fi
  run_target "$target" &
  pids[$target]=$!
  started+=("$target")
done
for target in "${started[@]}"; do
  status=0
  wait "${pids[$target]}" || status=$?
  report "$target" "$status" || failed+=("$target")
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "Fuzz targets with findings: ${failed[*]}" >&2
  exit 1
fi
