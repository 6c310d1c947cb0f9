#!/usr/bin/env bash
# ./play web [PORT]: builds the page and serves it on 127.0.0.1 (PORT, else one the system picks)
# until stopped; the line "arcade: the page is at URL" says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-build.sh >&2
exec node web/serve.mjs "${WEB_BUILD:-build/web}/site" "${1:-0}"
