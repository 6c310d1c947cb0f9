#!/usr/bin/env bash
# ./benchmark web [--folder DIR] [--runs N]: builds the page and the native application, then
# prints the page's figures against their targets (bench/web/page_figures.mjs): bytes on the wire
# and the first frame of a cold visit, the first frame of an offline second visit, and a frame
# of the web build under node against one of the native build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-build.sh >&2
scripts/build.sh release arcade >&2
source scripts/web-env.sh
export ARCADE_NATIVE=$PWD/build/release/apps/arcade
export ARCADE_WEB_NODE=$PWD/${WEB_BUILD:-build/web}/apps/arcade.js
export ARCADE_WEB_PAGE=$PWD/${WEB_BUILD:-build/web}/site
export ARCADE_PLAYWRIGHT=$web_playwright/node_modules
export ARCADE_CHROMIUM=${ARCADE_CHROMIUM:-/usr/lib/chromium/chromium}
exec node bench/web/page_figures.mjs "$@"
