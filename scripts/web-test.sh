#!/usr/bin/env bash
# ./test web: builds the web build (and the native application the determinism test compares it
# with), then runs the web tests with node's test runner: the headless runs under node against
# the native ones, and the page in Debian's chromium, headless, driven by playwright-core.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-build.sh
scripts/build.sh release arcade std_compat_check
source scripts/web-env.sh
export ARCADE_NATIVE=$PWD/build/release/apps/arcade
export ARCADE_WEB_NODE=$PWD/${WEB_BUILD:-build/web}/apps/arcade.js
export ARCADE_NATIVE_COMPAT=$PWD/build/release/web/std_compat_check
export ARCADE_WEB_COMPAT=$PWD/${WEB_BUILD:-build/web}/web/std_compat_check.js
export ARCADE_WEB_PAGE=$PWD/${WEB_BUILD:-build/web}/site
export ARCADE_PLAYWRIGHT=$web_playwright/node_modules
export ARCADE_CHROMIUM=${ARCADE_CHROMIUM:-/usr/lib/chromium/chromium}
exec node --test --test-concurrency=2 web/tests/
