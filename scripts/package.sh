#!/usr/bin/env bash
# Builds the release and makes the Debian package of it: build/release/package/arcade_*.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release arcade arcade_install_files >&2
cpack -G DEB --config build/release/CPackConfig.cmake -B build/release/package >&2
ls build/release/package/arcade_*.deb
