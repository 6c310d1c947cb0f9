# Sourced by the web scripts: the emscripten tool chain's environment and the dependency cache.
# The cache lives outside the repository ($ARCADE_WEB_CACHE, else $XDG_CACHE_HOME/arcade-web, else
# ~/.cache/arcade-web); its prefix is keyed by the compiler's version, each library inside it by
# its own source version and recipe.

# emscripten's JavaScript tools find their node modules here on Debian.
export NODE_PATH=/usr/share/nodejs
# A module made by this emscripten fails on node's built-in fetch.
web_node=(/usr/bin/node --no-experimental-fetch)

web_cache=${ARCADE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/arcade-web}
web_emcc_version() { emcc -dumpversion 2>/dev/null || echo none; }
web_prefix="$web_cache/prefix-emcc-$(web_emcc_version)"
# The browser driver (playwright-core from npm; the browser is Debian's chromium).
web_playwright_version=1.65.1
web_playwright="$web_cache/node-playwright-$web_playwright_version"
# Parallel jobs: WEB_JOBS, else ARCADE_JOBS (the native build's cap), else every core.
web_jobs=${WEB_JOBS:-${ARCADE_JOBS:-$(nproc 2>/dev/null || echo 2)}}

# The settings every CMake build for the web shares: the libraries come from $web_prefix, the
# emulator is node with the option a module of this emscripten needs.
web_cmake_args=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_FIND_ROOT_PATH="$web_prefix"
  -DCMAKE_PREFIX_PATH="$web_prefix"
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
)
export PKG_CONFIG_LIBDIR="$web_prefix/lib/pkgconfig:$web_prefix/share/pkgconfig"
unset PKG_CONFIG_PATH
