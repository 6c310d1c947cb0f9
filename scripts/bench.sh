#!/usr/bin/env bash
# Builds the benchmarks in release and prints one table of them all (bench/report/bench_report.py).
#   scripts/bench.sh [--filter REGEX] [--readme] [--smoke] [-- extra benchmark arguments]
#   scripts/bench.sh web [...]   the page's figures instead (scripts/web-bench.sh)
# --readme writes the table into README.md's benchmark section as well; --smoke runs everything
# but judges no target (CI: every benchmark still builds, runs and reports), failing only when
# one does not build, fails or names no target.
# BENCH_BUILD names a build folder to use instead of the release preset's build/release;
# BENCH_TIMEOUT bounds each executable's run in seconds (300), so one stuck benchmark cannot
# hold back the table.
# The raw results stay in <build>/bench-results/<executable>.json.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = web ] && { shift; exec scripts/web-bench.sh "$@"; }
filter=
extra=()
report=()
while [ $# -gt 0 ]; do
  case $1 in
    --filter) [ $# -ge 2 ] || { echo "bench: --filter needs a regular expression" >&2; exit 2; }; filter=$2; shift 2 ;;
    --readme) report+=(--readme README.md); shift ;;
    --smoke) report+=(--smoke); shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "bench: unknown argument '$1' (--filter REGEX, --readme, --smoke, -- benchmark arguments)" >&2; exit 2 ;;
  esac
done

# What the build and the report need, installed when missing, as ./play and ./test do.
scripts/deps.sh
jobs=${ARCADE_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ -n "${BENCH_BUILD:-}" ]; then
  build=$BENCH_BUILD
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
else
  build=build/release
  [ -f "$build/build.ninja" ] || cmake --preset release >/dev/null
fi
if grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then :; else
  echo "bench: $build is not a release build" >&2
  exit 2
fi

# Every benchmark executable the build defines (bench_support is their library).
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\): .*/\1/p' | grep -vx bench_support)
if [ ${#targets[@]} -eq 0 ]; then
  echo "bench: the build defines no benchmarks (is ARCADE_BUILD_BENCH off?)" >&2
  exit 2
fi
results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
# Everything at once when it builds; a benchmark that does not build becomes a failing row and
# the others still run.
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$results/build.log" 2>&1 || true
files=()
for target in "${targets[@]}"; do
  out=$results/$target.json
  files+=("$out")
  if ! cmake --build "$build" -j "$jobs" --target "$target" >"$results/$target.build.log" 2>&1; then
    printf '{"error": "does not build; see %s"}\n' "$results/$target.build.log" >"$out"
    continue
  fi
  exe=$(find "$build/bench" -type f -name "$target" -perm -u+x | head -1)
  if [ -z "$exe" ]; then
    printf '{"error": "built, but no executable found under %s/bench"}\n' "$build" >"$out"
    continue
  fi
  echo "bench: running $target" >&2
  args=(--benchmark_format=json)
  [ -n "$filter" ] && args+=(--benchmark_filter="$filter")
  status=0
  timeout "${BENCH_TIMEOUT:-300}" "$exe" "${args[@]}" "${extra[@]}" >"$out.tmp" 2>"$results/$target.log" || status=$?
  if [ $status -ne 0 ]; then
    if [ $status -eq 124 ]; then
      printf '{"error": "still running after %ss; stopped"}\n' "${BENCH_TIMEOUT:-300}" >"$out"
    else
      printf '{"error": "exited with status %d; see %s"}\n' "$status" "$results/$target.log" >"$out"
    fi
    rm -f "$out.tmp"
    continue
  fi
  mv "$out.tmp" "$out"
done
python3 bench/report/bench_report.py "${report[@]}" "${files[@]}"
