#!/usr/bin/env bash
# Builds the application for the web in build/web (WEB_BUILD to change it), with the libraries
# scripts/web-deps.sh keeps in its cache:
#   build/web/apps/arcade.js      the application under node, with the real file system
#   build/web/web/index.html      the page as linked (index.js, index.wasm, index.data beside it)
#   build/web/site/               the static folder to serve (web/site.mjs): that page, its
#                                 manifest, icons and service worker, .gz and .br siblings
# WEB_JOBS (else ARCADE_JOBS, else every core) caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
# The native build's packages bring the header-only libraries the web build uses too.
scripts/deps.sh
scripts/web-deps.sh
source scripts/web-env.sh
build=${WEB_BUILD:-build/web}
mkdir -p "$(dirname "$build")"
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" "${web_cmake_args[@]}" -DARCADE_BUILD_TESTS=OFF -DARCADE_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fexceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option" \
    -DCMAKE_EXE_LINKER_FLAGS="-fexceptions" >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
fi
cmake --build "$build" -j "$web_jobs" --target arcade arcade_page arcade_site std_compat_check
