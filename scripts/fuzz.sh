#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target (30 by default); targets: scene, settings (both by default).
# FUZZ_BUILD chooses the build folder (build/fuzz); ARCADE_JOBS limits the build to that many
# jobs (all cores by default), as everywhere else. The corpus each run grows is kept in
# <build>/corpus/<target>; a crashing input is saved as <build>/artifacts/<target>-crash-*.
# Exit status: 0 clean, 1 a target failed, 0 with a notice when clang is not installed and
# FUZZ_REQUIRED is not set.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene settings)
build=${FUZZ_BUILD:-build/fuzz}

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  if [ -n "${FUZZ_REQUIRED:-}" ]; then
    echo "fuzz: clang is not installed" >&2
    exit 1
  fi
  echo "fuzz: clang is not installed; the fuzz targets were skipped"
  exit 0
fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" -j "${ARCADE_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null

mkdir -p "$build/artifacts"
if [ ! -d "$build/seeds/store" ]; then
  # Made aside and renamed, so that runs started together do not see half-made seeds.
  rm -rf "$build/seeds/store.$$"
  "$build/make_store_seeds" "$build/seeds/store.$$"
  mv -T "$build/seeds/store.$$" "$build/seeds/store" 2>/dev/null || rm -rf "$build/seeds/store.$$"
fi

# Scratch files of the targets go to memory when it is available: the store target writes
# and syncs a database on every input.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for target in "${targets[@]}"; do
  case $target in
    scene)
      binary=fuzz_scene_reader
      seeds=(assets/scenes assets/templates tests/engine/assets/data fuzz/seeds/scenes)
      extra=(-dict="$root/fuzz/scene.dict" -max_len=16384) ;;
    settings)
      binary=fuzz_settings_file
      seeds=("$build/seeds/store")
      extra=(-max_len=65536) ;;
    *) echo "fuzz: unknown target '$target' (scene, settings)" >&2; exit 2 ;;
  esac
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  existing=()
  for s in "${seeds[@]}"; do [ -d "$s" ] && existing+=("$s"); done
  log="$build/$target.log"
  echo "fuzz: $target for ${seconds}s (log $log)"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "${extra[@]}" "$corpus" "${existing[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz: $target clean, $runs inputs, corpus $(find "$corpus" -type f | wc -l) files"
  else
    echo "fuzz: $target FAILED; the end of its log:" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
exit $status
